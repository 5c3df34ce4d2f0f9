#pragma once
#include "CommandIcons.h"
#include <QAction>
#include <QHBoxLayout>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QStyle>
#include <QToolButton>
#include <QWidget>
#include <functional>

namespace velmora::ui {

// One toolbar entry of a window family's description: the button (its
// objectName, e.g. "tbNew"), the command it runs and the key that runs it
// while the window has the focus.
template<class Window> struct ToolEntry
{
    const char *name;
    QString text;
    QStyle::StandardPixmap icon; // when the command has no picture of its own
    void (Window::*command)();
    QKeySequence key = {};
    bool spaceAfter = false;
};

// Builds the buttons into host, in order, each on an action named "act" plus
// the button's name without "tb"; returns the actions by button name.
template<class Window>
QHash<QString, QAction *> buildToolbar(Window *window, QWidget *host, const QList<ToolEntry<Window>> &entries)
{
    QHash<QString, QAction *> actions;
    auto *bar = new QHBoxLayout(host);
    bar->setContentsMargins(4, 2, 4, 0);
    bar->setSpacing(0);
    for (const ToolEntry<Window> &e : entries) {
        QIcon icon = commandIcon(QLatin1String(e.name));
        if (icon.isNull())
            icon = window->style()->standardIcon(e.icon);
        auto *a = new QAction(icon, e.text, window);
        a->setObjectName(QStringLiteral("act") + QLatin1String(e.name + 2));
        if (!e.key.isEmpty()) {
            a->setShortcut(e.key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            window->addAction(a);
        }
        QObject::connect(a, &QAction::triggered, window, [window, cmd = e.command] { (window->*cmd)(); });
        auto *b = new QToolButton(host);
        b->setObjectName(QLatin1String(e.name));
        b->setDefaultAction(a);
        // The theme's toolbar pictures are drawn for 22 pixels.
        b->setIconSize(QSize(22, 22));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        if (e.spaceAfter)
            bar->addSpacing(10);
        actions.insert(QLatin1String(e.name), a);
    }
    bar->addStretch();
    return actions;
}

// One report of "打印" and "设置": the template with its print and design
// captions. A window with several gets a menu on both buttons.
struct ReportVariant
{
    QString templateName;
    QString printCaption;
    QString designCaption;
};

// Drop-downs of the variants on the "tbPrint" and "tbSet" buttons of host
// (pmPrint, pmDesign), each entry running its variant's number; nothing for
// a single variant.
void addVariantMenus(QWidget *host, const QList<ReportVariant> &variants, const std::function<void(int)> &print,
                     const std::function<void(int)> &design);

} // namespace velmora::ui
