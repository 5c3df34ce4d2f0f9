#pragma once
#include "CatalogueEditing.h"
#include "catalogue/Products.h"
#include <QList>

class QCheckBox;
class QComboBox;
class QModelIndex;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace velmora::ui {

class LineGrid;

// The product edit dialog with its bill of materials. The line list stays in
// memory until "确定" hands the whole of it to the save; "取消" drops it.
class TFrmProductEdit : public CatalogueEditor
{
    Q_OBJECT
public:
    TFrmProductEdit(QWidget *parent, EditMode mode, const QList<qint64> &ids, int current,
                    const QString &categoryPath);

    static EditOutcome run(QWidget *parent, EditMode mode, const QList<qint64> &ids, int current,
                           const QString &categoryPath);

    // The line list as the grid holds it now.
    QList<catalogue::BomLine> lines() const;

    // "新增" of the line grid: the raw-material multi pick.
    void addLinesFromPicker();
    void appendLines(const QList<catalogue::BomLine> &lines);
    // "删除" of the line grid: the current line, after the question.
    void deleteCurrentLine();
    LineGrid *lineGrid() const { return grdLines; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;
    void clearFields() override;
    Loaded loadRecord(data::DataModule &dm, qint64 id) override;
    catalogue::SaveResult storeRecord(data::DataModule &dm, qint64 editId) override;
    void commitPending() override;
    FormSnapshot::Models entryModels() const override;

private:
    void buildUi();
    catalogue::ProductRecord fieldValues() const;
    QString ownerCode() const;

    void setLines(const QList<catalogue::BomLine> &lines);
    void setLineRow(int row, const catalogue::BomLine &line);
    catalogue::BomLine lineAt(int row) const;
    void setupLineColumns();
    // Enter in the line grid at a column position; true when dealt with.
    bool lineEnter(int row, int position);

    QString m_categoryPath;
    // Stored lines the user removed, deleted at the save.
    QList<qint64> m_removedLines;

    QLineEdit *edtCode = nullptr;
    QLineEdit *edtPYcode = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtType = nullptr;
    QToolButton *btnType = nullptr;
    QLineEdit *edtSpec = nullptr;
    QLineEdit *edtAddress = nullptr;
    editing::FigureEdit *edtDeptUp = nullptr;
    editing::FigureEdit *edtDeptDown = nullptr;
    editing::FigureEdit *edtPrice1 = nullptr;
    editing::FigureEdit *edtPrice2 = nullptr;
    editing::FigureEdit *edtAmount = nullptr;
    QComboBox *cbbUnit = nullptr;
    editing::FigureEdit *edtPrice = nullptr;
    editing::FigureEdit *edtTotalPrice = nullptr;
    QPlainTextEdit *edtMemo = nullptr;
    QCheckBox *chkFlag = nullptr;
    LineGrid *grdLines = nullptr;
    QPushButton *btnAddLine = nullptr;
    QPushButton *btnDelLine = nullptr;
};

} // namespace velmora::ui
