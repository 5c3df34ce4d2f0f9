/*
 * Finds every file of a given name in a folder tree. search lists a folder, turns each entry into
 * Windows-style attribute bits and lets IsValidDir pick the subfolders to enter, reports folder
 * plus name to the callback when that is a file, then repeats in each chosen subfolder. SearchFile
 * checks the arguments and makes the root end in a separator, since paths are joined by plain
 * concatenation.
 */
#include "Ostrakon.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

// The Windows attributes the entry would carry; see OSTRAKON_FA_*.
std::uint32_t attributesOf(const QFileInfo &entry)
{
    std::uint32_t attr = 0;
    if (entry.isSymLink())
        attr |= OSTRAKON_FA_REPARSE_POINT;  // keeps the search out of link cycles
    if (entry.isDir())
        attr |= OSTRAKON_FA_DIRECTORY;
    else
        attr |= OSTRAKON_FA_ARCHIVE;
    // A property of the entry, like the Windows flag, not of who asks.
    if (!(entry.permissions() & QFileDevice::WriteOwner))
        attr |= OSTRAKON_FA_READONLY;
    if (entry.fileName().startsWith(QLatin1Char('.')))
        attr |= OSTRAKON_FA_HIDDEN;
    return attr;
}

bool search(const QString &folder, const QString &fileName, OstrakonFoundFn found, void *context)
{
    const QDir dir(folder);
    QStringList subfolders;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QByteArray name = entry.fileName().toUtf8();
        // IsValidDir wants the directory bit alone, so hidden, read-only and symlinked folders are
        // never entered.
        if (IsValidDir(OstrakonSearchRec{attributesOf(entry), name.constData()}))
            subfolders << entry.filePath() + QLatin1Char('/');
    }

    bool any = false;
    const QString candidate = folder + fileName;
    if (QFileInfo(candidate).isFile()) {
        any = true;
        // The UTF-8 path is a temporary, valid only while the callback runs.
        if (found)
            found(candidate.toUtf8().constData(), context);
    }
    // search runs before || is tested, so every subfolder is searched even after a match.
    for (const QString &sub : subfolders)
        any = search(sub, fileName, found, context) || any;
    return any;
}

} // namespace

extern "C" OSTRAKON_API int IsValidDir(OstrakonSearchRec rec)
{
    // An exact match: ".git" carries 0x12 and a read-only folder 0x11, both refused.
    if (rec.attr != OSTRAKON_FA_DIRECTORY || !rec.name)
        return 0;
    return std::strcmp(rec.name, ".") != 0 && std::strcmp(rec.name, "..") != 0;
}

extern "C" OSTRAKON_API int SearchFile(const char *folder, const char *fileName, OstrakonFoundFn found,
                                       void *context)
{
    const QString name = QString::fromUtf8(fileName ? fileName : "");
    // A name of only blanks gives 0 without searching.
    if (!folder || !*folder || name.trimmed().isEmpty())
        return 0;
    QString root = QString::fromUtf8(folder);
    if (!root.endsWith(QLatin1Char('/')) && !root.endsWith(QDir::separator()))
        root += QLatin1Char('/');
    return search(root, name, found, context) ? 1 : 0;
}
