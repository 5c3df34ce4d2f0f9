#include "uFrmGoodEdit.h"
#include "uFrmTreeCodeMan.h"
#include "app/DialogSeam.h"
#include "app/Library.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora::ui {

using namespace catalogue;

TFrmGoodEdit::TFrmGoodEdit(QWidget *parent, EditMode mode, const QList<qint64> &ids, int current,
                           const QString &categoryPath, bool fromPicker)
    : QDialog(parent), m_mode(mode), m_fromPicker(fromPicker), m_ids(ids), m_current(current),
      m_categoryPath(categoryPath)
{
    setObjectName(QStringLiteral("TFrmGoodEdit"));
    if (m_fromPicker)
        m_mode = EditMode::Add;
    buildUi();
    if (m_mode == EditMode::Add) {
        setWindowTitle(QStringLiteral("商品信息编辑 - 新增"));
        clearFields();
    } else {
        setWindowTitle(QStringLiteral("商品信息编辑 - 修改"));
        if (m_current < 0 || m_current >= m_ids.size())
            m_current = m_ids.isEmpty() ? -1 : 0;
        loadCurrent();
    }
}

void TFrmGoodEdit::buildUi()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    auto line = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto place = [&](int row, int col, const QString &label, QWidget *w) {
        grid->addWidget(editing::fieldLabel(label, this), row, col * 2);
        grid->addWidget(w, row, col * 2 + 1);
    };

    edtCode = line("edtCode");
    edtName = line("edtName");
    edtPYcode = line("edtPYcode");
    edtType = line("edtType");
    edtType->setReadOnly(true);
    btnType = new QToolButton(this);
    btnType->setObjectName(QStringLiteral("btnType"));
    btnType->setText(QStringLiteral("..."));
    btnType->setFocusPolicy(Qt::NoFocus);
    auto *typeBox = new QWidget(this);
    auto *typeRow = new QHBoxLayout(typeBox);
    typeRow->setContentsMargins(0, 0, 0, 0);
    typeRow->setSpacing(2);
    typeRow->addWidget(edtType, 1);
    typeRow->addWidget(btnType);
    edtSpec = line("edtSpec");
    edtAddress = line("edtAddress");
    edtHdepot = editing::numberEdit(this, QStringLiteral("edtHdepot"));
    edtDdepot = editing::numberEdit(this, QStringLiteral("edtDdepot"));
    edtPrice1 = editing::moneyEdit(this, QStringLiteral("edtPrice1"));
    edtPrice2 = editing::moneyEdit(this, QStringLiteral("edtPrice2"));
    edtAmount = editing::numberEdit(this, QStringLiteral("edtAmount"));
    cbbUnit = new QComboBox(this);
    cbbUnit->setObjectName(QStringLiteral("cbbUnit"));
    cbbUnit->setEditable(true);
    cbbUnit->setInsertPolicy(QComboBox::NoInsert);
    cbbUnit->setMinimumContentsLength(4);
    auto *amountBox = new QWidget(this);
    auto *amountRow = new QHBoxLayout(amountBox);
    amountRow->setContentsMargins(0, 0, 0, 0);
    amountRow->setSpacing(4);
    amountRow->addWidget(edtAmount, 1);
    amountRow->addWidget(cbbUnit);
    edtPrice = editing::moneyEdit(this, QStringLiteral("edtPrice"));
    edtTotalPrice = editing::moneyEdit(this, QStringLiteral("edtTotalPrice"));
    edtMemo = new QPlainTextEdit(this);
    edtMemo->setObjectName(QStringLiteral("edtMemo1"));
    edtMemo->setTabChangesFocus(true);
    edtMemo->setFixedHeight(edtCode->sizeHint().height() * 3);
    chkFlag = new QCheckBox(QStringLiteral("停用"), this);
    chkFlag->setObjectName(QStringLiteral("chkFlag"));

    place(0, 0, QStringLiteral("原料编码："), edtCode);
    place(0, 1, QStringLiteral("原料名称："), edtName);
    place(1, 0, QStringLiteral("拼音编码："), edtPYcode);
    place(1, 1, QStringLiteral("类    型："), typeBox);
    place(2, 0, QStringLiteral("规    格："), edtSpec);
    place(2, 1, QStringLiteral("产    地："), edtAddress);
    place(3, 0, QStringLiteral("最高库存："), edtHdepot);
    place(3, 1, QStringLiteral("最低库存："), edtDdepot);
    place(4, 0, QStringLiteral("参考单价A"), edtPrice1);
    place(4, 1, QStringLiteral("参考单价B"), edtPrice2);
    place(5, 0, QStringLiteral("期初数量："), amountBox);
    place(5, 1, QStringLiteral("单    价："), edtPrice);
    place(6, 0, QStringLiteral("金    额："), edtTotalPrice);
    grid->addWidget(chkFlag, 6, 3);
    auto *memoLabel = editing::fieldLabel(QStringLiteral("备    注："), this);
    memoLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(memoLabel, 7, 0);
    grid->addWidget(edtMemo, 7, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(1, 170);
    grid->setColumnMinimumWidth(3, 170);

    auto *bottom = new QHBoxLayout;
    m_nav = editing::navigator(this, bottom, [this](int step) {
        const int n = int(m_ids.size());
        moveTo(step == -2 ? 0 : step == 2 ? n - 1 : m_current + step);
    });
    chkContinue = new QCheckBox(QStringLiteral("连续新增"), this);
    chkContinue->setObjectName(QStringLiteral("chkContinue"));
    chkContinue->setChecked(true);
    bottom->addWidget(chkContinue);
    bottom->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 10);
    outer->setSpacing(10);
    outer->addLayout(grid);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    outer->addWidget(rule);
    outer->addLayout(bottom);

    const bool add = m_mode == EditMode::Add;
    chkContinue->setVisible(add && !m_fromPicker);
    m_nav.setVisible(!add);
    if (m_mode == EditMode::View) {
        for (QLineEdit *e : findChildren<QLineEdit *>())
            e->setReadOnly(true);
        for (QDoubleSpinBox *e : findChildren<QDoubleSpinBox *>())
            e->setReadOnly(true);
        edtMemo->setReadOnly(true);
        cbbUnit->setEnabled(false);
        chkFlag->setEnabled(false);
        btnType->setEnabled(false);
        btnOk->hide();
        btnCancel->setText(QStringLiteral("关闭"));
    }

    connect(btnType, &QToolButton::clicked, this, &TFrmGoodEdit::pickCategory);
    connect(edtAmount, &QDoubleSpinBox::valueChanged, this, &TFrmGoodEdit::updateTotal);
    connect(edtPrice, &QDoubleSpinBox::valueChanged, this, &TFrmGoodEdit::updateTotal);
    connect(btnOk, &QPushButton::clicked, this, [this] { save(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    editing::tabOrder({edtCode, edtName, edtPYcode, edtSpec, edtAddress, edtHdepot, edtDdepot, edtPrice1, edtPrice2,
                 edtAmount, cbbUnit, edtPrice, edtTotalPrice, chkFlag, edtMemo});
}

bool TFrmGoodEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == cbbUnit)
        fillUnits();
    if (editing::editKeys(this, watched, event, btnOk))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFrmGoodEdit::keyPressEvent(QKeyEvent *event)
{
    // Enter is a field move here, never the default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier)
        return;
    QDialog::keyPressEvent(event);
}

void TFrmGoodEdit::fillUnits()
{
    if (auto *dm = data::dmData())
        editing::refill(cbbUnit, unitNames(*dm));
}

void TFrmGoodEdit::pickCategory()
{
    edtType->setText(TFrmTreeCodeMan::PickCategory(this, CategoryKind::Goods, edtType->text()));
}

void TFrmGoodEdit::updateTotal()
{
    edtTotalPrice->setValue(openingValue(edtAmount->value(), edtPrice->value()));
}

void TFrmGoodEdit::clearFields()
{
    m_editId = 0;
    m_oldCode = kNewRowCode;
    for (QLineEdit *e : {edtCode, edtName, edtPYcode, edtSpec, edtAddress})
        e->clear();
    edtType->setText(m_categoryPath);
    for (QDoubleSpinBox *e : {edtHdepot, edtDdepot, edtPrice1, edtPrice2, edtAmount, edtPrice, edtTotalPrice})
        e->setValue(0);
    cbbUnit->setCurrentText(QString());
    edtMemo->clear();
    chkFlag->setChecked(false);
}

void TFrmGoodEdit::loadCurrent()
{
    updateNavigator();
    auto *dm = data::dmData();
    if (!dm || m_current < 0)
        return;
    bool found = false;
    const MaterialRecord m = loadMaterial(*dm, m_ids.at(m_current), &found);
    if (!found)
        return;
    m_editId = m.id;
    m_oldCode = m.code;
    edtCode->setText(m.code);
    edtName->setText(m.name);
    edtPYcode->setText(m.pyCode);
    edtType->setText(m.type);
    edtSpec->setText(m.spec);
    edtAddress->setText(m.address);
    edtHdepot->setValue(m.hDepot);
    edtDdepot->setValue(m.dDepot);
    edtPrice1->setValue(m.price1);
    edtPrice2->setValue(m.price2);
    edtAmount->setValue(m.amount);
    cbbUnit->setCurrentText(m.unit);
    edtPrice->setValue(m.price);
    // The stored figure, not a recomputed one.
    edtTotalPrice->setValue(m.totalPrice);
    edtMemo->setPlainText(m.memo);
    chkFlag->setChecked(m.stopped);
    m_outcome.lastCode = m.code;
}

void TFrmGoodEdit::updateNavigator()
{
    m_nav.update(m_current, int(m_ids.size()));
}

void TFrmGoodEdit::moveTo(int index)
{
    if (m_mode == EditMode::Add || index < 0 || index >= m_ids.size() || index == m_current)
        return;
    m_current = index;
    loadCurrent();
}

MaterialRecord TFrmGoodEdit::fieldValues() const
{
    MaterialRecord m;
    m.id = m_editId;
    m.code = edtCode->text();
    m.name = edtName->text();
    m.pyCode = edtPYcode->text();
    m.type = edtType->text();
    m.spec = edtSpec->text();
    m.address = edtAddress->text();
    m.hDepot = edtHdepot->value();
    m.dDepot = edtDdepot->value();
    m.price1 = edtPrice1->value();
    m.price2 = edtPrice2->value();
    m.amount = edtAmount->value();
    m.unit = cbbUnit->currentText();
    m.price = edtPrice->value();
    m.totalPrice = edtTotalPrice->value();
    m.memo = edtMemo->toPlainText();
    m.stopped = chkFlag->isChecked();
    return m;
}

bool TFrmGoodEdit::save()
{
    auto *dm = data::dmData();
    if (!dm || m_mode == EditMode::View)
        return false;
    const SaveResult r = saveMaterial(*dm, fieldValues(), m_mode == EditMode::Edit ? m_editId : 0);
    if (!r.ok) {
        showMessage(r.message, r.kind);
        if (auto *w = findChild<QWidget *>(r.focus))
            w->setFocus();
        return false;
    }
    m_outcome.changed = true;
    m_outcome.lastCode = r.code;
    if (m_mode == EditMode::Add && !m_fromPicker && chkContinue->isChecked()) {
        clearFields();
        edtCode->setFocus();
        return true;
    }
    if (m_mode == EditMode::Edit)
        m_oldCode = r.code;
    accept();
    return true;
}

EditOutcome TFrmGoodEdit::run(QWidget *parent, EditMode mode, const QList<qint64> &ids, int current,
                              const QString &categoryPath)
{
    if (mode != EditMode::Add && ids.isEmpty()) {
        showMessage(kNothingToEdit, MsgError);
        return {};
    }
    TFrmGoodEdit dlg(parent, mode, ids, current, categoryPath);
    dispFormPos(&dlg, 1);
    execDialog(&dlg);
    return dlg.outcome();
}

EditOutcome TFrmGoodEdit::runFromPicker(QWidget *parent, const QString &categoryPath)
{
    TFrmGoodEdit dlg(parent, EditMode::Add, {}, -1, categoryPath, true);
    dispFormPos(&dlg, 1);
    execDialog(&dlg);
    return dlg.outcome();
}

} // namespace velmora::ui
