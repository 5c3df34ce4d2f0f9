/*
 * Builds the client or supplier edit dialog on the shared catalogue editor. partnerEditor gives
 * the base its captions and code rule for the kind, and buildUi creates every field with the
 * base's helpers and lays them out in pairs. The base then calls clearFields, loadRecord and
 * storeRecord to show and save PartnerRecord values, and calls fieldFocused to refill the type and
 * salesman lists from the database. run opens the dialog for existing rows; runFromPicker opens it
 * to add one.
 */
#include "uFrmCltEdit.h"
#include "data/DataModule.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace velmora::ui {

using namespace catalogue;

namespace {
EditorDescription partnerEditor(PartnerKind kind)
{
    // Captions come from the per-kind texts, so one dialog serves both kinds.
    const PartnerKindTexts &texts = partnerKindTexts(kind);
    // A partner keeps its code for life.
    return {QStringLiteral("TfrmCltEdit"), texts.newCaption, texts.editCaption, EditorDescription::StoredCode::Fixed,
            10};
}
} // namespace

TfrmCltEdit::TfrmCltEdit(QWidget *parent, PartnerKind kind, EditMode mode, const QList<qint64> &ids, int current,
                         bool fromPicker)
    : CatalogueEditor(parent, partnerEditor(kind), mode, ids, current, fromPicker), m_kind(kind)
{
    // The fields are built before start() passes control to the base editor.
    buildUi();
    start();
}

void TfrmCltEdit::buildUi()
{
    QGridLayout *grid = fieldGrid();
    edtCode = codeField();
    edtName = lineField("edtName");
    cbbType = comboField("cbbType");
    cbbEmpName = comboField("cbbEmpName");
    edtLinkMan = lineField("edtLinkMan");
    edtPhone = lineField("edtPhone");
    edtHandPhone = lineField("edtHandPhone");
    edtFax = lineField("edtFax");
    edtAddress = lineField("edtAddress");
    edtPostcode = lineField("edtPostcode");
    edtBank = lineField("edtBank");
    edtAccount = lineField("edtAccount");
    edtRatecode = lineField("edtRatecode");
    edtHomepage = lineField("edtHomepage");
    edtEmail = lineField("edtEmail");
    edtEnrol = lineField("edtEnrol");
    edtMem = memoField("edtMem", 3);
    chkFlag = stoppedField();
    // Only the two combo boxes are handed to disableWhenViewing.
    disableWhenViewing({cbbType, cbbEmpName});

    place(grid, 0, 0, QStringLiteral("编    号："), edtCode);
    place(grid, 0, 1, QStringLiteral("名    称："), edtName);
    place(grid, 1, 0, QStringLiteral("类    型："), cbbType);
    place(grid, 1, 1, QStringLiteral("业 务 员："), cbbEmpName);
    place(grid, 2, 0, QStringLiteral("联 系 人："), edtLinkMan);
    place(grid, 2, 1, QStringLiteral("固定电话："), edtPhone);
    place(grid, 3, 0, QStringLiteral("手    机："), edtHandPhone);
    place(grid, 3, 1, QStringLiteral("传    真："), edtFax);
    place(grid, 4, 0, QStringLiteral("地    址："), edtAddress);
    place(grid, 4, 1, QStringLiteral("邮    编："), edtPostcode);
    place(grid, 5, 0, QStringLiteral("开户银行："), edtBank);
    place(grid, 5, 1, QStringLiteral("银行帐号："), edtAccount);
    place(grid, 6, 0, QStringLiteral("纳 税 号："), edtRatecode);
    place(grid, 6, 1, QStringLiteral("公司主页："), edtHomepage);
    place(grid, 7, 0, QStringLiteral("电子邮箱："), edtEmail);
    place(grid, 7, 1, QStringLiteral("公司法人："), edtEnrol);
    placeMemo(grid, 8, QStringLiteral("备    注："), edtMem);
    grid->addWidget(chkFlag, 9, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(1, 180);
    grid->setColumnMinimumWidth(3, 180);

    arrange(grid);
    watchKeys();
    // The tab order follows the grid row by row, left field then right, and ends at the memo and
    // the stopped box.
    editing::tabOrder({edtCode, edtName, cbbType, cbbEmpName, edtLinkMan, edtPhone, edtHandPhone, edtFax, edtAddress,
                       edtPostcode, edtBank, edtAccount, edtRatecode, edtHomepage, edtEmail, edtEnrol, edtMem,
                       chkFlag});
}

void TfrmCltEdit::fieldFocused(QObject *field)
{
    auto *dm = data::dmData();
    // Each focus reloads the list, so types or salesmen added since the dialog opened show up;
    // with no data module nothing is refilled.
    if (dm && field == cbbType)
        editing::refill(cbbType, partnerTypeNames(*dm, m_kind));
    else if (dm && field == cbbEmpName)
        editing::refill(cbbEmpName, salesmanNames(*dm));
}

void TfrmCltEdit::clearFields()
{
    // Only line edits whose parent is the dialog itself are cleared; others, such as an editable
    // combo box's own edit, are reset by the calls below.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e->parentWidget() == this)
            e->clear();
    cbbType->setCurrentText(QString());
    cbbEmpName->setCurrentText(QString());
    edtMem->clear();
    chkFlag->setChecked(false);
}

CatalogueEditor::Loaded TfrmCltEdit::loadRecord(data::DataModule &dm, qint64 id)
{
    bool found = false;
    const PartnerRecord p = loadPartner(dm, id, &found);
    // An unknown id yields a default Loaded and leaves the fields untouched.
    if (!found)
        return {};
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
    // Reports success together with the record's id and code.
    return {true, p.id, p.code};
}

PartnerRecord TfrmCltEdit::fieldValues() const
{
    PartnerRecord p;
    // The id comes from the base editor and the kind from this dialog, since the fields hold
    // neither.
    p.id = editId();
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

SaveResult TfrmCltEdit::storeRecord(data::DataModule &dm, qint64 editId)
{
    // The values are read fresh from the fields and saved against the editId that the base passes.
    return savePartner(dm, fieldValues(), editId);
}

EditOutcome TfrmCltEdit::run(QWidget *parent, PartnerKind kind, EditMode mode, const QList<qint64> &ids, int current)
{
    // When nothingToEdit holds, a default EditOutcome is returned and no dialog opens.
    if (nothingToEdit(mode, ids))
        return {};
    TfrmCltEdit dlg(parent, kind, mode, ids, current);
    return execEditor(dlg);
}

EditOutcome TfrmCltEdit::runFromPicker(QWidget *parent, PartnerKind kind)
{
    // Add mode with no ids and current -1; the true flag marks the picker case.
    TfrmCltEdit dlg(parent, kind, EditMode::Add, {}, -1, true);
    return execEditor(dlg);
}

} // namespace velmora::ui
