#pragma once
#include "maintenance/ExcelImport.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace velmora::ui {

// Four-step wizard that loads catalogue rows from a workbook: the file, the
// worksheet, the mapping of fields to headings, and the editable preview.
class TfrmExcelImport : public QDialog
{
    Q_OBJECT
public:
    TfrmExcelImport(QWidget *parent, int action);

    int step() const { return m_step; }
    void next();
    void prior();
    // Bulk change and row delete of the preview's pop-up menu.
    void changeSelectedColumn();
    void deleteSelectedRows();

    void done(int result) override;

private:
    void perform();
    bool openWorkbook();
    void showSheet(int index);
    void loadMapping();
    void fillPreview();
    void finish();
    QList<maintenance::ImportMapping> mapping() const;
    maintenance::ImportPreview previewRows() const;
    QString samplePath() const;

    maintenance::ImportKind m_kind;
    int m_step = 0;
    maintenance::WorkbookRead m_book;
    QList<maintenance::ImportMapping> m_mapping;
    maintenance::ImportPreview m_preview;

    QStackedWidget *m_pages;
    QLineEdit *m_sample;
    QLineEdit *m_file;
    QComboBox *m_sheet;
    QTableWidget *m_sheetGrid;
    QTableWidget *m_mapGrid;
    QTableWidget *m_previewGrid;
    QMenu *m_previewMenu;
    QPushButton *m_prior;
    QPushButton *m_next;
};

} // namespace velmora::ui
