#include "StatisticsWindow.h"
#include "app/ChildWindowClose.h"
#include "ResultCommands.h"
#include "app/ToolbarEntries.h"
#include "catalogue/CatalogueListWindow.h"
#include "catalogue/CategoryTree.h"
#include "catalogue/CodeLists.h"
#include "catalogue/Partners.h"
#include "catalogue/uDLGproductXZ.h"
#include "catalogue/uDlgCltXz.h"
#include "catalogue/uDlgGoodXz.h"
#include "catalogue/uFrmTreeCodeMan.h"
#include "data/DataGrid.h"
#include "data/DataModule.h"
#include "data/DatePicker.h"
#include "data/GridOperations.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include "data/report/ReportActions.h"
#include "data/report/ReportFunctions.h"
#include "statistics/StatisticsRunner.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace velmora::ui {

using statistics::Filter;
using statistics::FilterKind;

namespace {

using W = StatisticsWindow;

QList<ToolEntry<W>> toolbarOf(const statistics::StatisticsDescription &d)
{
    QList<ToolEntry<W>> entries = {
        {"tbQuery", QStringLiteral("查询"), QStyle::SP_BrowserReload, &W::runQuery, QKeySequence(Qt::CTRL | Qt::Key_Q),
         true},
        {"tbFirst", QStringLiteral("首项"), QStyle::SP_MediaSkipBackward, &W::firstRow, QKeySequence(Qt::Key_Home)},
        {"tbPrior", QStringLiteral("前项"), QStyle::SP_MediaSeekBackward, &W::priorRow, QKeySequence(Qt::Key_PageUp)},
        {"tbNext", QStringLiteral("后项"), QStyle::SP_MediaSeekForward, &W::nextRow, QKeySequence(Qt::Key_PageDown)},
        {"tbLast", QStringLiteral("末项"), QStyle::SP_MediaSkipForward, &W::lastRow, QKeySequence(Qt::Key_End), true},
        {"tbPrint", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, &W::printResult},
        {"tbSet", QStringLiteral("设置"), QStyle::SP_FileDialogInfoView, &W::designReport},
    };
    if (!d.exportTitle.isEmpty())
        entries.append({"tbExport", d.exportCaption, QStyle::SP_DialogSaveButton, &W::exportResult, {}, true});
    entries.append({"tbClose", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, &W::closeWindow,
                    QKeySequence(Qt::Key_Escape)});
    return entries;
}

bool hasPicker(FilterKind kind)
{
    switch (kind) {
    case FilterKind::Supplier:
    case FilterKind::Client:
    case FilterKind::MaterialCode:
    case FilterKind::ProductCode:
    case FilterKind::MaterialCategory:
    case FilterKind::ProductCategory:
        return true;
    default:
        return false;
    }
}

const QString kStaffKind = QStringLiteral("empname");
const QString kDepotKind = QStringLiteral("depot");

} // namespace

StatisticsWindow::StatisticsWindow(const statistics::StatisticsDescription &description, QWidget *parent)
    : QWidget(parent), m_desc(description)
{
    setObjectName(m_desc.className);
    setWindowTitle(m_desc.caption);

    m_grid = new DataGrid;
    m_grid->setObjectName(QStringLiteral("dbgResult"));
    m_grid->setReadOnly(true);
    m_grid->setTitleSort(!m_desc.sortable                ? DataGrid::TitleSort::Off
                         : m_desc.firstClickAscending ? DataGrid::TitleSort::AscendingFirst
                                                      : DataGrid::TitleSort::DescendingFirst);
    m_grid->setColumns(m_desc.columns);
    LoadGridLayout(m_grid, m_desc.layoutName);
    if (m_desc.formatKind > 0)
        ApplyNumberFormats(m_grid, m_desc.formatKind);
    showFooterWhenUsed(m_grid);
    connect(m_grid->view(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && rows()->rowCount() > 0)
            rowActivated(index.row());
    });
    connect(m_grid, &DataGrid::currentRowChanged, this, [this] { updateNavigation(); });
    styleRows();

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("pbRun"));
    m_progress->setMaximum(qMax(1, m_desc.progressSteps));
    m_progress->hide();

    m_status = new QStatusBar;
    m_status->setObjectName(QStringLiteral("stbStatus"));
    m_status->setSizeGripEnabled(false);
    auto *caption = new QLabel(m_desc.caption);
    m_operator = new QLabel;
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("lblCount"));
    auto *banner = new QLabel(data::sAppTitle + QStringLiteral("  "));
    banner->setObjectName(QStringLiteral("lblBanner"));
    banner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setMinimumWidth(160);
    m_operator->setMinimumWidth(120);
    m_count->setMinimumWidth(120);
    m_status->addWidget(caption);
    m_status->addWidget(m_operator);
    m_status->addWidget(m_count);
    m_status->addWidget(banner, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(buildToolbar());
    layout->addWidget(buildFilters());
    if (!m_desc.groupings.isEmpty())
        layout->addWidget(buildGrouping());
    layout->addWidget(m_progress);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_status);

    const data::LoginState &login = data::dmData()->login;
    m_operator->setText(QStringLiteral("操作员：") + login.sOperName);
    if (QAction *set = m_actions.value(QStringLiteral("tbSet")); set && m_desc.designNeedsRight)
        set->setVisible(login.bSet || login.isSuperUser());
    setResultButtons(false);
    applyGroupingTitle();
    resize(900, 600);
}

data::RowSetModel *StatisticsWindow::rows() const
{
    return m_grid->rowSet();
}

QWidget *StatisticsWindow::buildToolbar()
{
    auto *host = new QWidget;
    m_actions = ui::buildToolbar(this, host, toolbarOf(m_desc));
    for (QToolButton *b : host->findChildren<QToolButton *>())
        b->setMinimumWidth(52);
    return host;
}

QWidget *StatisticsWindow::buildFilters()
{
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("pnlFilters"));
    auto *grid = new QGridLayout(host);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    int row = 0;
    int col = 0;
    const auto place = [&](QWidget *label, QWidget *box, int span = 1) {
        if (col + span > 4) {
            ++row;
            col = 0;
        }
        if (label)
            grid->addWidget(label, row, col * 2);
        grid->addWidget(box, row, col * 2 + 1, 1, span * 2 - 1);
        col += span;
    };
    if (m_desc.hasDates()) {
        m_fromOn = new QCheckBox(QStringLiteral("自"));
        m_fromOn->setObjectName(QStringLiteral("chkFrom"));
        m_toOn = new QCheckBox(QStringLiteral("至"));
        m_toOn->setObjectName(QStringLiteral("chkTo"));
        m_from = makeDatePicker(host, QStringLiteral("dtpFrom"));
        m_to = makeDatePicker(host, QStringLiteral("dtpTo"));
        const QDate today = QDate::currentDate();
        m_from->setDate(QDate(today.year(), today.month(), 1));
        m_to->setDate(today);
        auto *dates = new QWidget;
        auto *line = new QHBoxLayout(dates);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(m_fromOn);
        line->addWidget(m_from);
        line->addWidget(m_toOn);
        line->addWidget(m_to);
        line->addStretch();
        place(new QLabel(m_desc.dateCaption), dates, 2);
    }
    for (const Filter &f : m_desc.filters) {
        if (f.kind == FilterKind::FromDate || f.kind == FilterKind::ToDate)
            continue;
        QWidget *box = buildFilterBox(f);
        const bool wide = f.kind == FilterKind::Choice;
        place(f.caption.isEmpty() ? nullptr : new QLabel(f.caption), box, wide ? 2 : 1);
    }
    for (int c = 1; c < 8; c += 2)
        grid->setColumnStretch(c, 1);
    return host;
}

QWidget *StatisticsWindow::buildFilterBox(const Filter &f)
{
    QWidget *result = nullptr;
    switch (f.kind) {
    case FilterKind::Staff:
    case FilterKind::Department: {
        auto *combo = new QComboBox;
        combo->setEditable(true);
        combo->installEventFilter(this);
        result = combo;
        break;
    }
    case FilterKind::SubType: {
        auto *combo = new QComboBox;
        combo->addItems(f.items);
        combo->setCurrentIndex(-1);
        combo->installEventFilter(this);
        result = combo;
        break;
    }
    case FilterKind::Choice: {
        auto *host = new QWidget;
        auto *line = new QHBoxLayout(host);
        line->setContentsMargins(0, 0, 0, 0);
        auto *group = new QButtonGroup(host);
        for (int i = 0; i < f.choices.size(); ++i) {
            auto *b = new QRadioButton(f.choices[i].caption);
            b->setObjectName(f.key + QString::number(i));
            group->addButton(b, i);
            line->addWidget(b);
        }
        line->addStretch();
        if (QAbstractButton *first = group->button(0))
            first->setChecked(true);
        m_choiceGroups.insert(f.key, group);
        result = host;
        break;
    }
    case FilterKind::Check: {
        auto *box = new QCheckBox(f.caption);
        result = box;
        break;
    }
    default: {
        auto *edit = new QLineEdit;
        edit->installEventFilter(this);
        if (!hasPicker(f.kind)) {
            result = edit;
            break;
        }
        auto *host = new QWidget;
        auto *line = new QHBoxLayout(host);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        edit->setObjectName(f.key);
        auto *button = new QToolButton;
        button->setObjectName(f.key + QStringLiteral("Btn"));
        button->setText(QStringLiteral("…"));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, f, edit] { pick(f, edit); });
        line->addWidget(edit, 1);
        line->addWidget(button);
        m_boxes.insert(f.key, edit);
        return host;
    }
    }
    result->setObjectName(f.key);
    m_boxes.insert(f.key, result);
    return result;
}

QWidget *StatisticsWindow::buildGrouping()
{
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("rgGroup"));
    auto *line = new QHBoxLayout(host);
    line->setContentsMargins(6, 0, 6, 0);
    m_grouping = new QButtonGroup(host);
    for (int i = 0; i < m_desc.groupings.size(); ++i) {
        auto *b = new QRadioButton(m_desc.groupings[i].caption);
        b->setObjectName(QStringLiteral("rbGroup%1").arg(i));
        m_grouping->addButton(b, i);
        line->addWidget(b);
    }
    line->addStretch();
    m_grouping->button(0)->setChecked(true);
    connect(m_grouping, &QButtonGroup::idClicked, this, [this] {
        // Another grouping makes the shown figures wrong: close them.
        rows()->clearRows();
        m_hasResult = false;
        setResultButtons(false);
        applyGroupingTitle();
    });
    return host;
}

int StatisticsWindow::grouping() const
{
    return m_grouping ? qMax(0, m_grouping->checkedId()) : 0;
}

void StatisticsWindow::setGrouping(int index)
{
    if (!m_grouping || !m_grouping->button(index))
        return;
    m_grouping->button(index)->click();
}

void StatisticsWindow::applyGroupingTitle()
{
    if (m_desc.groupings.isEmpty())
        return;
    const int c = rows()->columnOfField(QStringLiteral("F_OLDcode"));
    if (c < 0)
        return;
    data::GridColumn column = rows()->column(c);
    column.caption = m_desc.groupings.value(grouping()).caption;
    rows()->updateColumn(c, column);
}

statistics::FilterValues StatisticsWindow::filterValues() const
{
    statistics::FilterValues v;
    if (m_fromOn && m_fromOn->isChecked())
        v.from = m_from->date();
    if (m_toOn && m_toOn->isChecked())
        v.to = m_to->date();
    for (const Filter &f : m_desc.filters) {
        QWidget *box = m_boxes.value(f.key);
        if (auto *edit = qobject_cast<QLineEdit *>(box))
            v.texts.insert(f.key, edit->text());
        else if (auto *combo = qobject_cast<QComboBox *>(box))
            v.texts.insert(f.key, combo->currentText());
        else if (auto *check = qobject_cast<QCheckBox *>(box))
            v.checks.insert(f.key, check->isChecked());
        else if (QButtonGroup *group = m_choiceGroups.value(f.key))
            v.choices.insert(f.key, qMax(0, group->checkedId()));
    }
    v.grouping = grouping();
    return v;
}

QVariantMap StatisticsWindow::reportAnswers() const
{
    QVariantMap answers;
    if (m_desc.hasDates())
        answers.insert(report::kPeriodCaption,
                       report::PeriodCaption(m_fromOn->isChecked(), m_from->date(), m_toOn->isChecked(), m_to->date(),
                                             m_desc.periodTitle));
    if (!m_desc.groupings.isEmpty())
        answers.insert(QStringLiteral("memoCaption"), m_desc.groupings.value(grouping()).caption);
    return answers;
}

void StatisticsWindow::runQuery()
{
    setResultButtons(true);
    data::DataModule &dm = *data::dmData();
    statistics::RunOptions options;
    if (m_desc.progressSteps > 0) {
        m_progress->setValue(0);
        m_progress->show();
        options.progress = [this](int done, int total) {
            m_progress->setValue(done * m_progress->maximum() / qMax(1, total));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    }
    const statistics::RunResult r = statistics::runStatistic(dm, m_desc, filterValues(), *rows(), options);
    m_progress->hide();
    m_hasResult = r.ok;
    m_count->setText(QStringLiteral("记录数/%1").arg(rows()->rowCount()));
    if (!r.ok)
        showMessage(r.message, r.kind);
    m_grid->first();
    updateNavigation();
}

void StatisticsWindow::setResultButtons(bool enabled)
{
    enableResultCommands(m_actions, enabled);
}

void StatisticsWindow::updateNavigation()
{
    updateNavigationCommands(m_actions, *m_grid, rows()->rowCount());
}

void StatisticsWindow::firstRow() { m_grid->first(); updateNavigation(); }
void StatisticsWindow::priorRow() { m_grid->prior(); updateNavigation(); }
void StatisticsWindow::nextRow() { m_grid->next(); updateNavigation(); }
void StatisticsWindow::lastRow() { m_grid->last(); updateNavigation(); }

void StatisticsWindow::printResult()
{
    if (rows()->rowCount() == 0)
        return;
    PreviewListReport(m_desc.reportTemplate, report::ReportDataSet::fromRowSet(*rows(), qMax(0, m_grid->currentRow())),
                      reportAnswers(), this);
}

void StatisticsWindow::designReport()
{
    DesignListReport(m_desc.reportTemplate, report::ReportDataSet::fromRowSet(*rows(), qMax(0, m_grid->currentRow())),
                     reportAnswers(), this);
}

void StatisticsWindow::exportResult()
{
    ExportGridToExcel(m_grid, m_desc.exportTitle, true);
}

void StatisticsWindow::closeWindow()
{
    closeChildWindow(this);
}

void StatisticsWindow::rowActivated(int row)
{
    if (m_desc.family != statistics::Family::BillQuery)
        return;
    const QVariant day = rows()->value(row, QStringLiteral("F_date"));
    openBillModal(rows()->value(row, QStringLiteral("F_flag")).toInt(),
                  day.typeId() == QMetaType::QDate ? day.toDate()
                                                   : QDate::fromString(day.toString().left(10), Qt::ISODate),
                  rows()->value(row, QStringLiteral("F_code")).toString());
}

void StatisticsWindow::pick(const Filter &f, QLineEdit *edit)
{
    QString chosen;
    switch (f.kind) {
    case FilterKind::Supplier:
        chosen = PickPartnerName(this, catalogue::PartnerKind::Supplier, edit->text());
        break;
    case FilterKind::Client:
        chosen = PickPartnerName(this, catalogue::PartnerKind::Client, edit->text());
        break;
    case FilterKind::MaterialCode:
        chosen = PickMaterialCode(this, edit->text());
        break;
    case FilterKind::ProductCode:
        chosen = PickProductCode(this, edit->text());
        break;
    case FilterKind::MaterialCategory:
        chosen = TFrmTreeCodeMan::PickCategory(this, catalogue::CategoryKind::Goods, edit->text());
        break;
    case FilterKind::ProductCategory:
        chosen = TFrmTreeCodeMan::PickCategory(this, catalogue::CategoryKind::Products, edit->text());
        break;
    default:
        return;
    }
    edit->setText(chosen);
}

void StatisticsWindow::refillSubType(const Filter &f, QComboBox *box)
{
    QButtonGroup *direction = m_choiceGroups.value(f.refillFrom);
    const QString kind = direction ? f.refillKinds.value(direction->checkedId()) : QString();
    if (kind.isEmpty())
        return;
    box->clear();
    box->addItems(catalogue::codeListItems(*data::dmData(), kind));
    box->setCurrentIndex(-1);
}

void StatisticsWindow::showEvent(QShowEvent *event)
{
    if (!m_staffFilled) {
        m_staffFilled = true;
        for (const Filter &f : m_desc.filters)
            if (f.kind == FilterKind::Staff)
                if (auto *combo = qobject_cast<QComboBox *>(m_boxes.value(f.key))) {
                    const QString typed = combo->currentText();
                    combo->addItems(catalogue::codeListItems(*data::dmData(), kStaffKind));
                    combo->setCurrentText(typed);
                }
    }
    QWidget::showEvent(event);
}

bool StatisticsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        for (const Filter &f : m_desc.filters) {
            auto *combo = qobject_cast<QComboBox *>(m_boxes.value(f.key));
            if (combo != watched)
                continue;
            if (f.kind == FilterKind::Department) {
                const QString typed = combo->currentText();
                combo->clear();
                combo->addItems(catalogue::codeListItems(*data::dmData(), kDepotKind));
                combo->setCurrentText(typed);
            } else if (f.kind == FilterKind::SubType) {
                refillSubType(f, combo);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StatisticsWindow::styleRows()
{
    if (m_desc.redBelowZeroField.isEmpty())
        return;
    const QColor face = palette().color(QPalette::Button);
    const QString field = m_desc.redBelowZeroField;
    rows()->setCellStyler([face, field](const data::RowSetModel &model, int row, int) {
        data::CellStyle style;
        double value = 0;
        if (data::numericValue(model.value(row, field), &value) && std::lround(value) < 0) {
            style.foreground = Qt::red;
            style.background = face;
        }
        return style;
    });
}

} // namespace velmora::ui
