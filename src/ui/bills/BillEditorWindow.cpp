/*
 * Runs a bill editor window over one day's bills. m_day holds the bills, m_current indexes the
 * shown one, and m_mode switches between browsing and editing. The first show applies rights and
 * loads the day. reloadDay then calls showCurrent, which either shows a blank bill or fills the
 * header widgets and reloads the lines for that bill. setMode enables the toolbar actions from the
 * login rights, and setNavigation refines the four move actions while browsing. Saving builds a
 * draft from the widgets and grid, hands it to the description's store, then reloads the day and
 * moves back to the saved bill.
 */
#include "BillEditorWindow.h"
#include "app/ChildWindowClose.h"
#include "data/DataModule.h"
#include "data/DatePicker.h"
#include "data/FigureEdit.h"
#include "data/GridOperations.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

namespace velmora::ui {

using bills::BillHeader;
using bills::BillLine;

namespace {

// A header date is missing when its text sorts at or before this day.
const QDate kNoDate(1901, 8, 14);

// A date that is invalid or not after kNoDate is shown as empty.
QDate shownDate(QDate d) { return d.isValid() && d > kNoDate ? d : QDate(); }

const QString kDiscardQuestion = QStringLiteral("当前单据尚未保存，真的要放弃所做的修改吗？");

} // namespace

// The constructor builds widgets and sets browsing mode; rights, grid layout and the day's bills
// wait for the first show.
BillEditorWindow::BillEditorWindow(const BillEditorDescription &description, QWidget *parent)
    : QWidget(parent), m_desc(description)
{
    setObjectName(m_desc.className);
    setWindowTitle(m_desc.caption);
    buildUi();
    dtpDate->setDate(QDate::currentDate());
    setMode(Mode::Browsing);
    resize(900, 600);
}

QString BillEditorWindow::currentNumber() const { return edtCode->text().trimmed(); }
QDate BillEditorWindow::day() const { return dtpDate->date(); }

void BillEditorWindow::setDay(QDate day)
{
    // An invalid day leaves the date picker as it is.
    if (day.isValid())
        dtpDate->setDate(day);
}

// Start and rights ---------------------------------------------------------

void BillEditorWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_started makes this start-up run once; later shows do not reload.
    if (m_started)
        return;
    m_started = true;
    applyRights();
    setMode(Mode::Browsing);
    // dayBeforeLayout chooses whether the day is loaded before or after the grid layout and number
    // formats are applied.
    if (m_desc.dayBeforeLayout)
        reloadDay();
    LoadGridLayout(grdDetail, m_desc.layoutName);
    ApplyNumberFormats(grdDetail, 1);
    if (!m_desc.dayBeforeLayout)
        reloadDay();
}

void BillEditorWindow::applyRights()
{
    const data::DataModule *dm = data::dmData();
    // Un-auditing is the administrator's alone.
    const bool super = dm && dm->login.isSuperUser();
    // The unaudit command is hidden both as an action and as a tool button for users who are not
    // super users.
    if (QAction *a = m_actions.value("tbFcheck"))
        a->setVisible(super);
    if (auto *b = findChild<QToolButton *>(QStringLiteral("tbFcheck")))
        b->setVisible(super);
    // Re-applying the current mode refreshes every action's enabled state with the current login.
    setMode(m_mode);
}

void BillEditorWindow::setMode(Mode mode)
{
    m_mode = mode;
    const bool browsing = mode == Mode::Browsing;
    const data::DataModule *dm = data::dmData();
    // Without a data module, a default-constructed LoginState supplies the rights.
    const data::LoginState login = dm ? dm->login : data::LoginState();
    auto set = [this](const char *name, bool on) {
        if (QAction *a = m_actions.value(QLatin1String(name)))
            a->setEnabled(on);
    };
    set("tbNew", browsing && login.bNew);
    set("tbEdit", browsing && login.bEdit);
    set("tbDel", browsing && login.bDel);
    set("tbCheck", browsing && login.bCheck);
    set("tbSet", browsing && login.bSet);
    // Navigation, print, close and unaudit are enabled in browsing; setNavigation and applyRights
    // narrow them further.
    for (const char *n : {"tbFirst", "tbPrior", "tbNext", "tbLast", "tbPrint", "tbClose", "tbFcheck"})
        set(n, browsing);
    set("tbSave", !browsing);
    set("tbCancel", !browsing);
    dtpDate->setEnabled(browsing);
    grpHeader->setEnabled(!browsing);
    edtDate->setReadOnly(browsing);
    // The number can be typed only while editing a new bill on windows whose description says
    // numbers are typed.
    edtCode->setReadOnly(!(m_desc.numberTyped && !browsing && !m_editingExisting));
    grdDetail->setEditing(!browsing);
}

// Showing ------------------------------------------------------------------

void BillEditorWindow::reloadDay()
{
    data::DataModule &dm = *data::dmData();
    bool ok = true;
    m_day = m_desc.store.day(dm, dtpDate->date(), &ok);
    // m_current is reset so that an empty day leaves no bill selected.
    m_current = -1;
    if (m_day.isEmpty()) {
        edtCode->clear();
        showBlank();
        setNavigation(false, false, false, false);
        return;
    }
    // By default the last bill is shown. With a code to select, the default is the first bill, and
    // the last bill with that code wins, e.g. selecting B2 among B1, B2, B3 gives index 1, and no
    // match gives 0.
    m_current = int(m_day.size()) - 1;
    if (!m_select.isEmpty()) {
        m_current = 0;
        for (int i = 0; i < m_day.size(); ++i)
            if (m_day.at(i).code == m_select)
                m_current = i;
    }
    showCurrent();
    const bool atLast = m_current == m_day.size() - 1;
    // Next and last are enabled only when not already on the last bill.
    setNavigation(true, true, !atLast, !atLast);
}

void BillEditorWindow::positionAfterLoad(const QString &code, qint64 id)
{
    for (int i = 0; i < m_day.size(); ++i) {
        // A positive id or a non-empty code can match, and the first matching bill is shown; when
        // nothing matches, the position stays where it is.
        if ((id > 0 && m_day.at(i).id == id) || (!code.isEmpty() && m_day.at(i).code == code)) {
            m_current = i;
            showCurrent();
            return;
        }
    }
}

void BillEditorWindow::showCurrent()
{
    if (m_current < 0 || m_current >= m_day.size()) {
        showBlank();
        return;
    }
    showHeader(m_day.at(m_current));
}

void BillEditorWindow::showHeader(const BillHeader &h)
{
    edtCode->setText(h.code);
    const QDate make = shownDate(h.makeDate);
    // An empty make date shows today.
    dtpMakeDate->setDate(make.isValid() ? make : QDate::currentDate());
    cbbEmpName->setCurrentText(h.empName);
    // The production code field shows scCode or oldCode depending on the description.
    if (edtProductionCode)
        edtProductionCode->setText(m_desc.productionInSCcode ? h.scCode : h.oldCode);
    if (edtOldCode)
        edtOldCode->setText(h.oldCode);
    edtMem->setPlainText(h.mem);
    edtMaker->setText(h.maker);
    edtAuditer->setText(h.auditer);
    const QDate made = shownDate(h.date);
    edtDate->setText(made.isValid() ? made.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    // The status label's text and colour follow the checked flag, with red for checked bills.
    lblStatus->setText(h.checked ? QStringLiteral("已审核") : QStringLiteral("未审核"));
    lblStatus->setStyleSheet(h.checked ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
    if (cbbType)
        cbbType->setCurrentText(h.clType);
    if (cbeClient)
        cbeClient->setText(h.client);
    cbbDepot->setCurrentText(h.depot);
    if (m_desc.productLine) {
        // Programmatic product writes are fenced by m_fillingProduct so productFiguresChanged does
        // not recompute over the stored total.
        m_fillingProduct = true;
        cbeGoodCode->setText(h.productLine.goodCode);
        edtGoodName->setText(h.productLine.goodName);
        edtGoodType->setText(h.productLine.type);
        edtGoodSpec->setText(h.productLine.spec);
        edtGoodUnit->setText(h.productLine.unit);
        edtGoodPrice->setValue(h.productLine.price);
        edtGoodAmount->setValue(h.productLine.amount);
        edtGoodTotal->setValue(h.productLine.totalPrice);
        m_fillingProduct = false;
    }
    // The grid is reloaded from the store for this bill's code.
    loadLines(h.code);
}

void BillEditorWindow::showBlank()
{
    dtpMakeDate->setDate(QDate::currentDate());
    cbbEmpName->setCurrentText(QString());
    for (QLineEdit *e : {edtProductionCode, edtOldCode, cbeClient})
        if (e)
            e->clear();
    edtMem->clear();
    edtAuditer->clear();
    // A new plan names its maker at once; a stock bill names it when saved.
    edtMaker->setText(m_desc.numberTyped && data::dmData() ? data::dmData()->login.sOperName : QString());
    edtDate->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    lblStatus->setText(QStringLiteral("未审核"));
    lblStatus->setStyleSheet(QStringLiteral("color: black;"));
    if (cbbType)
        cbbType->setCurrentText(QString());
    cbbDepot->setCurrentText(QString());
    if (m_desc.productLine) {
        m_fillingProduct = true;
        for (QLineEdit *e : {cbeGoodCode, edtGoodName, edtGoodType, edtGoodSpec, edtGoodUnit})
            e->clear();
        for (QDoubleSpinBox *b : {edtGoodAmount, edtGoodPrice, edtGoodTotal})
            b->setValue(0);
        m_fillingProduct = false;
    }
    // The lines are loaded for whatever number edtCode holds, so the grid is empty when the number
    // is empty.
    loadLines(edtCode->text().trimmed());
}

void BillEditorWindow::loadLines(const QString &code)
{
    QList<QVariantList> rows;
    // An empty code produces no rows, but setRows still runs, resetting the grid to the line
    // fields.
    if (!code.isEmpty()) {
        bool ok = true;
        for (const BillLine &l : m_desc.store.lines(*data::dmData(), code, &ok))
            rows << lineValues(l);
    }
    data::RowSetModel *rs = grdDetail->rowSet();
    rs->setRows(grdDetail->lineFields(), rows);
    // The fields keep their declared kinds even before any line holds a figure.
    if (rs->rowCount() > 0)
        grdDetail->view()->setCurrentIndex(rs->index(0, 0));
}

QVariantList BillEditorWindow::lineValues(const BillLine &l) const
{
    // The value order must match grdDetail->lineFields(); an id of 0 or below becomes a null
    // value, like the id of lines appended by addLine and newBill.
    return {l.id > 0 ? QVariant(l.id) : QVariant(), l.code, l.goodCode, l.goodName, l.type, l.spec, l.unit, l.address,
            l.amount, l.price, l.totalPrice, l.mem, l.flag, l.cbPrice};
}

BillLine BillEditorWindow::lineAt(int row) const
{
    const data::RowSetModel *rs = grdDetail->rowSet();
    auto v = [&](const QString &f) { return rs->value(row, f); };
    BillLine l;
    l.id = v(QStringLiteral("F_ID")).toLongLong();
    l.code = v(QStringLiteral("F_Code")).toString();
    l.goodCode = v(QStringLiteral("F_GoodCode")).toString();
    l.goodName = v(QStringLiteral("F_GoodName")).toString();
    l.type = v(QStringLiteral("F_Type")).toString();
    l.spec = v(QStringLiteral("F_Spec")).toString();
    l.unit = v(QStringLiteral("F_Unit")).toString();
    l.address = v(QStringLiteral("F_Address")).toString();
    l.amount = v(QStringLiteral("F_Amount")).toDouble();
    l.price = v(QStringLiteral("F_Price")).toDouble();
    l.totalPrice = v(QStringLiteral("F_TotalPrice")).toDouble();
    // The memo column's field name comes from the description.
    l.mem = v(m_desc.memField).toString();
    l.flag = v(QStringLiteral("F_flag")).toInt();
    l.cbPrice = v(QStringLiteral("F_CBprice")).toDouble();
    return l;
}

void BillEditorWindow::setNavigation(bool first, bool prior, bool next, bool last)
{
    // While editing, navigation states are left as setMode left them.
    if (m_mode != Mode::Browsing)
        return;
    m_actions.value("tbFirst")->setEnabled(first);
    m_actions.value("tbPrior")->setEnabled(prior);
    m_actions.value("tbNext")->setEnabled(next);
    m_actions.value("tbLast")->setEnabled(last);
}

// Commands -----------------------------------------------------------------

void BillEditorWindow::newBill()
{
    // The tbNew action's enabled state serves as the mode and rights check.
    if (!m_actions.value("tbNew")->isEnabled())
        return;
    m_editingExisting = false;
    setMode(Mode::Editing);
    data::DataModule &dm = *data::dmData();
    // The next number is optional. If it fails, the window returns to browsing and shows the
    // current bill again.
    if (m_desc.store.nextNumber) {
        bool ok = true;
        QString message;
        const QString number = m_desc.store.nextNumber(dm, &ok, &message);
        if (!ok) {
            if (!message.isEmpty())
                showMessage(message, MsgWarning);
            setMode(Mode::Browsing);
            showCurrent();
            return;
        }
        edtCode->setText(number);
    } else {
        edtCode->clear();
    }
    // showBlank runs after the number is set, so its loadLines uses the new number.
    showBlank();
    if (m_desc.numberTyped)
        edtCode->setFocus();
    else
        dtpMakeDate->setFocus();
    // A new bill starts with one empty line carrying the number, with the cursor on its code.
    grdDetail->appendLine({QVariant(), edtCode->text().trimmed()});
    grdDetail->moveToPosition(0, kCodePosition);
    // The snapshot is taken after the blank bill is filled in, so hasEntries compares later
    // changes against this state.
    noteEntriesStart();
}

void BillEditorWindow::editBill()
{
    if (m_day.isEmpty() || m_current < 0) {
        showMessage(bills::kNothingToEdit, MsgError);
        return;
    }
    // Checked bills cannot be edited.
    if (m_day.at(m_current).checked) {
        showMessage(bills::kAlreadyAuditedNoChange, MsgWarning);
        return;
    }
    // m_editingExisting is set before setMode so the number stays read-only.
    m_editingExisting = true;
    setMode(Mode::Editing);
    // Showing the bill again reloads its lines from the store before editing starts.
    showCurrent();
    dtpMakeDate->setFocus();
    noteEntriesStart();
}

FormSnapshot::Forms BillEditorWindow::entryForms() const { return {grpHeader, edtDate}; }

void BillEditorWindow::noteEntriesStart() { m_entries.take(entryForms(), {grdDetail->rowSet()}); }

bool BillEditorWindow::hasEntries() const
{
    // Outside editing there are never unsaved entries.
    return m_mode == Mode::Editing && m_entries.changed(entryForms(), {grdDetail->rowSet()});
}

bills::BillDraft BillEditorWindow::draft() const
{
    bills::BillDraft d;
    d.flag = m_desc.flag;
    // A new bill carries id 0.
    d.id = m_editingExisting && m_current >= 0 ? m_day.at(m_current).id : 0;
    d.code = edtCode->text().trimmed();
    d.makeDate = dtpMakeDate->date();
    // Without the make-day field, the date text is always today's.
    d.dateText = m_desc.showsMakeDay ? edtDate->text().trimmed() : QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    d.empName = cbbEmpName->currentText();
    d.client = cbeClient ? cbeClient->text().trimmed() : QString();
    d.depot = cbbDepot->currentText().trimmed();
    d.clType = cbbType ? cbbType->currentText().trimmed() : QString();
    // With productionInSCcode, the production field goes to scCode and the old code field to
    // oldCode. Otherwise the production field, or failing that the old code field, goes to
    // oldCode.
    if (m_desc.productionInSCcode) {
        d.scCode = edtProductionCode ? edtProductionCode->text().trimmed() : QString();
        d.oldCode = edtOldCode ? edtOldCode->text().trimmed() : QString();
    } else {
        d.oldCode = edtProductionCode ? edtProductionCode->text().trimmed()
                                      : (edtOldCode ? edtOldCode->text().trimmed() : QString());
    }
    d.mem = edtMem->toPlainText();
    d.auditer = edtAuditer->text().trimmed();
    const data::RowSetModel *rs = grdDetail->rowSet();
    for (int r = 0; r < rs->rowCount(); ++r)
        d.lines << lineAt(r);
    // Only removed rows that had a stored, positive id become deleted ids.
    for (const QVariant &id : rs->removedValues(QStringLiteral("F_ID")))
        if (id.toLongLong() > 0)
            d.deletedLineIds << id.toLongLong();
    if (m_desc.productLine) {
        // The product line is saved with flag 1, and its cbPrice takes the same value as its
        // total.
        d.productLine.flag = 1;
        d.productLine.goodCode = cbeGoodCode->text().trimmed();
        d.productLine.goodName = edtGoodName->text().trimmed();
        d.productLine.type = edtGoodType->text().trimmed();
        d.productLine.spec = edtGoodSpec->text().trimmed();
        d.productLine.unit = edtGoodUnit->text().trimmed();
        d.productLine.price = edtGoodPrice->value();
        d.productLine.amount = edtGoodAmount->value();
        d.productLine.totalPrice = edtGoodTotal->value();
        d.productLine.cbPrice = edtGoodTotal->value();
    }
    return d;
}

void BillEditorWindow::showResult(const bills::BillResult &r)
{
    // A result without a message shows nothing and moves no focus.
    if (r.message.isEmpty())
        return;
    showMessage(r.message, r.kind);
    if (!r.focus.isEmpty())
        if (auto *w = findChild<QWidget *>(r.focus))
            w->setFocus();
}

void BillEditorWindow::saveBill()
{
    if (m_mode != Mode::Editing)
        return;
    grdDetail->commitPending();
    // A figure box that refuses its entry stops the save before any draft is built.
    if (m_desc.productLine)
        for (QDoubleSpinBox *box : {edtGoodAmount, edtGoodPrice})
            if (static_cast<FigureEdit *>(box)->refusesEntry())
                return;
    const bills::BillDraft d = draft();
    const bills::BillResult r = m_desc.store.save(*data::dmData(), d);
    if (!r.ok) {
        showResult(r);
        return;
    }
    // The editing-existing flag is captured before it is reset, because it decides below how to
    // position the list.
    const bool existing = m_editingExisting;
    m_editingExisting = false;
    setMode(Mode::Browsing);
    // acceptChanges runs only after the store reported success; a failed save returned above with
    // the grid as it was.
    grdDetail->rowSet()->acceptChanges();
    // The selection is put aside during the reload so reloadDay does not jump to it, and it is
    // restored afterwards.
    const QString select = m_select;
    m_select.clear();
    // The day's list is of the bills made out that day: the window moves to
    // the saved bill's day.
    const QDate madeOut = bills::parseBillDate(d.dateText);
    if (m_desc.showsMakeDay && madeOut.isValid() && madeOut != dtpDate->date()) {
        // The blocker keeps the date change from notifying its listeners; the explicit reloadDay
        // below loads the new day.
        const QSignalBlocker quiet(dtpDate);
        dtpDate->setDate(madeOut);
    }
    reloadDay();
    m_select = select;
    // The stored number may differ from the one proposed: another
    // workstation took it meanwhile.
    if (existing)
        positionAfterLoad({}, d.id);
    else if (!m_desc.numberTyped)
        positionAfterLoad(r.code, r.id);
    // A new plan leaves the list on its last row, whatever its typed number.
}

void BillEditorWindow::cancelEdit()
{
    if (m_mode != Mode::Editing)
        return;
    // The discard question is asked only when something changed since editing began; any answer
    // but OK keeps editing.
    if (hasEntries() && showMessage(kDiscardQuestion, MsgQuestion) != AnswerOk)
        return;
    m_editingExisting = false;
    setMode(Mode::Browsing);
    // The number is cleared first, so that when no bill is current, showBlank loads an empty grid.
    edtCode->clear();
    showCurrent();
}

void BillEditorWindow::deleteBill()
{
    if (m_day.isEmpty() || m_current < 0 || m_mode != Mode::Browsing)
        return;
    const BillHeader h = m_day.at(m_current);
    if (h.checked) {
        showMessage(bills::kAlreadyAuditedNoChange, MsgWarning);
        return;
    }
    if (showMessage(m_desc.billDeleteQuestion.arg(h.code), MsgQuestion) == AnswerCancel)
        return;
    const bills::BillResult r = m_desc.store.remove(*data::dmData(), h.code);
    // A failed removal is reported, and the day is reloaded either way.
    if (!r.ok)
        showResult(r);
    reloadDay();
}

void BillEditorWindow::auditBill()
{
    if (m_day.isEmpty() || m_current < 0 || m_mode != Mode::Browsing)
        return;
    const BillHeader h = m_day.at(m_current);
    if (h.checked) {
        showMessage(bills::kAlreadyAudited, MsgWarning);
        return;
    }
    if (showMessage(bills::kAuditQuestion, MsgQuestion) == AnswerCancel)
        return;
    data::DataModule &dm = *data::dmData();
    // For outgoing bills, each short line is put to the user before auditing, and any cancel stops
    // the audit. A non-empty error from the query stops it at once.
    if (m_desc.outgoing && m_desc.store.shortLines) {
        grdDetail->commitPending();
        QString error;
        const QList<bills::ShortLine> shortLines = m_desc.store.shortLines(dm, h.code, &error);
        if (!error.isEmpty()) {
            showMessage(error, MsgError);
            return;
        }
        for (const bills::ShortLine &s : shortLines)
            if (showMessage(s.question(), MsgQuestion) == AnswerCancel)
                return;
    }
    const bills::BillResult r = m_desc.store.audit(dm, h.code);
    if (!r.ok) {
        showResult(r);
        return;
    }
    reloadDay();
    // After the reload the list moves back to the bill just checked.
    positionAfterLoad(h.code, 0);
}

void BillEditorWindow::unauditBill()
{
    const data::DataModule *dm = data::dmData();
    // Super-user rights are rechecked here as well as by the hidden button.
    if (m_day.isEmpty() || m_current < 0 || m_mode != Mode::Browsing || !dm || !dm->login.isSuperUser())
        return;
    const QString code = m_day.at(m_current).code;
    if (showMessage(bills::kUnauditQuestion, MsgQuestion) == AnswerCancel)
        return;
    const bills::BillResult r = m_desc.store.unaudit(*data::dmData(), code);
    if (!r.ok) {
        showResult(r);
        return;
    }
    reloadDay();
    // Windows with flag 0 return to the day's first bill; the others return to the unaudited bill.
    if (m_desc.flag != 0)
        positionAfterLoad(code, 0);
    else
        positionAfterLoad(m_day.isEmpty() ? QString() : m_day.first().code, 0);
}

void BillEditorWindow::firstBill()
{
    if (m_day.isEmpty())
        return;
    m_current = 0;
    showCurrent();
    setNavigation(false, false, true, true);
}

void BillEditorWindow::lastBill()
{
    if (m_day.isEmpty())
        return;
    m_current = int(m_day.size()) - 1;
    showCurrent();
    setNavigation(true, true, false, false);
}

void BillEditorWindow::priorBill()
{
    if (m_day.isEmpty())
        return;
    // Already at the first bill, only the navigation states are reset and the same bill is shown
    // again.
    if (m_current <= 0) {
        setNavigation(false, false, true, true);
    } else {
        --m_current;
        m_actions.value("tbNext")->setEnabled(true);
        m_actions.value("tbLast")->setEnabled(true);
    }
    showCurrent();
}

void BillEditorWindow::nextBill()
{
    if (m_day.isEmpty())
        return;
    // Already at the last bill, only the navigation states are reset and the same bill is shown
    // again.
    if (m_current >= m_day.size() - 1) {
        setNavigation(true, true, false, false);
    } else {
        ++m_current;
        m_actions.value("tbFirst")->setEnabled(true);
        m_actions.value("tbPrior")->setEnabled(true);
    }
    showCurrent();
}

void BillEditorWindow::closeWindow() { closeChildWindow(this); }

bool BillEditorWindow::confirmClose()
{
    if (m_mode != Mode::Editing)
        return true;
    // While editing, closing always asks, even without changes, unlike cancelEdit.
    return showMessage(kDiscardQuestion, MsgQuestion) == AnswerOk;
}

void BillEditorWindow::closeEvent(QCloseEvent *event)
{
    // The velmoraForcedClose property skips the confirmation.
    if (!property("velmoraForcedClose").toBool() && !confirmClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
BillEditorWindow *BillEditorWindow::openOnBill(BillEditorWindow *window, QDate day, const QString &code)
{
    // The window becomes a modal top-level window that is deleted on close. Day and bill are set
    // before show because the first showEvent is what loads the day.
    window->setParent(nullptr);
    window->setWindowFlag(Qt::Window, true);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->setDay(day);
    window->setBillToSelect(code);
    window->show();
    return window;
}

} // namespace velmora::ui
