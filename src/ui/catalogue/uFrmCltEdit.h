/*
 * Declares the client or supplier edit dialog as a CatalogueEditor subclass. Its overrides clear,
 * load and store a PartnerRecord and refill combo lists on focus, and static run and runFromPicker
 * open it. The kind given at construction is kept in m_kind and picks the captions, the combo
 * contents and what is saved.
 */
#pragma once
#include "CatalogueEditing.h"
#include "catalogue/Partners.h"
#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace velmora::ui {

// The client or supplier edit dialog, for the kind of its caller.
class TfrmCltEdit : public CatalogueEditor
{
    Q_OBJECT
public:
    // fromPicker defaults to false; of the shown callers, only runFromPicker passes true.
    TfrmCltEdit(QWidget *parent, catalogue::PartnerKind kind, EditMode mode, const QList<qint64> &ids,
                int current, bool fromPicker = false);

    static EditOutcome run(QWidget *parent, catalogue::PartnerKind kind, EditMode mode,
                           const QList<qint64> &ids, int current);
    // The picker's "新增单位": a new partner, no "连续新增", closes after a save.
    static EditOutcome runFromPicker(QWidget *parent, catalogue::PartnerKind kind);

protected:
    void clearFields() override;
    Loaded loadRecord(data::DataModule &dm, qint64 id) override;
    catalogue::SaveResult storeRecord(data::DataModule &dm, qint64 editId) override;
    void fieldFocused(QObject *field) override;

private:
    void buildUi();
    catalogue::PartnerRecord fieldValues() const;

    // Set at construction; read when refilling lists and building a record.
    catalogue::PartnerKind m_kind;

    QLineEdit *edtCode = nullptr;
    QLineEdit *edtName = nullptr;
    QComboBox *cbbType = nullptr;
    QComboBox *cbbEmpName = nullptr;
    QLineEdit *edtLinkMan = nullptr;
    QLineEdit *edtPhone = nullptr;
    QLineEdit *edtHandPhone = nullptr;
    QLineEdit *edtFax = nullptr;
    QLineEdit *edtAddress = nullptr;
    QLineEdit *edtPostcode = nullptr;
    QLineEdit *edtBank = nullptr;
    QLineEdit *edtAccount = nullptr;
    QLineEdit *edtRatecode = nullptr;
    QLineEdit *edtHomepage = nullptr;
    QLineEdit *edtEmail = nullptr;
    QLineEdit *edtEnrol = nullptr;
    QPlainTextEdit *edtMem = nullptr;
    QCheckBox *chkFlag = nullptr;
};

} // namespace velmora::ui
