#include "FormPlacement.h"
#include "Ostrakon.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QThread>

namespace {

// The application's main window, else the window that owns w.
QWidget *mainWindowFor(QWidget *w)
{
    QWidget *fallback = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == w || !qobject_cast<QMainWindow *>(top))
            continue;
        if (top->isVisible())
            return top;
        if (!fallback)
            fallback = top;
    }
    if (fallback)
        return fallback;
    QWidget *parent = w->parentWidget();
    return parent ? parent->window() : nullptr;
}

} // namespace

extern "C" OSTRAKON_API void DispFormPos(void *widget, int kind)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    auto *w = static_cast<QWidget *>(widget);
    if (!w || !app || QThread::currentThread() != app->thread())
        return;

    QScreen *screen = w->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;

    // A window not shown or sized yet still has Qt's default size; centre the
    // size it will open with, as show() would give it.
    if (w->isWindow() && !w->isVisible() && !w->testAttribute(Qt::WA_Resized))
        w->adjustSize();

    std::optional<QRect> mainRect;
    if (QWidget *main = mainWindowFor(w))
        mainRect = main->frameGeometry();

    const QSize frameExtra = w->frameGeometry().size() - w->geometry().size();
    const auto placement = ostrakon::placeForm(kind, w->size(), frameExtra, screen->geometry(), mainRect);
    if (!placement)
        return;

    w->resize(placement->size);
    QPoint topLeft = placement->topLeft;
    if (!w->isWindow() && w->parentWidget())
        topLeft = w->parentWidget()->mapFromGlobal(topLeft);
    w->move(topLeft);
}
