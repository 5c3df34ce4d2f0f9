/*
 * Implements the modal form for one launch record: date, plan number (生产单号), amount and memo. The
 * record is started from a product, from a plan line, or is an existing launch being changed. The
 * mode decides what is prefilled and whether confirm() adds or changes the launch. run() returns
 * the id set by confirm() only when the dialog ends accepted. The plan-number combo is refilled
 * each time it gains focus.
 */
#include "ufrmProductTCedit.h"
#include "app/DialogSeam.h"
#include "data/DataModule.h"
#include "data/DatePicker.h"
#include "data/Messages.h"
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

namespace velmora::ui {

using namespace production;

// Returns 0 on cancel. On accept it returns the id from the write's result: the new launch's id,
// or the result id for a change.
qint64 TfrmProductTCedit::run(QWidget *parent, Mode mode, const LaunchDraft &item, qint64 launchId)
{
    TfrmProductTCedit dialog(parent, mode, item, launchId);
    return execDialog(&dialog) == QDialog::Accepted ? dialog.launchId() : 0;
}

TfrmProductTCedit::TfrmProductTCedit(QWidget *parent, Mode mode, const LaunchDraft &item, qint64 launchId)
    : QDialog(parent), m_mode(mode), m_item(item), m_id(launchId)
{
    setObjectName(QStringLiteral("TfrmProductTCedit"));
    setWindowTitle(QStringLiteral("产品投产记录 - 编辑"));

    dtpDate = makeDatePicker(this, QStringLiteral("dtpDate"));
    cbbJHcode = new QComboBox;
    cbbJHcode->setObjectName(QStringLiteral("cbbJHcode"));
    cbbJHcode->setEditable(true);
    cbbJHcode->setInsertPolicy(QComboBox::NoInsert);
    cbbJHcode->installEventFilter(this);
    edtAmount = new QDoubleSpinBox;
    edtAmount->setObjectName(QStringLiteral("edtAmount"));
    // The spin box accepts any finite value of either sign, so it sets no range of its own. Its
    // decimals follow the amount setting iAmount.
    edtAmount->setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    edtAmount->setDecimals(data::dmData()->settings.iAmount);
    edtMemo = new QPlainTextEdit;
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    edtMemo->setFixedHeight(70);

    // Edit keeps the stored date when it is valid; every other case, and an invalid stored date,
    // starts at today.
    dtpDate->setDate(mode == Mode::Edit && item.date.isValid() ? item.date : QDate::currentDate());
    // FromProduct leaves the number empty and the amount at the spin box's starting 0. A plan line
    // arrives with its plan number and remainder.
    if (mode != Mode::FromProduct) {
        cbbJHcode->setEditText(item.number);
        edtAmount->setValue(item.amount);
    }
    // Only an existing launch brings its memo; new launches start with an empty memo.
    if (mode == Mode::Edit)
        edtMemo->setPlainText(item.memo);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("投产日期："), dtpDate);
    form->addRow(QStringLiteral("生产单号："), cbbJHcode);
    form->addRow(QStringLiteral("投产数量："), edtAmount);
    form->addRow(QStringLiteral("备    注："), edtMemo);
    auto *hint = new QLabel(QStringLiteral("生产单号，要填写生产计划单号，这样才会自动完成当前投产记录！"));
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setWordWrap(true);
    hint->setFrameShape(QFrame::StyledPanel);

    auto *ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TfrmProductTCedit::confirm);
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    resize(420, 260);
}

// The event filter was installed on cbbJHcode in the constructor. clear() would also wipe the edit
// text, so the typed text is saved and restored around the refill. The event is then passed on
// unchanged.
bool TfrmProductTCedit::eventFilter(QObject *watched, QEvent *event)
{
    // The plans without a launch, as they are when the box is entered.
    if (watched == cbbJHcode && event->type() == QEvent::FocusIn) {
        const QString typed = cbbJHcode->currentText();
        cbbJHcode->clear();
        cbbJHcode->addItems(unlaunchedPlanNumbers(*data::dmData()));
        cbbJHcode->setEditText(typed);
    }
    return QDialog::eventFilter(watched, event);
}

// Number and memo are trimmed before the write. For FromProduct, a number that has already been
// launched needs an OK to the kLaunchAgain question; any other answer keeps the form open for
// changes.
void TfrmProductTCedit::confirm()
{
    data::DataModule &dm = *data::dmData();
    LaunchDraft d = m_item;
    d.number = cbbJHcode->currentText().trimmed();
    d.date = dtpDate->date();
    d.amount = edtAmount->value();
    d.memo = edtMemo->toPlainText().trimmed();
    if (m_mode == Mode::FromProduct && numberLaunched(dm, d.number)
        && showMessage(kLaunchAgain, MsgQuestion) != AnswerOk)
        return;
    // Edit writes through changeLaunch using the id passed to run; both other modes add a new
    // launch.
    const ProductionResult r = m_mode == Mode::Edit ? changeLaunch(dm, m_id, d) : addLaunch(dm, d);
    // A failed write shows its message and leaves the form open with the user's input intact.
    if (!r.ok) {
        showMessage(r.message, r.kind);
        return;
    }
    m_id = r.id;
    accept();
}

} // namespace velmora::ui
