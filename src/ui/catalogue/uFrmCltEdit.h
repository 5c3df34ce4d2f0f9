#pragma once
#include "CatalogueEditing.h"
#include "catalogue/Partners.h"
#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace velmora::ui {

// The client or supplier edit dialog, for the kind of its caller.
class TfrmCltEdit : public QDialog
{
    Q_OBJECT
public:
    TfrmCltEdit(QWidget *parent, catalogue::PartnerKind kind, EditMode mode, const QList<qint64> &ids,
                int current, bool fromPicker = false);

    static EditOutcome run(QWidget *parent, catalogue::PartnerKind kind, EditMode mode,
                           const QList<qint64> &ids, int current);
    // The picker's "新增单位": a new partner, no "连续新增", closes after a save.
    static EditOutcome runFromPicker(QWidget *parent, catalogue::PartnerKind kind);

    EditOutcome outcome() const { return m_outcome; }
    int currentIndex() const { return m_current; }

    bool save();
    void moveTo(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildUi();
    void clearFields();
    void loadCurrent();
    catalogue::PartnerRecord fieldValues() const;
    void updateNavigator();

    catalogue::PartnerKind m_kind;
    EditMode m_mode;
    bool m_fromPicker = false;
    QList<qint64> m_ids;
    int m_current = -1;
    qint64 m_editId = 0;
    EditOutcome m_outcome;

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
    QCheckBox *chkContinue = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    editing::Navigator m_nav;
};

} // namespace velmora::ui
