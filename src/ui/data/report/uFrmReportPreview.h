/*
 * Declares the preview dialog for a prepared report. It keeps its own copy of the report document
 * and offers paging, zoom, printing and PDF export both as plain methods and as slots for its
 * toolbar. The Qt widget classes are only forward-declared, so code that includes this header does
 * not pull in their headers.
 */
#pragma once
#include "data/report/ReportLayout.h"
#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace velmora::ui {

class ReportPageView;

// The preview of a prepared report: pages, zoom, print, PDF export.
class TFrmReportPreview : public QDialog
{
    Q_OBJECT

public:
    // The document is taken by value and kept in m_doc, which document() hands out by const
    // reference for as long as the dialog lives.
    TFrmReportPreview(report::ReportDocument doc, const QString &title, QWidget *parent = nullptr);
    ~TFrmReportPreview() override;

    const report::ReportDocument &document() const { return m_doc; }
    int currentPage() const; // 0-based
    void setCurrentPage(int page);
    double zoom() const;
    void setZoom(double zoom);
    // The printer printing goes to; page set-up changes it.
    QPrinter *printer();

    bool exportToPdf(const QString &path);

public slots:
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();
    void print();
    void pageSetup();
    void exportPdf();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QToolButton *addButton(const QString &name, const QString &text, const QString &tip);
    void updateState();
    void zoomComboChosen(int index);

    report::ReportDocument m_doc;
    QString m_title;
    // The dialog owns its printer through this pointer, so the printer and any page set-up applied
    // to it are destroyed with the dialog.
    std::unique_ptr<QPrinter> m_printer;
    // Child widgets stay null until the dialog builds them.
    ReportPageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCount = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QWidget *m_bar = nullptr;
    QListWidget *m_problems = nullptr;
};

} // namespace velmora::ui
