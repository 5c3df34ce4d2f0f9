#pragma once
#include "CatalogueEditing.h"
#include "catalogue/Products.h"
#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QModelIndex;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace velmora::ui {

class DataGrid;

// The product edit dialog with its bill of materials. The line list stays in
// memory until "确定" hands the whole of it to the save; "取消" drops it.
class TFrmProductEdit : public QDialog
{
    Q_OBJECT
public:
    TFrmProductEdit(QWidget *parent, EditMode mode, const QList<qint64> &ids, int current,
                    const QString &categoryPath);

    static EditOutcome run(QWidget *parent, EditMode mode, const QList<qint64> &ids, int current,
                           const QString &categoryPath);

    EditOutcome outcome() const { return m_outcome; }
    EditMode mode() const { return m_mode; }
    int currentIndex() const { return m_current; }
    // The line list as the grid holds it now.
    QList<catalogue::BomLine> lines() const;

    bool save();
    void moveTo(int index);
    // "新增" of the line grid: the raw-material multi pick.
    void addLinesFromPicker();
    void appendLines(const QList<catalogue::BomLine> &lines);
    // "删除" of the line grid: the current line, after the question.
    void deleteCurrentLine();
    // Enter in the line grid.
    void lineEnter();
    DataGrid *lineGrid() const { return grdLines; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:

    void buildUi();
    void clearFields();
    void loadCurrent();
    catalogue::ProductRecord fieldValues() const;
    void updateTotal();
    void fillUnits();
    void pickCategory();
    void updateNavigator();
    QString ownerCode() const;

    void setLines(const QList<catalogue::BomLine> &lines);
    void setLineRow(int row, const catalogue::BomLine &line);
    catalogue::BomLine lineAt(int row) const;
    void lineChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void setupLineColumns();
    void moveToPosition(int row, int visualPosition);
    void commitLineEditor();

    EditMode m_mode;
    QList<qint64> m_ids;
    int m_current = -1;
    QString m_categoryPath;
    qint64 m_editId = 0;
    QString m_storedCode;
    EditOutcome m_outcome;
    bool m_filling = false;

    QLineEdit *edtCode = nullptr;
    QLineEdit *edtPYcode = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtType = nullptr;
    QToolButton *btnType = nullptr;
    QLineEdit *edtSpec = nullptr;
    QLineEdit *edtAddress = nullptr;
    QDoubleSpinBox *edtDeptUp = nullptr;
    QDoubleSpinBox *edtDeptDown = nullptr;
    QDoubleSpinBox *edtPrice1 = nullptr;
    QDoubleSpinBox *edtPrice2 = nullptr;
    QDoubleSpinBox *edtAmount = nullptr;
    QComboBox *cbbUnit = nullptr;
    QDoubleSpinBox *edtPrice = nullptr;
    QDoubleSpinBox *edtTotalPrice = nullptr;
    QPlainTextEdit *edtMemo = nullptr;
    QCheckBox *chkFlag = nullptr;
    DataGrid *grdLines = nullptr;
    QPushButton *btnAddLine = nullptr;
    QPushButton *btnDelLine = nullptr;
    QCheckBox *chkContinue = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    editing::Navigator m_nav;
};

} // namespace velmora::ui
