#pragma once

/* Ostrakon: the shared routines of VelmoraGL, callable from C.
 *
 * Texts cross as null-terminated UTF-8. A text a function returns belongs to
 * the library (one buffer per function and thread) and stays valid until the
 * next call of that function on the same thread: copy it at once.
 * Yes/no answers are 1/0. */

#include <stdint.h>

#if defined(_WIN32)
#  if defined(OSTRAKON_BUILD)
#    define OSTRAKON_API __declspec(dllexport)
#  else
#    define OSTRAKON_API __declspec(dllimport)
#  endif
#elif defined(OSTRAKON_BUILD)
#  define OSTRAKON_API __attribute__((visibility("default")))
#else
#  define OSTRAKON_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Message kinds of ShowMess and its answers. */
enum {
    OSTRAKON_MSG_INFO = 0,
    OSTRAKON_MSG_QUESTION = 1,
    OSTRAKON_MSG_WARNING = 2,
    OSTRAKON_MSG_ERROR = 3
};
enum { OSTRAKON_ANSWER_OK = 1, OSTRAKON_ANSWER_CANCEL = 2 };

/* Placement kinds of DispFormPos. */
enum {
    OSTRAKON_POS_DIALOG = 1,       /* centre on the main window */
    OSTRAKON_POS_CHILD = 0,        /* 798 x 572, centred on the main window */
    OSTRAKON_POS_MAIN_WINDOW = 2   /* 798 x 572, centred on the screen */
};

/* Attribute bits of a directory-search record, as the Windows file system
 * names them. On Linux: read-only = the owner may not write, hidden = the name
 * starts with '.', a symbolic link carries the reparse-point bit. */
enum {
    OSTRAKON_FA_READONLY = 0x01,
    OSTRAKON_FA_HIDDEN = 0x02,
    OSTRAKON_FA_DIRECTORY = 0x10,
    OSTRAKON_FA_ARCHIVE = 0x20,
    OSTRAKON_FA_REPARSE_POINT = 0x400
};

typedef struct OstrakonSearchRec {
    uint32_t attr;      /* OSTRAKON_FA_* bits */
    const char *name;   /* entry name without its folder, UTF-8 */
} OstrakonSearchRec;

/* Receives each full path SearchFile finds; context is passed through. */
typedef void (*OstrakonFoundFn)(const char *path, void *context);

/* Modal message box owned by the active window; answers 1 (OK) or 2 (Cancel).
 * Needs the caller's QApplication; without one nothing is shown and a question
 * answers 2, anything else 1. */
OSTRAKON_API int ShowMess(const char *text, int kind);
/* ShowMess with a title of the caller's; a null or empty title gives the
 * kind's own. */
OSTRAKON_API int ShowMessTitled(const char *text, int kind, const char *title);

/* Sizes and places a QWidget window (passed as QWidget *) by kind. */
OSTRAKON_API void DispFormPos(void *widget, int kind);

/* Scrambled storage form of a password and back. */
OSTRAKON_API const char *SavePass(const char *password);
OSTRAKON_API const char *GetPass(const char *stored);

/* Compacts an SQLite database file in place. password is accepted for the
 * callers' sake and ignored: SQLite files carry none. */
OSTRAKON_API int CompactDatabase(const char *path, const char *password);

/* A money amount in Chinese capital numerals, e.g. 1204.5 -> 壹千贰佰零拾肆元伍角零分. */
OSTRAKON_API const char *MoneyMinToBig(double amount);

/* Looks for fileName in folder and the plain subfolders below it; every full
 * path found goes to found (may be null). */
OSTRAKON_API int SearchFile(const char *folder, const char *fileName, OstrakonFoundFn found,
                            void *context);

/* Yes for a plain directory entry other than "." and "..". */
OSTRAKON_API int IsValidDir(OstrakonSearchRec rec);

/* Reversible text scrambler (not encryption): letters A..J/A..Z in pairs. */
OSTRAKON_API const char *Encrypt(const char *text, int key);
OSTRAKON_API const char *Decrypt(const char *text, int key);

/* Value of an arithmetic JavaScript expression; 0 with an error message when
 * it has none. Needs a QCoreApplication. */
OSTRAKON_API double GetExpressionValue(const char *expression);

#ifdef __cplusplus
}
#endif
