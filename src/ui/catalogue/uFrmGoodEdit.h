#pragma once
#include "CatalogueEditing.h"
#include "catalogue/Materials.h"
#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace velmora::ui {

// The raw-material edit dialog. Add: empty fields with "连续新增"; Edit: the
// row ids[current] with a record navigator over ids; View: as Edit, read-only.
class TFrmGoodEdit : public QDialog
{
    Q_OBJECT
public:
    TFrmGoodEdit(QWidget *parent, EditMode mode, const QList<qint64> &ids, int current,
                 const QString &categoryPath, bool fromPicker = false);

    static EditOutcome run(QWidget *parent, EditMode mode, const QList<qint64> &ids, int current,
                           const QString &categoryPath);
    // The picker's "新增原材料": a new material, no "连续新增", closes after a save.
    static EditOutcome runFromPicker(QWidget *parent, const QString &categoryPath);

    EditOutcome outcome() const { return m_outcome; }
    EditMode mode() const { return m_mode; }
    int currentIndex() const { return m_current; }

    // "确定": true when the material was stored.
    bool save();
    void moveTo(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildUi();
    void clearFields();
    void loadCurrent();
    catalogue::MaterialRecord fieldValues() const;
    void updateTotal();
    void fillUnits();
    void pickCategory();
    void updateNavigator();

    EditMode m_mode;
    bool m_fromPicker = false;
    QList<qint64> m_ids;
    int m_current = -1;
    QString m_categoryPath;
    qint64 m_editId = 0;
    QString m_oldCode;
    EditOutcome m_outcome;

    QLineEdit *edtCode = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtPYcode = nullptr;
    QLineEdit *edtType = nullptr;
    QToolButton *btnType = nullptr;
    QLineEdit *edtSpec = nullptr;
    QLineEdit *edtAddress = nullptr;
    QDoubleSpinBox *edtHdepot = nullptr;
    QDoubleSpinBox *edtDdepot = nullptr;
    QDoubleSpinBox *edtPrice1 = nullptr;
    QDoubleSpinBox *edtPrice2 = nullptr;
    QDoubleSpinBox *edtAmount = nullptr;
    QComboBox *cbbUnit = nullptr;
    QDoubleSpinBox *edtPrice = nullptr;
    QDoubleSpinBox *edtTotalPrice = nullptr;
    QPlainTextEdit *edtMemo = nullptr;
    QCheckBox *chkFlag = nullptr;
    QCheckBox *chkContinue = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    editing::Navigator m_nav;
};

} // namespace velmora::ui
