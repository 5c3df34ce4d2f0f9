/*
 * Shows a rendered report document page by page in a dialog, with a toolbar for printing, page
 * setup, PDF export, paging and zoom. The dialog owns the document and gives the page view its
 * address, so the view reads the dialog's own copy. Every page change, from buttons, keys or the
 * spin box, goes through setCurrentPage, which clamps the index and calls updateState to resync
 * the spin box, the count label and the paging buttons. Zoom changes go through setZoom, which
 * reads the zoom back from the view and matches it against the combo entries. One printer object
 * is made on first use and shared by printing and page setup.
 */
#include "uFrmReportPreview.h"
#include "ReportPageView.h"
#include "app/DialogSeam.h"
#include "data/Messages.h"
#include "data/report/ReportRenderer.h"
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {
// Fixed zoom levels in ascending order; zoomIn and zoomOut walk this list, and the combo box lists
// each one as a percentage, e.g. 0.75 shows as "75%".
const double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
}

// The toolbar is built first because addButton places buttons in m_bar's layout; the constructor
// ends with setZoom(1.0) and updateState so the combo box and paging buttons match the view from
// the start.
TFrmReportPreview::TFrmReportPreview(report::ReportDocument doc, const QString &title, QWidget *parent)
    : QDialog(parent), m_doc(std::move(doc)), m_title(title)
{
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(QStringLiteral("打印预览 - ") + title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1000, 720);

    m_bar = new QWidget(this);
    auto *bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(4, 2, 4, 2);
    connect(addButton(QStringLiteral("tbPrint"), QStringLiteral("打印"), QStringLiteral("打印报表 (Ctrl+P)")),
            &QToolButton::clicked, this, &TFrmReportPreview::print);
    connect(addButton(QStringLiteral("tbPageSetup"), QStringLiteral("页面设置"), QStringLiteral("打印机的纸张与边距")),
            &QToolButton::clicked, this, &TFrmReportPreview::pageSetup);
    connect(addButton(QStringLiteral("tbExportPdf"), QStringLiteral("导出PDF"), QStringLiteral("保存为PDF文件")),
            &QToolButton::clicked, this, &TFrmReportPreview::exportPdf);
    bar->addSpacing(12);
    connect(addButton(QStringLiteral("tbFirst"), QStringLiteral("首页"), QStringLiteral("第一页 (Home)")),
            &QToolButton::clicked, this, &TFrmReportPreview::firstPage);
    connect(addButton(QStringLiteral("tbPrior"), QStringLiteral("上页"), QStringLiteral("上一页 (PgUp)")),
            &QToolButton::clicked, this, &TFrmReportPreview::priorPage);
    m_pageBox = new QSpinBox(m_bar);
    m_pageBox->setObjectName(QStringLiteral("spnPage"));
    // The range is at least 1 to 1 even for a document with no pages, since 1 to 0 would be an
    // empty range.
    m_pageBox->setRange(1, qMax(1, m_doc.pageCount()));
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(m_bar);
    m_pageCount->setObjectName(QStringLiteral("lblPageCount"));
    bar->addWidget(m_pageCount);
    connect(addButton(QStringLiteral("tbNext"), QStringLiteral("下页"), QStringLiteral("下一页 (PgDn)")),
            &QToolButton::clicked, this, &TFrmReportPreview::nextPage);
    connect(addButton(QStringLiteral("tbLast"), QStringLiteral("末页"), QStringLiteral("最后一页 (End)")),
            &QToolButton::clicked, this, &TFrmReportPreview::lastPage);
    bar->addSpacing(12);
    connect(addButton(QStringLiteral("tbZoomOut"), QStringLiteral("缩小"), QStringLiteral("缩小 (-)")),
            &QToolButton::clicked, this, &TFrmReportPreview::zoomOut);
    m_zoomBox = new QComboBox(m_bar);
    m_zoomBox->setObjectName(QStringLiteral("cbbZoom"));
    for (double z : kZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(z * 100)), z);
    // Negative item data marks the two fit modes; zoomComboChosen tests for exactly -1.0 and -2.0
    // and computes the zoom from the viewport instead.
    m_zoomBox->addItem(QStringLiteral("页宽"), -1.0);
    m_zoomBox->addItem(QStringLiteral("整页"), -2.0);
    bar->addWidget(m_zoomBox);
    connect(addButton(QStringLiteral("tbZoomIn"), QStringLiteral("放大"), QStringLiteral("放大 (+)")),
            &QToolButton::clicked, this, &TFrmReportPreview::zoomIn);
    bar->addStretch();
    connect(addButton(QStringLiteral("tbClose"), QStringLiteral("关闭"), QStringLiteral("关闭预览 (Esc)")),
            &QToolButton::clicked, this, &QDialog::reject);

    m_view = new ReportPageView;
    m_view->setDocument(&m_doc);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPages"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);

    // Expression errors print as "#ERR: …" on the paper; listed here, the
    // template can be mended before anything is printed.
    auto *problemsTitle = new QLabel(QStringLiteral("报表模板中的表达式有错误（打印为 #ERR），请在报表设计中修改："), this);
    problemsTitle->setObjectName(QStringLiteral("lblProblems"));
    m_problems = new QListWidget(this);
    m_problems->setObjectName(QStringLiteral("lstProblems"));
    m_problems->addItems(m_doc.errors);
    m_problems->setMaximumHeight(90);
    // The list and its title are shown only when the document carries errors.
    problemsTitle->setVisible(!m_doc.errors.isEmpty());
    m_problems->setVisible(!m_doc.errors.isEmpty());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(problemsTitle);
    layout->addWidget(m_problems);

    // The spin box is 1-based and pages are 0-based, so entering 3 shows page index 2.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) { setCurrentPage(page - 1); });
    connect(m_zoomBox, &QComboBox::activated, this, &TFrmReportPreview::zoomComboChosen);
    setZoom(1.0);
    updateState();
}

TFrmReportPreview::~TFrmReportPreview() = default;

QToolButton *TFrmReportPreview::addButton(const QString &name, const QString &text, const QString &tip)
{
    auto *button = new QToolButton(m_bar);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // The object name set above is how updateState later finds the paging buttons.
    m_bar->layout()->addWidget(button);
    return button;
}

int TFrmReportPreview::currentPage() const { return m_view->page(); }

void TFrmReportPreview::setCurrentPage(int page)
{
    // With 5 pages, a request for 7 lands on 4 and -1 on 0; with no pages the upper bound is
    // qMax(0, -1) = 0, so lastPage's -1 still gives a valid index.
    page = qBound(0, page, qMax(0, m_doc.pageCount() - 1));
    m_view->setPage(page);
    // Each new page is shown from its top rather than at the previous scroll position.
    m_scroll->verticalScrollBar()->setValue(0);
    updateState();
}

double TFrmReportPreview::zoom() const { return m_view->zoom(); }

void TFrmReportPreview::setZoom(double zoom)
{
    m_view->setZoom(zoom);
    // Looks up the zoom the view actually holds after setZoom, not the requested one; a fitted
    // value like 1.096 matches no entry and gives index -1.
    const int index = m_zoomBox->findData(m_view->zoom());
    m_zoomBox->setCurrentIndex(index);
    if (index < 0)
        m_zoomBox->setEditText(QStringLiteral("%1%").arg(qRound(m_view->zoom() * 100)));
}

void TFrmReportPreview::zoomComboChosen(int index)
{
    const double z = m_zoomBox->itemData(index).toDouble();
    if (z == -1.0)
        fitWidth();
    else if (z == -2.0)
        fitPage();
    else
        setZoom(z);
}

void TFrmReportPreview::firstPage() { setCurrentPage(0); }
void TFrmReportPreview::priorPage() { setCurrentPage(currentPage() - 1); }
void TFrmReportPreview::nextPage() { setCurrentPage(currentPage() + 1); }
void TFrmReportPreview::lastPage() { setCurrentPage(m_doc.pageCount() - 1); }

void TFrmReportPreview::zoomIn()
{
    for (double z : kZoomSteps) {
        // The 0.001 tolerance keeps a zoom equal to a step from counting as below it: at 1.0 this
        // picks 1.25, and after a fit to 0.83 it picks 1.0. At 4.0 no step is larger and nothing
        // changes.
        if (z > zoom() + 0.001) {
            setZoom(z);
            return;
        }
    }
}

void TFrmReportPreview::zoomOut()
{
    for (int i = int(std::size(kZoomSteps)) - 1; i >= 0; --i) {
        // Mirror of zoomIn, walking from the largest step down; at 0.25 or below the zoom stays as
        // it is.
        if (kZoomSteps[i] < zoom() - 0.001) {
            setZoom(kZoomSteps[i]);
            return;
        }
    }
}

void TFrmReportPreview::fitWidth()
{
    // 30 pixels of the viewport are left as margin; a 900-pixel viewport and 794-pixel paper give
    // 870 / 794 ≈ 1.096.
    const double available = m_scroll->viewport()->width() - 30;
    setZoom(available / m_view->paperPixels().width());
}

void TFrmReportPreview::fitPage()
{
    const QSizeF paper = m_view->paperPixels();
    const double w = (m_scroll->viewport()->width() - 30) / paper.width();
    const double h = (m_scroll->viewport()->height() - 30) / paper.height();
    // The smaller ratio is taken so the whole page fits in both directions.
    setZoom(qMin(w, h));
}

void TFrmReportPreview::updateState()
{
    // The count is at least 1, matching the spin box range, so an empty document reads "/ 1 页"
    // with all paging buttons disabled.
    const int count = qMax(1, m_doc.pageCount());
    const int page = currentPage() + 1;
    {
        // Blocking signals keeps this value change from re-entering setCurrentPage, which would
        // call updateState again.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setValue(page);
    }
    m_pageCount->setText(QStringLiteral("/ %1 页").arg(count));
    findChild<QToolButton *>(QStringLiteral("tbFirst"))->setEnabled(page > 1);
    findChild<QToolButton *>(QStringLiteral("tbPrior"))->setEnabled(page > 1);
    findChild<QToolButton *>(QStringLiteral("tbNext"))->setEnabled(page < count);
    findChild<QToolButton *>(QStringLiteral("tbLast"))->setEnabled(page < count);
}

QPrinter *TFrmReportPreview::printer()
{
    if (!m_printer) {
        // Created once and kept, so choices made in page setup carry over to later print calls.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setDocName(m_title);
        // Page dimensions divided by 10 give millimetres, e.g. width 2100 becomes 210 mm;
        // FuzzyMatch lets a size close to a standard paper take that standard size.
        const QPageSize size(QSizeF(m_doc.page.width / 10.0, m_doc.page.height / 10.0), QPageSize::Millimeter,
                             QString(), QPageSize::FuzzyMatch);
        m_printer->setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        // Zero margins with full-page mode let the rendered page span the whole sheet.
        m_printer->setFullPage(true);
    }
    return m_printer.get();
}

void TFrmReportPreview::print()
{
    QPrinter *p = printer();
    QPrintDialog dialog(p, this);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    // The dialog's page numbers are 1-based, like the spin box.
    dialog.setMinMax(1, qMax(1, m_doc.pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (execDialog(&dialog) != QDialog::Accepted)
        return;
    // Both stay 0 unless a page range or the current page was chosen; the current page is
    // converted to 1-based to match the dialog's range.
    int from = 0;
    int to = 0;
    if (p->printRange() == QPrinter::PageRange) {
        from = p->fromPage();
        to = p->toPage();
    } else if (p->printRange() == QPrinter::CurrentPage) {
        from = to = currentPage() + 1;
    }
    if (!report::printDocument(p, m_doc, from, to))
        showMessage(QStringLiteral("打印失败，请检查打印机设置！"), MsgError);
}

void TFrmReportPreview::pageSetup()
{
    QPageSetupDialog dialog(printer(), this);
    dialog.setObjectName(QStringLiteral("dlgPageSetup"));
    execDialog(&dialog);
}

void TFrmReportPreview::exportPdf()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Proposes a file named after the title in the user's documents folder; setDefaultSuffix adds
    // ".pdf" when the typed name lacks one.
    QFileDialog dialog(this, QStringLiteral("导出PDF"), QDir(folder).filePath(m_title + QStringLiteral(".pdf")),
                       QStringLiteral("PDF 文件 (*.pdf)"));
    dialog.setObjectName(QStringLiteral("dlgExportPdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (execDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    exportToPdf(dialog.selectedFiles().first());
}

bool TFrmReportPreview::exportToPdf(const QString &path)
{
    QString error;
    // Returns true on success; otherwise shows the error text filled in by report::exportPdf and
    // returns false.
    if (report::exportPdf(m_doc, path, m_title, &error))
        return true;
    showMessage(error, MsgError);
    return false;
}

void TFrmReportPreview::keyPressEvent(QKeyEvent *event)
{
    // Checked before the key switch so the platform print shortcut, Ctrl+P per the tooltip, is
    // handled first.
    if (event->matches(QKeySequence::Print)) {
        print();
        return;
    }
    switch (event->key()) {
    case Qt::Key_PageUp:
        priorPage();
        return;
    case Qt::Key_PageDown:
        nextPage();
        return;
    case Qt::Key_Home:
        firstPage();
        return;
    case Qt::Key_End:
        lastPage();
        return;
    case Qt::Key_Plus:
    // Equal is taken alongside Plus so zooming in works without Shift on keyboards where + shares
    // the = key.
    case Qt::Key_Equal:
        zoomIn();
        return;
    case Qt::Key_Minus:
        zoomOut();
        return;
    default:
        // Other keys, Esc among them, go to QDialog, whose default handling rejects and closes the
        // preview on Esc.
        QDialog::keyPressEvent(event);
    }
}

} // namespace velmora::ui
