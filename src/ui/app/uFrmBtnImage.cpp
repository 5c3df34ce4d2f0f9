/*
 * Builds a desktop of tab pages whose large buttons mirror actions of the main window. Each button
 * copies its action's caption (or a shorter one), icon and visibility, and triggers that action
 * when clicked, so permissions applied to the actions also show on the desktop. followMenus
 * recomputes which tabs are visible from the main window's menus, and it runs on every show. The
 * pages are built in the constructor, so the main window's actions must already exist when the
 * desktop is made.
 */
#include "uFrmBtnImage.h"
#include "uFrmMain.h"
#include "app/ActionCatalog.h"
#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {
// Short captions the desktop uses where the menu's are long.
QString shortCaption(int action, const QString &caption)
{
    static const QHash<int, QString> shorter = {
        {305, QStringLiteral("生产领料")}, {301, QStringLiteral("生产计划")}, {302, QStringLiteral("产品投产")},
        {306, QStringLiteral("生产退料")}, {307, QStringLiteral("成品入库")}, {308, QStringLiteral("成品出库")},
        {203, QStringLiteral("原材料类型")}, {204, QStringLiteral("产成品类型")},
        {506, QStringLiteral("原材料库存")}, {507, QStringLiteral("产成品库存")},
    };
    // Falls back to the caption passed in: action 305 gives 生产领料, while 201, which is not in the
    // table, keeps its action's own text.
    return shorter.value(action, caption);
}

} // namespace

// Created without a parent and deleted when closed; the main window later places it in its MDI
// area.
TFrmBtnImage::TFrmBtnImage(TFrmMain *main) : QWidget(nullptr), m_main(main)
{
    setObjectName(QStringLiteral("TFrmBtnImage"));
    setWindowTitle(QStringLiteral("桌面"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("pcDesktop"));
    m_tabs->setTabPosition(QTabWidget::West);
    m_tabs->setDocumentMode(true);

    auto add = [this](const char *name, const QString &caption, QWidget *w) {
        w->setObjectName(QLatin1String(name));
        m_tabs->addTab(w, caption);
    };
    add("ti300", QStringLiteral("业务管理"),
        page({305, 301, 302, 303, 304, 306, 307, 308, 309, 310, 311, 501, 503, 508, 502, 509, 504, 505, 506, 507}));
    add("ti400", QStringLiteral("查询统计"), page({505, 501, 502, 503, 504, 506, 507, 508, 201, 202, 205}));
    // The twelve report actions are split into three titled groups that start at indices 0, 6 and
    // 8, that is, before 401, 407 and 409.
    add("ti500", QStringLiteral("报表中心"),
        page({401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412},
             {QStringLiteral("领料生产统计"), QStringLiteral("库存对帐统计"), QStringLiteral("企业经营分析")},
             {0, 6, 8}));
    add("ti200", QStringLiteral("基本资料"), page({201, 202, 203, 204, 205, 206, 207}));
    add("ti100", QStringLiteral("系统管理"), page({101, 102, 103, 104, 107, 106, 105}));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    setStyleSheet(QStringLiteral("QToolButton { border: 1px solid transparent; border-radius: 6px; padding: 6px; }"
                                 "QToolButton:hover { border-color: #9dc3e6; background: #deebf7; }"
                                 "QLabel[group=\"true\"] { color: #1f4e79; font-weight: bold; "
                                 "border-bottom: 1px solid #9dc3e6; padding-top: 8px; }"));
}

// Lays out buttons five per row. When index i is listed in groupStarts, a title spanning the row
// comes first, on a new row if the current row is partly filled. Traced for the report page: title
// on row 0, 401 to 405 on row 1, 406 on row 2, second title on row 3, 407 and 408 on row 4, third
// title on row 5, 409 to 412 on row 6.
QWidget *TFrmBtnImage::page(const QList<int> &actions, const QStringList &groupTitles, const QList<int> &groupStarts)
{
    auto *w = new QWidget;
    auto *grid = new QGridLayout(w);
    grid->setSpacing(8);
    grid->setContentsMargins(24, 16, 24, 16);
    constexpr int perRow = 5;
    int row = 0;
    int col = 0;
    for (int i = 0; i < actions.size(); ++i) {
        const int group = int(groupStarts.indexOf(i));
        if (group >= 0) {
            if (col != 0)
                ++row;
            auto *label = new QLabel(groupTitles.value(group));
            label->setProperty("group", true);
            grid->addWidget(label, row++, 0, 1, perRow);
            col = 0;
        }
        // An action number the main window does not know is skipped and takes no grid cell.
        QAction *action = m_main->action(actions[i]);
        if (!action)
            continue;
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("btn%1").arg(actions[i]));
        button->setText(shortCaption(actions[i], action->text()));
        button->setIcon(action->icon());
        button->setIconSize(QSize(48, 48));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFixedSize(128, 88);
        button->setVisible(action->isVisible());
        // A button runs its action only while the operator holds it.
        connect(button, &QToolButton::clicked, action, [action] {
            if (action->isVisible())
                action->trigger();
        });
        // Keeps the button in step when SetLimits later hides or shows the action, for example
        // after a relogin as another operator.
        connect(action, &QAction::visibleChanged, button, [button, action] { button->setVisible(action->isVisible()); });
        grid->addWidget(button, row, col);
        if (++col == perRow) {
            col = 0;
            ++row;
        }
    }
    // Stretch below the last row and right of the fifth column keeps the buttons packed at the top
    // left.
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(perRow, 1);
    return w;
}

// Shows each tab only while the main window's menu with the given caption is visible; a caption
// with no menu counts as hidden.
void TFrmBtnImage::followMenus()
{
    const auto visible = [this](const QString &menu) { return m_main->menuVisible(menu); };
    m_tabs->setTabVisible(m_tabs->indexOf(findChild<QWidget *>(QStringLiteral("ti100"))), visible(QStringLiteral("系统管理")));
    m_tabs->setTabVisible(m_tabs->indexOf(findChild<QWidget *>(QStringLiteral("ti200"))), visible(QStringLiteral("基本资料")));
    m_tabs->setTabVisible(m_tabs->indexOf(findChild<QWidget *>(QStringLiteral("ti300"))), visible(QStringLiteral("业务管理")));
    // The tab captioned 查询统计 follows the menu of the 400s, and the other way round.
    m_tabs->setTabVisible(m_tabs->indexOf(findChild<QWidget *>(QStringLiteral("ti400"))), visible(QStringLiteral("报表中心")));
    m_tabs->setTabVisible(m_tabs->indexOf(findChild<QWidget *>(QStringLiteral("ti500"))), visible(QStringLiteral("查询统计")));
}

void TFrmBtnImage::showEvent(QShowEvent *event)
{
    // Recomputed on every show, so the tabs match the permissions in force at that moment.
    followMenus();
    QWidget::showEvent(event);
}

} // namespace velmora::ui
