/*
 * Connects the program's message routine and window placement to the external library, passing
 * text as UTF-8 C strings.
 */
#include "Library.h"
#include "data/Messages.h"
#include <Ostrakon.h>
#include <QWidget>

namespace velmora::ui {

void installLibraryMessages()
{
    setMessageResponder([](const QString &text, int kind, const QString &title) {
        // The UTF-8 buffers live only for this call. The library's return value becomes the
        // message's answer.
        return ShowMessTitled(text.toUtf8().constData(), kind, title.toUtf8().constData());
    });
}

void dispFormPos(QWidget *window, int kind) { DispFormPos(window, kind); }

} // namespace velmora::ui
