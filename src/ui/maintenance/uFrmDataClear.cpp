/*
 * Builds one check box per clearing group, placed in a business grid or a basic-data grid
 * depending on the group. m_boxes keeps all the boxes in group order, so the indices of the ticked
 * boxes can go straight to clearData. Clearing runs only after a confirmation and then reports its
 * result, leaving the dialog open.
 */
#include "uFrmDataClear.h"
#include "app/DialogButtons.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include "maintenance/DataClear.h"
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {

TFrmDataClear::TFrmDataClear(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmDataClear"));
    setWindowTitle(QStringLiteral("数据清理"));
    auto *business = new QGroupBox(QStringLiteral("业务往来"));
    business->setObjectName(QStringLiteral("gbBusiness"));
    auto *basics = new QGroupBox(QStringLiteral("基本资料"));
    basics->setObjectName(QStringLiteral("gbBasics"));
    auto *businessGrid = new QGridLayout(business);
    auto *basicsGrid = new QGridLayout(basics);
    int inBusiness = 0;
    int inBasics = 0;
    for (const maintenance::ClearGroup &g : maintenance::clearGroups()) {
        auto *box = new QCheckBox(g.caption);
        box->setObjectName(g.name);
        // n refers to the counter of the grid this group goes into, so each grid numbers its boxes
        // from zero.
        int &n = g.business ? inBusiness : inBasics;
        (g.business ? businessGrid : basicsGrid)->addWidget(box, n / 2, n % 2);
        ++n;
        // Boxes are appended in clearGroups order across both grids, so box i always stands for
        // group i.
        m_boxes << box;
    }
    auto *note = new QLabel(QStringLiteral("    清理掉不需要的数据，及测试数据，数据被清理将不能恢复，请做好备份"));
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #a33;"));

    auto *all = dialogButton(QStringLiteral("全选"), "btnAll");
    auto *none = dialogButton(QStringLiteral("不选"), "btnNone");
    auto *ok = dialogButton(QStringLiteral("确定"), "btnOK");
    auto *close = dialogButton(QStringLiteral("关闭"), "btnClose");
    connect(all, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(ok, &QPushButton::clicked, this, &TFrmDataClear::confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(business);
    layout->addWidget(basics);
    layout->addWidget(note);
    layout->addLayout(buttonRow({all, none, ok, close}));
    resize(380, sizeHint().height());
}

void TFrmDataClear::tickAll(bool ticked)
{
    for (QCheckBox *box : m_boxes)
        box->setChecked(ticked);
}

void TFrmDataClear::confirm()
{
    // The question comes first, even when no box is ticked.
    if (showMessage(QStringLiteral("数据清理，将删除所有列表框所选中的所有数据表的数据，\n"
                                   "建议您在清理之前，备份当前数据，真的要清除当前数据吗？"),
                    MsgQuestion)
        != AnswerOk)
        return;
    // chosen may be empty; it is passed on as it is.
    QList<int> chosen;
    for (int i = 0; i < m_boxes.size(); ++i)
        if (m_boxes.at(i)->isChecked())
            chosen << i;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const maintenance::ClearResult r = maintenance::clearData(*data::dmData(), chosen);
    QApplication::restoreOverrideCursor();
    // The result is always shown and the dialog stays open, so more groups can be cleared.
    showMessage(r.message, r.kind);
}

} // namespace velmora::ui
