#include "uFrmCltEdit.h"
#include "app/DialogSeam.h"
#include "app/Library.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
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

TfrmCltEdit::TfrmCltEdit(QWidget *parent, PartnerKind kind, EditMode mode, const QList<qint64> &ids, int current,
                         bool fromPicker)
    : QDialog(parent), m_kind(kind), m_mode(fromPicker ? EditMode::Add : mode), m_fromPicker(fromPicker), m_ids(ids),
      m_current(current)
{
    setObjectName(QStringLiteral("TfrmCltEdit"));
    buildUi();
    const PartnerKindTexts &texts = partnerKindTexts(m_kind);
    if (m_mode == EditMode::Add) {
        setWindowTitle(texts.newCaption);
        clearFields();
    } else {
        setWindowTitle(texts.editCaption);
        if (m_current < 0 || m_current >= m_ids.size())
            m_current = m_ids.isEmpty() ? -1 : 0;
        loadCurrent();
    }
}

void TfrmCltEdit::buildUi()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    auto line = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto combo = [this](const char *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    auto place = [&](int row, int col, const QString &label, QWidget *w) {
        grid->addWidget(editing::fieldLabel(label, this), row, col * 2);
        grid->addWidget(w, row, col * 2 + 1);
    };

    edtCode = line("edtCode");
    edtName = line("edtName");
    cbbType = combo("cbbType");
    cbbEmpName = combo("cbbEmpName");
    edtLinkMan = line("edtLinkMan");
    edtPhone = line("edtPhone");
    edtHandPhone = line("edtHandPhone");
    edtFax = line("edtFax");
    edtAddress = line("edtAddress");
    edtPostcode = line("edtPostcode");
    edtBank = line("edtBank");
    edtAccount = line("edtAccount");
    edtRatecode = line("edtRatecode");
    edtHomepage = line("edtHomepage");
    edtEmail = line("edtEmail");
    edtEnrol = line("edtEnrol");
    edtMem = new QPlainTextEdit(this);
    edtMem->setObjectName(QStringLiteral("edtMem"));
    edtMem->setTabChangesFocus(true);
    edtMem->setFixedHeight(edtCode->sizeHint().height() * 3);
    chkFlag = new QCheckBox(QStringLiteral("停用"), this);
    chkFlag->setObjectName(QStringLiteral("chkFlag"));

    place(0, 0, QStringLiteral("编    号："), edtCode);
    place(0, 1, QStringLiteral("名    称："), edtName);
    place(1, 0, QStringLiteral("类    型："), cbbType);
    place(1, 1, QStringLiteral("业 务 员："), cbbEmpName);
    place(2, 0, QStringLiteral("联 系 人："), edtLinkMan);
    place(2, 1, QStringLiteral("固定电话："), edtPhone);
    place(3, 0, QStringLiteral("手    机："), edtHandPhone);
    place(3, 1, QStringLiteral("传    真："), edtFax);
    place(4, 0, QStringLiteral("地    址："), edtAddress);
    place(4, 1, QStringLiteral("邮    编："), edtPostcode);
    place(5, 0, QStringLiteral("开户银行："), edtBank);
    place(5, 1, QStringLiteral("银行帐号："), edtAccount);
    place(6, 0, QStringLiteral("纳 税 号："), edtRatecode);
    place(6, 1, QStringLiteral("公司主页："), edtHomepage);
    place(7, 0, QStringLiteral("电子邮箱："), edtEmail);
    place(7, 1, QStringLiteral("公司法人："), edtEnrol);
    auto *memoLabel = editing::fieldLabel(QStringLiteral("备    注："), this);
    memoLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(memoLabel, 8, 0);
    grid->addWidget(edtMem, 8, 1, 1, 3);
    grid->addWidget(chkFlag, 9, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(1, 180);
    grid->setColumnMinimumWidth(3, 180);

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
    if (!add) {
        // A partner keeps its code for life.
        edtCode->setReadOnly(true);
        edtCode->setFocusPolicy(Qt::ClickFocus);
        QPalette p = edtCode->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        edtCode->setPalette(p);
    }
    if (m_mode == EditMode::View) {
        for (QLineEdit *e : findChildren<QLineEdit *>())
            e->setReadOnly(true);
        edtMem->setReadOnly(true);
        cbbType->setEnabled(false);
        cbbEmpName->setEnabled(false);
        chkFlag->setEnabled(false);
        btnOk->hide();
        btnCancel->setText(QStringLiteral("关闭"));
    }

    connect(btnOk, &QPushButton::clicked, this, [this] { save(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    editing::tabOrder({edtCode, edtName, cbbType, cbbEmpName, edtLinkMan, edtPhone, edtHandPhone, edtFax, edtAddress,
                       edtPostcode, edtBank, edtAccount, edtRatecode, edtHomepage, edtEmail, edtEnrol, edtMem,
                       chkFlag});
}

bool TfrmCltEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        auto *dm = data::dmData();
        if (dm && watched == cbbType)
            editing::refill(cbbType, partnerTypeNames(*dm, m_kind));
        else if (dm && watched == cbbEmpName)
            editing::refill(cbbEmpName, salesmanNames(*dm));
    }
    if (editing::editKeys(this, watched, event, btnOk))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmCltEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier)
        return;
    QDialog::keyPressEvent(event);
}

void TfrmCltEdit::clearFields()
{
    m_editId = 0;
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e->parentWidget() == this)
            e->clear();
    cbbType->setCurrentText(QString());
    cbbEmpName->setCurrentText(QString());
    edtMem->clear();
    chkFlag->setChecked(false);
}

void TfrmCltEdit::loadCurrent()
{
    updateNavigator();
    auto *dm = data::dmData();
    if (!dm || m_current < 0)
        return;
    bool found = false;
    const PartnerRecord p = loadPartner(*dm, m_ids.at(m_current), &found);
    if (!found)
        return;
    m_editId = p.id;
    edtCode->setText(p.code);
    edtName->setText(p.name);
    cbbType->setCurrentText(p.type);
    cbbEmpName->setCurrentText(p.empName);
    edtLinkMan->setText(p.linkMan);
    edtPhone->setText(p.phone);
    edtHandPhone->setText(p.handPhone);
    edtFax->setText(p.fax);
    edtAddress->setText(p.address);
    edtPostcode->setText(p.postcode);
    edtBank->setText(p.bank);
    edtAccount->setText(p.account);
    edtRatecode->setText(p.rateCode);
    edtHomepage->setText(p.homepage);
    edtEmail->setText(p.email);
    edtEnrol->setText(p.enrol);
    edtMem->setPlainText(p.memo);
    chkFlag->setChecked(p.stopped);
    m_outcome.lastCode = p.code;
}

void TfrmCltEdit::updateNavigator()
{
    m_nav.update(m_current, int(m_ids.size()));
}

void TfrmCltEdit::moveTo(int index)
{
    if (m_mode == EditMode::Add || index < 0 || index >= m_ids.size() || index == m_current)
        return;
    m_current = index;
    loadCurrent();
}

PartnerRecord TfrmCltEdit::fieldValues() const
{
    PartnerRecord p;
    p.id = m_editId;
    p.kind = m_kind;
    p.code = edtCode->text();
    p.name = edtName->text();
    p.type = cbbType->currentText();
    p.empName = cbbEmpName->currentText();
    p.linkMan = edtLinkMan->text();
    p.phone = edtPhone->text();
    p.handPhone = edtHandPhone->text();
    p.fax = edtFax->text();
    p.address = edtAddress->text();
    p.postcode = edtPostcode->text();
    p.bank = edtBank->text();
    p.account = edtAccount->text();
    p.rateCode = edtRatecode->text();
    p.homepage = edtHomepage->text();
    p.email = edtEmail->text();
    p.enrol = edtEnrol->text();
    p.memo = edtMem->toPlainText();
    p.stopped = chkFlag->isChecked();
    return p;
}

bool TfrmCltEdit::save()
{
    auto *dm = data::dmData();
    if (!dm || m_mode == EditMode::View)
        return false;
    const SaveResult r = savePartner(*dm, fieldValues(), m_mode == EditMode::Edit ? m_editId : 0);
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
    accept();
    return true;
}

EditOutcome TfrmCltEdit::run(QWidget *parent, PartnerKind kind, EditMode mode, const QList<qint64> &ids, int current)
{
    if (mode != EditMode::Add && ids.isEmpty()) {
        showMessage(kNothingToEdit, MsgError);
        return {};
    }
    TfrmCltEdit dlg(parent, kind, mode, ids, current);
    dispFormPos(&dlg, 1);
    execDialog(&dlg);
    return dlg.outcome();
}

EditOutcome TfrmCltEdit::runFromPicker(QWidget *parent, PartnerKind kind)
{
    TfrmCltEdit dlg(parent, kind, EditMode::Add, {}, -1, true);
    dispFormPos(&dlg, 1);
    execDialog(&dlg);
    return dlg.outcome();
}

} // namespace velmora::ui
