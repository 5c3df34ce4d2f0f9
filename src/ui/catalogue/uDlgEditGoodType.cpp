/*
 * Lets the user pick one category through the tree-code picker and gives it to a batch of
 * materials or products. run calls choose, which builds the dialog, positions it and executes it;
 * accept keeps the dialog open while the category field is blank. run then checks the ids and the
 * data module, writes through the material or product helper chosen by kind, and warns when fewer
 * rows changed than were asked for.
 */
#include "uDlgEditGoodType.h"
#include "uFrmTreeCodeMan.h"
#include "app/DialogSeam.h"
#include "app/Library.h"
#include "catalogue/Materials.h"
#include "catalogue/Products.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora::ui {

using namespace catalogue;

TDlgEditGoodType::TDlgEditGoodType(QWidget *parent, CategoryKind kind) : QDialog(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("TDlgEditGoodType"));
    setWindowTitle(QStringLiteral("批量修改货品类型"));
    edtType = new QLineEdit(this);
    edtType->setObjectName(QStringLiteral("edtType"));
    // Read-only, so a category only arrives from the picker opened by the button beside it.
    edtType->setReadOnly(true);
    edtType->setMinimumWidth(240);
    btnType = new QToolButton(this);
    btnType->setObjectName(QStringLiteral("btnType"));
    btnType->setText(QStringLiteral("..."));
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("商品类型："), this));
    row->addWidget(edtType, 1);
    row->addWidget(btnType);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 14, 14, 10);
    outer->setSpacing(12);
    outer->addLayout(row);
    outer->addLayout(buttons);

    // The picker starts from the current text, and whatever it returns replaces the field.
    connect(btnType, &QToolButton::clicked, this,
            [this] { edtType->setText(TFrmTreeCodeMan::PickCategory(this, m_kind, edtType->text())); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TDlgEditGoodType::path() const
{
    return edtType->text();
}

void TDlgEditGoodType::accept()
{
    // Whitespace-only text counts as empty; after the message the dialog stays open.
    if (edtType->text().trimmed().isEmpty()) {
        showMessage(kTypeNameEmpty, MsgInfo);
        return;
    }
    QDialog::accept();
}

QString TDlgEditGoodType::choose(QWidget *parent, CategoryKind kind)
{
    TDlgEditGoodType dlg(parent, kind);
    dispFormPos(&dlg, 1);
    // Cancel returns an empty path, which run reads as cancelled.
    if (execDialog(&dlg) != QDialog::Accepted)
        return {};
    return dlg.path();
}

bool TDlgEditGoodType::run(QWidget *parent, CategoryKind kind, const QList<qint64> &ids)
{
    const QString path = choose(parent, kind);
    if (path.isEmpty())
        return false;
    // Checked only after a category was chosen, so the picker is shown even when ids is empty.
    if (ids.isEmpty()) {
        showMessage(kNoRowsForTypeChange, MsgInfo);
        return false;
    }
    auto *dm = data::dmData();
    if (!dm)
        return false;
    // CategoryKind::Goods goes to the material helper and every other kind to the product helper;
    // either returns the number of rows it changed.
    const int changed = kind == CategoryKind::Goods ? changeMaterialTypes(*dm, ids, path)
                                                    : changeProductTypes(*dm, ids, path);
    // A non-empty shortfall text, built from the asked and changed counts, is only a warning: run
    // still returns true.
    const QString shortfall = categoryChangeShortfall(int(ids.size()), changed);
    if (!shortfall.isEmpty())
        showMessage(shortfall, MsgWarning);
    return true;
}

} // namespace velmora::ui
