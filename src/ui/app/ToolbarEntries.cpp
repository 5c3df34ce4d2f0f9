#include "ToolbarEntries.h"
#include <QMenu>

namespace velmora::ui {

void addVariantMenus(QWidget *host, const QStringList &printCaptions, const QStringList &designCaptions,
                     const std::function<void(int)> &print, const std::function<void(int)> &design)
{
    auto *printMenu = new QMenu(host);
    printMenu->setObjectName(QStringLiteral("pmPrint"));
    auto *designMenu = new QMenu(host);
    designMenu->setObjectName(QStringLiteral("pmDesign"));
    for (int i = 0; i < printCaptions.size(); ++i)
        printMenu->addAction(printCaptions.at(i), host, [print, i] { print(i); });
    for (int i = 0; i < designCaptions.size(); ++i)
        designMenu->addAction(designCaptions.at(i), host, [design, i] { design(i); });
    for (auto [name, menu] : {std::pair{"tbPrint", printMenu}, std::pair{"tbSet", designMenu}}) {
        if (auto *b = host->findChild<QToolButton *>(QLatin1String(name))) {
            b->setMenu(menu);
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
}

} // namespace velmora::ui
