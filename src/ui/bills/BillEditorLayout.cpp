/*
 * Builds the widgets of a BillEditorWindow from its description m_desc. The window has a toolbar
 * with shortcuts and report menus, a title row with the day picker and audit status, and a header
 * group whose optional fields appear only when their captions are set. Below these come the line
 * grid and a bottom bar for maker, auditor and make date. buildUi is the entry point and calls
 * buildToolbar, buildHeader (which may call buildProductGroup) and buildBottomBar. Optional
 * controls such as cbbType, cbeClient, edtProductionCode, edtOldCode and cbeGoodCode are created
 * only when their caption or flag asks for them.
 */
#include "BillEditorWindow.h"
#include "data/DatePicker.h"
#include "data/FigureEdit.h"
#include "data/RowSetModel.h"
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace velmora::ui {

using bills::BillHeader;
using bills::BillLine;

namespace {

// These are the line fields every bill grid loads. buildUi appends the memo field, F_flag and
// F_CBprice after them.
const QString kLineFieldsBase[] = {QStringLiteral("F_ID"),     QStringLiteral("F_Code"),   QStringLiteral("F_GoodCode"),
                                   QStringLiteral("F_GoodName"), QStringLiteral("F_Type"), QStringLiteral("F_Spec"),
                                   QStringLiteral("F_Unit"),   QStringLiteral("F_Address"), QStringLiteral("F_Amount"),
                                   QStringLiteral("F_Price"),  QStringLiteral("F_TotalPrice")};
// The range starts at 0 and ends one below data::kLargestEntry, so a negative figure cannot be
// typed into these boxes.
QDoubleSpinBox *figureBox(QWidget *parent, const char *name, int decimals)
{
    auto *box = new FigureEdit(parent, QLatin1String(name), decimals);
    box->setRange(0, data::kLargestEntry - 1);
    return box;
}

// NoInsert keeps typed text out of the item list, so the list holds only what was loaded.
QComboBox *listBox(QWidget *parent, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// The base colour is set to the window colour so the box looks inert. ClickFocus keeps Tab from
// stopping on it while a click can still select its text.
QLineEdit *readOnlyBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    e->setPalette(p);
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

} // namespace

// The object names double as the keys of m_actions, which buildUi and buildToolbar look up as
// tbEdit and tbCancel.
QList<BillToolEntry> standardBillToolbar()
{
    using W = BillEditorWindow;
    return {
        {"tbNew", QStringLiteral("新增"), QStyle::SP_FileIcon, &W::newBill, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"tbEdit", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView, &W::editBill,
         QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"tbDel", QStringLiteral("删除"), QStyle::SP_TrashIcon, &W::deleteBill, QKeySequence(Qt::Key_Delete), true},
        {"tbFirst", QStringLiteral("首项"), QStyle::SP_MediaSkipBackward, &W::firstBill},
        {"tbPrior", QStringLiteral("前项"), QStyle::SP_MediaSeekBackward, &W::priorBill},
        {"tbNext", QStringLiteral("后项"), QStyle::SP_MediaSeekForward, &W::nextBill},
        {"tbLast", QStringLiteral("末项"), QStyle::SP_MediaSkipForward, &W::lastBill, {}, true},
        {"tbSave", QStringLiteral("保存"), QStyle::SP_DialogSaveButton, &W::saveBill, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"tbCancel", QStringLiteral("取消"), QStyle::SP_DialogCancelButton, &W::cancelEdit, {}, true},
        {"tbCheck", QStringLiteral("审核"), QStyle::SP_DialogApplyButton, &W::auditBill},
        {"tbFcheck", QStringLiteral("反审"), QStyle::SP_DialogResetButton, &W::unauditBill, {}, true},
        {"tbPrint", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, &W::printBill},
        {"tbSet", QStringLiteral("设置"), QStyle::SP_FileDialogInfoView, &W::designBill, {}, true},
        {"tbClose", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, &W::closeWindow},
    };
}

// Layout -----------------------------------------------------------------

void BillEditorWindow::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    outer->addWidget(buildToolbar());

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(8, 2, 8, 2);
    lblTitle = new QLabel(m_desc.title, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    // The title is 8 points larger and bold. The status label below is 4 points larger and bold.
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    lblTitle->setFont(big);
    titleRow->addWidget(lblTitle);
    titleRow->addSpacing(24);
    titleRow->addWidget(new QLabel(QStringLiteral("日    期："), this));
    // This picker chooses which day's bills are listed. Its dateChanged signal is connected
    // further down.
    dtpDate = makeDatePicker(this, QStringLiteral("dtpDate"));
    titleRow->addWidget(dtpDate);
    titleRow->addStretch(1);
    lblStatus = new QLabel(QStringLiteral("未审核"), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    QFont status = lblStatus->font();
    status.setPointSize(status.pointSize() + 4);
    status.setBold(true);
    lblStatus->setFont(status);
    titleRow->addWidget(lblStatus);
    outer->addLayout(titleRow);

    outer->addWidget(buildHeader());

    grdDetail = new LineGrid(this);
    grdDetail->setObjectName(QStringLiteral("dbgDetail"));
    QStringList fields;
    for (const QString &f : kLineFieldsBase)
        fields << f;
    // The memo field's name comes from the description, so it is appended after the fixed base
    // fields.
    fields << m_desc.memField << QStringLiteral("F_flag") << QStringLiteral("F_CBprice");
    grdDetail->setLineFields(fields);
    grdDetail->setLineColumns(m_desc.columns);
    // This names the quantity, price and total fields that the grid's product rule ties together.
    grdDetail->setProductRule(QStringLiteral("F_Amount"), QStringLiteral("F_Price"), QStringLiteral("F_TotalPrice"));
    grdDetail->setFixedFields(m_desc.fixedFields);
    grdDetail->setPickHandler([this] { pickLines(); });
    grdDetail->setEnterRule([this](int row, int position) { return lineEnter(row, position); });
    connect(grdDetail, &LineGrid::addLineRequested, this, &BillEditorWindow::addLine);
    connect(grdDetail, &LineGrid::deleteLineRequested, this, &BillEditorWindow::deleteLine);
    // A double-click starts editing only while the edit action is enabled, so it follows the same
    // state as the toolbar button.
    connect(grdDetail->view(), &QAbstractItemView::doubleClicked, this, [this] {
        if (m_actions.value("tbEdit")->isEnabled())
            editBill();
    });
    addAction(grdDetail->addLineAction());
    addAction(grdDetail->deleteLineAction());
    // For outgoing bills, only the F_Amount cell turns red, and only when m_stock holds a negative
    // value for that line's goods code. For example, a stock of -3 gives red, while a code missing
    // from m_stock keeps the default style. The field name match ignores case.
    if (m_desc.outgoing) {
        grdDetail->view()->viewport()->installEventFilter(this);
        grdDetail->rowSet()->setCellStyler([this](const data::RowSetModel &rows, int row, int column) {
            data::CellStyle s;
            if (rows.column(column).fieldName.compare(QLatin1String("F_Amount"), Qt::CaseInsensitive) != 0)
                return s;
            const QString code = rows.value(row, QStringLiteral("F_GoodCode")).toString();
            const auto it = m_stock.constFind(code);
            if (it != m_stock.constEnd() && it.value() < 0)
                s.foreground = Qt::red;
            return s;
        });
    } else {
        // For other bills, every cell of a row is red on grey when the amount rounds below zero.
        // For example, -0.6 rounds to -1 and is styled, while -0.4 rounds to -0, which is not less
        // than 0.
        grdDetail->rowSet()->setCellStyler([](const data::RowSetModel &rows, int row, int) {
            data::CellStyle s;
            if (std::nearbyint(rows.value(row, QStringLiteral("F_Amount")).toDouble()) < 0) {
                s.foreground = Qt::red;
                s.background = QColor(0xF0, 0xF0, 0xF0);
            }
            return s;
        });
    }
    outer->addWidget(grdDetail, 1);
    // The grid note appears only when the description carries one; describeStockBill sets it for
    // outgoing kinds.
    if (!m_desc.gridNote.isEmpty()) {
        auto *note = new QLabel(m_desc.gridNote, this);
        note->setObjectName(QStringLiteral("lblGridNote"));
        note->setStyleSheet(QStringLiteral("color: #0000a0;"));
        note->setContentsMargins(8, 0, 8, 0);
        outer->addWidget(note);
    }
    outer->addWidget(buildBottomBar());

    // While m_started is false, date changes do not reload the day's bills.
    connect(dtpDate, &QDateEdit::dateChanged, this, [this] {
        if (m_started)
            reloadDay();
    });

    // Enter moves on from every header control but the memo.
    for (QWidget *w : grpHeader->findChildren<QWidget *>()) {
        // findChildren searches recursively, so the line edits inside editable combos and spin
        // boxes get the filter as well. The memo, a QPlainTextEdit, matches none of these types.
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            w->installEventFilter(this);
    }
    // edtDate sits in the bottom bar, outside grpHeader, so it is not reached by the loop above.
    edtDate->installEventFilter(this);
    // cbbType is null when the description has no type caption, hence the check.
    for (QComboBox *c : {cbbType, cbbDepot, cbbEmpName})
        if (c)
            c->installEventFilter(this);
}

QWidget *BillEditorWindow::buildToolbar()
{
    auto *host = new QWidget(this);
    // m_actions maps toolbar object names to the actions created from m_desc.toolbar.
    m_actions = ui::buildToolbar(this, host, m_desc.toolbar);
    // The index passed to printReport and designReport is the position in m_desc.reports.
    addVariantMenus(host, m_desc.reports, [this](int i) { printReport(i); }, [this](int i) { designReport(i); });
    // Esc cancels an edit, otherwise closes.
    auto *esc = new QAction(this);
    esc->setObjectName(QStringLiteral("actEscape"));
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    // WidgetWithChildrenShortcut makes Esc fire only while focus is inside this window, so other
    // windows keep their own Esc handling.
    esc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QAction::triggered, this, [this] {
        QAction *cancel = m_actions.value("tbCancel");
        if (cancel && cancel->isEnabled())
            cancelEdit();
        else
            closeWindow();
    });
    addAction(esc);
    return host;
}

QWidget *BillEditorWindow::buildHeader()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("grpHeader"));
    grpHeader = group;
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int slot = 0;
    // Slot n goes to row n/3, with its caption in column (n%3)*2 and its widget in the next
    // column. For example, slot 4 lands in row 1, columns 2 and 3.
    auto place = [&](const QString &caption, QWidget *w) {
        const int row = slot / 3;
        const int col = (slot % 3) * 2;
        grid->addWidget(new QLabel(caption, group), row, col, Qt::AlignRight);
        grid->addWidget(w, row, col + 1);
        ++slot;
    };

    edtCode = new QLineEdit(group);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    place(m_desc.numberCaption, edtCode);
    dtpMakeDate = makeDatePicker(group, QStringLiteral("dtpMakeDate"));
    place(m_desc.businessDateCaption, dtpMakeDate);
    // The type, partner, production-number and source-number fields are added only when their
    // captions are set, so later slots shift to fill the gaps.
    if (!m_desc.typeCaption.isEmpty()) {
        cbbType = listBox(group, "cbbType");
        cbbType->addItems(m_desc.typeInitialItems);
        place(m_desc.typeCaption, cbbType);
    }
    if (!m_desc.partnerCaption.isEmpty()) {
        auto *box = new QWidget(group);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        cbeClient = new QLineEdit(box);
        cbeClient->setObjectName(QStringLiteral("cbeClient"));
        btnClient = new QToolButton(box);
        btnClient->setObjectName(QStringLiteral("btnClient"));
        btnClient->setText(QStringLiteral("…"));
        btnClient->setFocusPolicy(Qt::NoFocus);
        connect(btnClient, &QToolButton::clicked, this, &BillEditorWindow::pickPartner);
        row->addWidget(cbeClient, 1);
        row->addWidget(btnClient);
        place(m_desc.partnerCaption, box);
    }
    cbbDepot = listBox(group, "cbbDepot");
    place(m_desc.departmentCaption, cbbDepot);
    cbbEmpName = listBox(group, "cbbEmpName");
    place(QStringLiteral("经 手 人："), cbbEmpName);
    if (!m_desc.productionCaption.isEmpty()) {
        edtProductionCode = new QLineEdit(group);
        edtProductionCode->setObjectName(QStringLiteral("edtSCcode"));
        place(m_desc.productionCaption, edtProductionCode);
    }
    if (!m_desc.sourceCaption.isEmpty()) {
        edtOldCode = new QLineEdit(group);
        edtOldCode->setObjectName(QStringLiteral("edtOldCode"));
        place(m_desc.sourceCaption, edtOldCode);
    }
    // This rounds up to the first row after the used slots. For example, 7 slots fill rows 0 to 2
    // and give row 3, while 6 slots give row 2.
    int row = (slot + 2) / 3;
    if (m_desc.productLine) {
        grid->addWidget(buildProductGroup(), row, 0, 1, 6);
        ++row;
    }
    edtMem = new QPlainTextEdit(group);
    edtMem->setObjectName(QStringLiteral("edtMem"));
    edtMem->setFixedHeight(40);
    // With TabChangesFocus, Tab leaves the memo instead of inserting a tab character.
    edtMem->setTabChangesFocus(true);
    grid->addWidget(new QLabel(QStringLiteral("备    注："), group), row, 0, Qt::AlignRight | Qt::AlignTop);
    // The memo spans columns 1 to 4, leaving column 5 for the add-line and delete-line buttons.
    grid->addWidget(edtMem, row, 1, 1, 4);
    auto *lineButtons = new QHBoxLayout;
    btnAddLine = new QPushButton(QStringLiteral("增行"), group);
    btnAddLine->setObjectName(QStringLiteral("btnAddLine"));
    btnDelLine = new QPushButton(QStringLiteral("删行"), group);
    btnDelLine->setObjectName(QStringLiteral("btnDelLine"));
    for (QPushButton *b : {btnAddLine, btnDelLine}) {
        // Without autoDefault or focus, these buttons are not pressed by Enter in the header
        // fields.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        lineButtons->addWidget(b);
    }
    connect(btnAddLine, &QPushButton::clicked, this, &BillEditorWindow::addLine);
    connect(btnDelLine, &QPushButton::clicked, this, &BillEditorWindow::deleteLine);
    grid->addLayout(lineButtons, row, 5, Qt::AlignTop);
    // Only the widget columns stretch, so the caption columns stay as narrow as their labels.
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    if (!m_desc.notes.isEmpty()) {
        auto *note = new QLabel(m_desc.notes.join(QLatin1Char('\n')), group);
        note->setObjectName(QStringLiteral("lblNote"));
        note->setStyleSheet(QStringLiteral("color: #0000a0;"));
        note->setWordWrap(true);
        // The notes go on the row under the memo and span all six columns.
        grid->addWidget(note, row + 1, 0, 1, 6);
    }
    return group;
}

// Lays out eight caption and widget pairs, four per row on two rows, inside the header. Amount and
// price changes call productFiguresChanged, and the total box is read-only.
QWidget *BillEditorWindow::buildProductGroup()
{
    auto *box = new QWidget(grpHeader);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    auto *codeBox = new QWidget(box);
    auto *codeRow = new QHBoxLayout(codeBox);
    codeRow->setContentsMargins(0, 0, 0, 0);
    codeRow->setSpacing(0);
    cbeGoodCode = new QLineEdit(codeBox);
    cbeGoodCode->setObjectName(QStringLiteral("cbeGoodCode"));
    btnGoodCode = new QToolButton(codeBox);
    btnGoodCode->setObjectName(QStringLiteral("btnGoodCode"));
    btnGoodCode->setText(QStringLiteral("…"));
    btnGoodCode->setFocusPolicy(Qt::NoFocus);
    connect(btnGoodCode, &QToolButton::clicked, this, &BillEditorWindow::pickProduct);
    codeRow->addWidget(cbeGoodCode, 1);
    codeRow->addWidget(btnGoodCode);
    edtGoodName = readOnlyBox(box, "edtGoodName");
    edtGoodType = readOnlyBox(box, "edtGoodType");
    edtGoodSpec = readOnlyBox(box, "edtGoodSpec");
    edtGoodUnit = readOnlyBox(box, "edtGoodUnit");
    edtGoodAmount = figureBox(box, "edtGoodAmount", 2);
    edtGoodPrice = figureBox(box, "edtGoodPrice", 2);
    edtGoodTotal = figureBox(box, "edtGoodTotal", 2);
    edtGoodTotal->setReadOnly(true);
    const QList<std::pair<QString, QWidget *>> cells{
        {QStringLiteral("货    号："), codeBox},       {QStringLiteral("名    称："), edtGoodName},
        {QStringLiteral("类    型："), edtGoodType},   {QStringLiteral("规    格："), edtGoodSpec},
        {QStringLiteral("单    位："), edtGoodUnit},   {QStringLiteral("数    量："), edtGoodAmount},
        {QStringLiteral("单    价："), edtGoodPrice},  {QStringLiteral("金额合计："), edtGoodTotal},
    };
    for (int i = 0; i < cells.size(); ++i) {
        // Cell i goes to row i/4 and caption column (i%4)*2. For example, i = 5 (the amount box)
        // lands in row 1, columns 2 and 3.
        grid->addWidget(new QLabel(cells[i].first, box), i / 4, (i % 4) * 2, Qt::AlignRight);
        grid->addWidget(cells[i].second, i / 4, (i % 4) * 2 + 1);
    }
    for (int c : {1, 3, 5, 7})
        grid->setColumnStretch(c, 1);
    for (QDoubleSpinBox *b : {edtGoodAmount, edtGoodPrice})
        connect(b, &QDoubleSpinBox::valueChanged, this, &BillEditorWindow::productFiguresChanged);
    return box;
}

QWidget *BillEditorWindow::buildBottomBar()
{
    auto *host = new QWidget(this);
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(8, 0, 8, 4);
    edtMaker = readOnlyBox(host, "edtMaker");
    edtAuditer = readOnlyBox(host, "edtAuditer");
    edtDate = new QLineEdit(host);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    // The make-date box takes at most 10 characters. Its caption and the box itself are shown only
    // when m_desc.showsMakeDay is set.
    edtDate->setMaxLength(10);
    row->addWidget(new QLabel(QStringLiteral("制 单 人："), host));
    row->addWidget(edtMaker);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("审 核 人："), host));
    row->addWidget(edtAuditer);
    row->addSpacing(16);
    auto *dateCaption = new QLabel(QStringLiteral("制单日期："), host);
    row->addWidget(dateCaption);
    row->addWidget(edtDate);
    row->addStretch(1);
    dateCaption->setVisible(m_desc.showsMakeDay);
    edtDate->setVisible(m_desc.showsMakeDay);
    return host;
}
} // namespace velmora::ui
