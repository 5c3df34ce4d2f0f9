/*
 * Declares the raw-material edit dialog as a CatalogueEditor subclass. One widget stands for each
 * MaterialRecord field, and a button sits beside the type field. The three protected overrides
 * clear the form, load a record into it and store it. fieldValues is the one place the widgets are
 * read back. m_categoryPath is the type a new record starts with.
 */
#pragma once
#include "CatalogueEditing.h"
#include "catalogue/Materials.h"
#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace velmora::ui {

// The raw-material edit dialog.
class TFrmGoodEdit : public CatalogueEditor
{
    Q_OBJECT
public:
    // fromPicker defaults to false. Only runFromPicker passes true.
    TFrmGoodEdit(QWidget *parent, EditMode mode, const QList<qint64> &ids, int current,
                 const QString &categoryPath, bool fromPicker = false);

    static EditOutcome run(QWidget *parent, EditMode mode, const QList<qint64> &ids, int current,
                           const QString &categoryPath);
    // The picker's "新增原材料": a new material, no "连续新增", closes after a save.
    static EditOutcome runFromPicker(QWidget *parent, const QString &categoryPath);

protected:
    void clearFields() override;
    Loaded loadRecord(data::DataModule &dm, qint64 id) override;
    catalogue::SaveResult storeRecord(data::DataModule &dm, qint64 editId) override;

private:
    void buildUi();
    catalogue::MaterialRecord fieldValues() const;

    // Category path from the caller, written into the type field whenever the form is cleared.
    QString m_categoryPath;

    QLineEdit *edtCode = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtPYcode = nullptr;
    QLineEdit *edtType = nullptr;
    // Filled in by categoryField in buildUi, together with edtType.
    QToolButton *btnType = nullptr;
    QLineEdit *edtSpec = nullptr;
    QLineEdit *edtAddress = nullptr;
    editing::FigureEdit *edtHdepot = nullptr;
    editing::FigureEdit *edtDdepot = nullptr;
    editing::FigureEdit *edtPrice1 = nullptr;
    editing::FigureEdit *edtPrice2 = nullptr;
    editing::FigureEdit *edtAmount = nullptr;
    QComboBox *cbbUnit = nullptr;
    editing::FigureEdit *edtPrice = nullptr;
    editing::FigureEdit *edtTotalPrice = nullptr;
    QPlainTextEdit *edtMemo = nullptr;
    QCheckBox *chkFlag = nullptr;
};

} // namespace velmora::ui
