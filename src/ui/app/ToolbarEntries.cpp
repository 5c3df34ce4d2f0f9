/*
 * Adds drop-down menus for report variants to the print and design buttons already built in host,
 * which are found by their object names.
 */
#include "ToolbarEntries.h"
#include <QMenu>

namespace velmora::ui {

void addVariantMenus(QWidget *host, const QList<ReportVariant> &variants, const std::function<void(int)> &print,
                     const std::function<void(int)> &design)
{
    // With zero or one variant, no menus are made and the buttons keep their plain click.
    if (variants.size() < 2)
        return;
    auto *printMenu = new QMenu(host);
    printMenu->setObjectName(QStringLiteral("pmPrint"));
    auto *designMenu = new QMenu(host);
    designMenu->setObjectName(QStringLiteral("pmDesign"));
    for (int i = 0; i < variants.size(); ++i) {
        printMenu->addAction(variants.at(i).printCaption, host, [print, i] { print(i); });
        designMenu->addAction(variants.at(i).designCaption, host, [design, i] { design(i); });
    }
    for (auto [name, menu] : {std::pair{"tbPrint", printMenu}, std::pair{"tbSet", designMenu}}) {
        // If a button is missing, its menu stays unattached but is still owned by host.
        if (auto *b = host->findChild<QToolButton *>(QLatin1String(name))) {
            b->setMenu(menu);
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
}

} // namespace velmora::ui
