/*
 * Implements a catalogue-style list of production launches. It filters by search text, optional
 * from/to launch dates and a state list on the side, and adds state commands to the grid's context
 * menu. describe() wires the base window's query, add, edit, delete and report hooks. The query
 * and report hooks reach this window's widgets through a shared Extras, whose fill and period
 * callbacks the constructor sets once the base is built. Adding goes through the product/plan
 * picker, editing goes through TfrmProductTCedit, and state changes go through setLaunchState. A
 * command is enabled only when launchCommandEnabled allows it for the current row's F_TCflag.
 */
#include "ufrmProductTCgl.h"
#include "uDLGproductJHXZ.h"
#include "ufrmProductTCedit.h"
#include "bills/BillsDetail.h"
#include "catalogue/Materials.h"
#include "data/DataGrid.h"
#include "data/DataModule.h"
#include "data/DatePicker.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include "data/report/ReportFunctions.h"
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace velmora::ui {

using data::GridColumn;
using namespace production;

namespace {
// Builds the draft that Edit mode prefills: plan number, code, name, date, amount and memo. Type,
// spec and unit are not carried.
LaunchDraft launchOf(const data::RowSetModel &rows, int row)
{
    auto v = [&](const char *field) { return rows.value(row, QLatin1String(field)); };
    LaunchDraft d;
    d.number = v("F_JHcode").toString();
    d.code = v("F_code").toString();
    d.name = v("F_name").toString();
    d.date = bills::detail::dateOf(v("F_TCdate"));
    d.amount = v("F_TCamount").toDouble();
    d.memo = v("F_Memo1").toString();
    return d;
}
} // namespace

// The lambdas share extras with the window. While describe runs, fill and period are still empty,
// so each use checks them first.
CatalogueListDescription TfrmProductTCgl::describe(std::shared_ptr<Extras> extras)
{
    CatalogueListDescription d;
    d.className = QStringLiteral("TfrmProductTCgl");
    d.caption = QStringLiteral("产品投产管理");
    d.layoutName = QStringLiteral("ProductTCgl");
    d.exportTitle = QStringLiteral("货品投产统计列表");
    d.reports = {{QStringLiteral("frProductTCgl"), {}, {}}};
    d.searchFields = launchFieldItems();
    d.columns = {
        GridColumn::make(QStringLiteral("F_JHcode"), QStringLiteral("生产单号"), 100),
        GridColumn::make(QStringLiteral("F_code"), QStringLiteral("货号"), 80),
        GridColumn::make(QStringLiteral("F_name"), QStringLiteral("品名"), 120),
        GridColumn::make(QStringLiteral("F_type"), QStringLiteral("类型"), 100),
        GridColumn::make(QStringLiteral("F_spec"), QStringLiteral("规格"), 80),
        GridColumn::make(QStringLiteral("F_unit"), QStringLiteral("单位"), 50),
        GridColumn::make(QStringLiteral("F_TCdate"), QStringLiteral("投产日期"), 80),
        GridColumn::make(QStringLiteral("F_TCamount"), QStringLiteral("投产数量"), 80),
        GridColumn::make(QStringLiteral("F_WGamount"), QStringLiteral("完成数量"), 80),
        GridColumn::make(QStringLiteral("F_state"), QStringLiteral("状态"), 50),
        GridColumn::make(QStringLiteral("F_Memo1"), QStringLiteral("备注"), 150),
    };
    // F_ID is the code field, so lastCode and findCode both use the launch id written as a decimal
    // string.
    d.codeField = QStringLiteral("F_ID");
    d.searchOnOpen = true;
    d.searchOnStoppedToggle = false;
    d.query = [extras](data::Engine engine, const ListSearch &s) {
        LaunchSearch l;
        l.field = LaunchField(s.field);
        l.text = s.text;
        // Until the constructor sets fill, a search uses only the field and text, with no date or
        // state limit.
        if (extras->fill)
            extras->fill(l);
        return launchListQuery(engine, l);
    };
    d.edit = [](QWidget *parent, EditMode mode, const QList<qint64> &, int current, const QString &) {
        EditOutcome out;
        auto *list = qobject_cast<TfrmProductTCgl *>(parent);
        // The picker can write several launches in one run; each one marks the outcome changed,
        // makes its id the lastCode and refreshes the list at once. out is captured by reference,
        // which works because the picker is modal and returns before out goes out of scope.
        if (mode == EditMode::Add) {
            TDLGproductJHXZ::run(parent, [&out, list](qint64 id) {
                out.changed = true;
                out.lastCode = QString::number(id);
                if (list)
                    list->refresh();
            });
            return out;
        }
        // Launches are changed or not opened at all: there is no look-only form.
        if (!list || current < 0 || mode != EditMode::Edit)
            return out;
        const data::RowSetModel &rows = *list->rows();
        const qint64 id = rows.value(current, QStringLiteral("F_ID")).toLongLong();
        // A non-zero return means the change was written.
        if (TfrmProductTCedit::run(parent, TfrmProductTCedit::Mode::Edit, launchOf(rows, current), id)) {
            out.changed = true;
            out.lastCode = QString::number(id);
        }
        return out;
    };
    // The question names the launch and its launch date in yyyy-MM-dd form.
    d.deleteQuestion = [](const data::RowSetModel &rows, int row) {
        return launchDeleteQuestion(rows.value(row, QStringLiteral("F_name")).toString(),
                                    bills::detail::dateOf(rows.value(row, QStringLiteral("F_TCdate")))
                                        .toString(QStringLiteral("yyyy-MM-dd")));
    };
    d.deleteTitle = catalogue::kSystemPromptTitle;
    // Deletes by F_ID. A failure shows its message and returns false.
    d.deleteRow = [](const data::RowSetModel &rows, int row) {
        const ProductionResult r = deleteLaunch(*data::dmData(), rows.value(row, QStringLiteral("F_ID")).toLongLong());
        if (!r.ok)
            showMessage(r.message, r.kind);
        return r.ok;
    };
    // The report's period caption comes from the window's date boxes, or is an empty string if
    // period is not set.
    d.reportAnswers = [extras] {
        return QVariantMap{{report::kPeriodCaption, extras->period ? extras->period() : QString()}};
    };
    return d;
}

// Delegates with a fresh Extras, which the lambdas in describe() and this window then share.
TfrmProductTCgl::TfrmProductTCgl(QWidget *parent) : TfrmProductTCgl(parent, std::make_shared<Extras>()) {}

TfrmProductTCgl::TfrmProductTCgl(QWidget *parent, std::shared_ptr<Extras> extras)
    : CatalogueListWindow(describe(extras), parent), m_extras(std::move(extras))
{
    // The stopped filter does not apply to launches, and searchOnStoppedToggle is off. Each
    // keystroke in the search text searches again.
    includeStopped()->hide();
    connect(searchText(), &QLineEdit::textChanged, this, &TfrmProductTCgl::search);

    // Launch dates under the search bar; any change searches.
    auto *dates = new QWidget;
    auto *row = new QHBoxLayout(dates);
    row->setContentsMargins(6, 0, 6, 2);
    chkFrom = new QCheckBox(QStringLiteral("自"));
    chkFrom->setObjectName(QStringLiteral("chkFrom"));
    dtpFrom = makeDatePicker(this, QStringLiteral("dtpFrom"));
    const QDate today = QDate::currentDate();
    // From defaults to the first day of the current month and To to today. Both boxes start
    // unchecked, so dates limit nothing until one is ticked; changing a date still searches again.
    dtpFrom->setDate(QDate(today.year(), today.month(), 1));
    chkTo = new QCheckBox(QStringLiteral("至"));
    chkTo->setObjectName(QStringLiteral("chkTo"));
    dtpTo = makeDatePicker(this, QStringLiteral("dtpTo"));
    dtpTo->setDate(today);
    row->addWidget(new QLabel(QStringLiteral("投产日期：")));
    row->addWidget(chkFrom);
    row->addWidget(dtpFrom);
    row->addWidget(chkTo);
    row->addWidget(dtpTo);
    row->addStretch();
    for (QCheckBox *box : {chkFrom, chkTo})
        connect(box, &QCheckBox::toggled, this, &TfrmProductTCgl::search);
    for (QDateEdit *picker : {dtpFrom, dtpTo})
        connect(picker, &QDateEdit::dateChanged, this, &TfrmProductTCgl::search);
    // The date row is inserted at position 2 of the base's outer layout, and only when that layout
    // is a QVBoxLayout.
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->insertWidget(2, dates);

    lstState = new QListWidget;
    lstState->setObjectName(QStringLiteral("lstState"));
    // Row 0 is 全部, followed by kPending through kFinished in order. fill passes currentRow()-1, so
    // 全部 gives -1 and the first state row gives 0.
    lstState->addItem(QStringLiteral("全部"));
    for (int s = kPending; s <= kFinished; ++s)
        lstState->addItem(launchStateName(s));
    lstState->setCurrentRow(0);
    lstState->setMaximumWidth(120);
    connect(lstState, &QListWidget::itemClicked, this, &TfrmProductTCgl::search);
    setSidePanel(lstState);

    // 暂停 red, 完工 blue, both on the button face.
    auto state = std::make_shared<int>(-1);
    connect(rows(), &data::RowSetModel::loaded, this, [this, state] { *state = rows()->fieldIndex(QStringLiteral("F_TCflag")); });
    const QColor face = palette().color(QPalette::Button);
    rows()->setCellStyler([state, face](const data::RowSetModel &model, int row, int) {
        data::CellStyle style;
        const int s = *state >= 0 ? model.value(row, *state).toInt() : -1;
        if (s == kPaused || s == kFinished) {
            style.foreground = s == kPaused ? QColor(Qt::red) : QColor(Qt::blue);
            style.background = face;
        }
        return style;
    });

    // The menu holds the base's new/edit/delete actions where they exist, then the state commands,
    // then export.
    QList<QAction *> menu;
    for (const char *name : {"actNew", "actEdit", "actDel"})
        if (auto *a = findChild<QAction *>(QLatin1String(name)))
            menu << a;
    for (const LaunchCommandInfo &info : launchCommands()) {
        auto *a = new QAction(info.caption, this);
        a->setObjectName(QLatin1String(info.name));
        // State commands start disabled; currentRowChanged enables them row by row.
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, [this, c = info.command] { runCommand(c); });
        m_commands << a;
        menu << a;
    }
    if (auto *a = findChild<QAction *>(QStringLiteral("actExport")))
        menu << a;
    grid()->setContextActions(menu);

    // A date limit is sent only when its box is ticked; state follows the side list as described
    // above.
    m_extras->fill = [this](LaunchSearch &l) {
        l.from = chkFrom->isChecked() ? std::optional<QDate>(dtpFrom->date()) : std::nullopt;
        l.to = chkTo->isChecked() ? std::optional<QDate>(dtpTo->date()) : std::nullopt;
        l.state = lstState->currentRow() - 1;
    };
    m_extras->period = [this] {
        return report::PeriodCaption(chkFrom->isChecked(), dtpFrom->date(), chkTo->isChecked(), dtpTo->date());
    };
    start();
}

// m_commands is filled in launchCommands() order, so indexing by the enum value assumes that list
// follows the enum. value() gives null for an index out of range.
QAction *TfrmProductTCgl::stateCommand(LaunchCommand command) const
{
    return m_commands.value(int(command));
}

// With no valid row, every state command is disabled; otherwise each is enabled by
// launchCommandEnabled for the row's F_TCflag.
void TfrmProductTCgl::currentRowChanged(int row)
{
    const bool shown = row >= 0 && row < rows()->rowCount();
    const int state = shown ? rows()->value(row, QStringLiteral("F_TCflag")).toInt() : -1;
    for (const LaunchCommandInfo &info : launchCommands())
        stateCommand(info.command)->setEnabled(shown && launchCommandEnabled(info.command, state));
}

// The command runs only on a valid row and only if its action is enabled, and the user must answer
// OK. The new state is worked out from the row's current F_TCflag.
void TfrmProductTCgl::runCommand(LaunchCommand command)
{
    const int row = grid()->currentRow();
    if (row < 0 || row >= rows()->rowCount() || !stateCommand(command)->isEnabled())
        return;
    const LaunchCommandInfo &info = launchCommand(command);
    if (showMessage(info.question, MsgQuestion) != AnswerOk)
        return;
    const qint64 id = rows()->value(row, QStringLiteral("F_ID")).toLongLong();
    const ProductionResult r =
        setLaunchState(*data::dmData(), id, rows()->value(row, QStringLiteral("F_TCflag")).toInt(), command);
    // The list is refreshed even after a failure. The launch is then found again by id; if it is
    // gone, the cursor stays at the old row index, clamped to the last row (-1 when the list is
    // empty). Enablement is recomputed for whichever row ends up current.
    refresh();
    const int again = findCode(QString::number(id));
    grid()->moveToRow(again >= 0 ? again : qMin(row, rows()->rowCount() - 1));
    currentRowChanged(grid()->currentRow());
    showMessage(r.ok ? info.doneMessage : r.message, r.ok ? MsgInfo : r.kind);
}

} // namespace velmora::ui
