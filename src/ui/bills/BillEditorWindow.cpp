#include "BillEditorWindow.h"
#include "catalogue/CodeLists.h"
#include "catalogue/Partners.h"
#include "catalogue/uDLGproductXZ.h"
#include "catalogue/uDlgCltXz.h"
#include "catalogue/uDlgGoodXz.h"
#include "data/DataModule.h"
#include "data/DatePicker.h"
#include "data/GridOperations.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include "data/report/ReportActions.h"
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace velmora::ui {

using bills::BillHeader;
using bills::BillLine;

namespace {

const QString kLineFieldsBase[] = {QStringLiteral("F_ID"),     QStringLiteral("F_Code"),   QStringLiteral("F_GoodCode"),
                                   QStringLiteral("F_GoodName"), QStringLiteral("F_Type"), QStringLiteral("F_Spec"),
                                   QStringLiteral("F_Unit"),   QStringLiteral("F_Address"), QStringLiteral("F_Amount"),
                                   QStringLiteral("F_Price"),  QStringLiteral("F_TotalPrice")};

// Enter's column positions, counted as the columns are laid out.
constexpr int kCodePosition = 0;
constexpr int kQuantityPosition = 5;
constexpr int kPricePosition = 6;

// A header date is missing when its text sorts at or before this day.
const QDate kNoDate(1901, 8, 14);

QDate shownDate(QDate d) { return d.isValid() && d > kNoDate ? d : QDate(); }

QDoubleSpinBox *figureBox(QWidget *parent, const char *name, int decimals)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, data::kLargestEntry - 1);
    box->setDecimals(decimals);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QComboBox *listBox(QWidget *parent, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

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
    if (day.isValid())
        dtpDate->setDate(day);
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
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    lblTitle->setFont(big);
    titleRow->addWidget(lblTitle);
    titleRow->addSpacing(24);
    titleRow->addWidget(new QLabel(QStringLiteral("日    期："), this));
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
    fields << m_desc.memField << QStringLiteral("F_flag") << QStringLiteral("F_CBprice");
    grdDetail->setLineFields(fields);
    grdDetail->setLineColumns(m_desc.columns);
    grdDetail->setProductRule(QStringLiteral("F_Amount"), QStringLiteral("F_Price"), QStringLiteral("F_TotalPrice"));
    grdDetail->setFixedFields(m_desc.fixedFields);
    grdDetail->setPickHandler([this] { pickLines(); });
    grdDetail->setEnterRule([this](int row, int position) { return lineEnter(row, position); });
    connect(grdDetail, &LineGrid::addLineRequested, this, &BillEditorWindow::addLine);
    connect(grdDetail, &LineGrid::deleteLineRequested, this, &BillEditorWindow::deleteLine);
    connect(grdDetail->view(), &QAbstractItemView::doubleClicked, this, [this] {
        if (m_actions.value("tbEdit")->isEnabled())
            editBill();
    });
    addAction(grdDetail->addLineAction());
    addAction(grdDetail->deleteLineAction());
    if (m_desc.outgoing) {
        grdDetail->view()->viewport()->installEventFilter(this);
        grdDetail->rowSet()->setCellStyler([this](const data::RowSetModel &rows, int row, int column) {
            data::CellStyle s;
            if (rows.column(column).fieldName.compare(QLatin1String("F_Amount"), Qt::CaseInsensitive) != 0)
                return s;
            const QString code = rows.value(row, QStringLiteral("F_GoodCode")).toString();
            const auto it = m_stock.constFind(code);
            if (it != m_stock.constEnd() && it.value() - rows.value(row, QStringLiteral("F_Amount")).toDouble() < 0)
                s.foreground = Qt::red;
            return s;
        });
    } else {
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
    if (!m_desc.gridNote.isEmpty()) {
        auto *note = new QLabel(m_desc.gridNote, this);
        note->setObjectName(QStringLiteral("lblGridNote"));
        note->setStyleSheet(QStringLiteral("color: #0000a0;"));
        note->setContentsMargins(8, 0, 8, 0);
        outer->addWidget(note);
    }
    outer->addWidget(buildBottomBar());

    connect(dtpDate, &QDateEdit::dateChanged, this, [this] {
        if (m_started)
            reloadDay();
    });

    // Enter moves on from every header control but the memo.
    for (QWidget *w : grpHeader->findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            w->installEventFilter(this);
    }
    edtDate->installEventFilter(this);
    for (QComboBox *c : {cbbType, cbbDepot, cbbEmpName})
        if (c)
            c->installEventFilter(this);
}

QWidget *BillEditorWindow::buildToolbar()
{
    auto *host = new QWidget(this);
    m_actions = ui::buildToolbar(this, host, m_desc.toolbar);
    if (m_desc.reports.size() > 1) {
        QStringList prints, designs;
        for (const BillReport &r : m_desc.reports) {
            prints << r.printCaption;
            designs << r.designCaption;
        }
        addVariantMenus(host, prints, designs, [this](int i) { printReport(i); }, [this](int i) { designReport(i); });
    }
    // Esc cancels an edit, otherwise closes.
    auto *esc = new QAction(this);
    esc->setObjectName(QStringLiteral("actEscape"));
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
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
    int row = (slot + 2) / 3;
    if (m_desc.productLine) {
        grid->addWidget(buildProductGroup(), row, 0, 1, 6);
        ++row;
    }
    edtMem = new QPlainTextEdit(group);
    edtMem->setObjectName(QStringLiteral("edtMem"));
    edtMem->setFixedHeight(40);
    edtMem->setTabChangesFocus(true);
    grid->addWidget(new QLabel(QStringLiteral("备    注："), group), row, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(edtMem, row, 1, 1, 4);
    auto *lineButtons = new QHBoxLayout;
    btnAddLine = new QPushButton(QStringLiteral("增行"), group);
    btnAddLine->setObjectName(QStringLiteral("btnAddLine"));
    btnDelLine = new QPushButton(QStringLiteral("删行"), group);
    btnDelLine->setObjectName(QStringLiteral("btnDelLine"));
    for (QPushButton *b : {btnAddLine, btnDelLine}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        lineButtons->addWidget(b);
    }
    connect(btnAddLine, &QPushButton::clicked, this, &BillEditorWindow::addLine);
    connect(btnDelLine, &QPushButton::clicked, this, &BillEditorWindow::deleteLine);
    grid->addLayout(lineButtons, row, 5, Qt::AlignTop);
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    if (!m_desc.notes.isEmpty()) {
        auto *note = new QLabel(m_desc.notes.join(QLatin1Char('\n')), group);
        note->setObjectName(QStringLiteral("lblNote"));
        note->setStyleSheet(QStringLiteral("color: #0000a0;"));
        note->setWordWrap(true);
        grid->addWidget(note, row + 1, 0, 1, 6);
    }
    return group;
}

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

// Start and rights ---------------------------------------------------------

void BillEditorWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    applyRights();
    setMode(Mode::Browsing);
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
    if (QAction *a = m_actions.value("tbFcheck"))
        a->setVisible(super);
    if (auto *b = findChild<QToolButton *>(QStringLiteral("tbFcheck")))
        b->setVisible(super);
    setMode(m_mode);
}

void BillEditorWindow::setMode(Mode mode)
{
    m_mode = mode;
    const bool browsing = mode == Mode::Browsing;
    const data::DataModule *dm = data::dmData();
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
    for (const char *n : {"tbFirst", "tbPrior", "tbNext", "tbLast", "tbPrint", "tbClose", "tbFcheck"})
        set(n, browsing);
    set("tbSave", !browsing);
    set("tbCancel", !browsing);
    dtpDate->setEnabled(browsing);
    grpHeader->setEnabled(!browsing);
    edtDate->setReadOnly(browsing);
    edtCode->setReadOnly(!(m_desc.numberTyped && !browsing && !m_editingExisting));
    grdDetail->setEditing(!browsing);
}

// Showing ------------------------------------------------------------------

void BillEditorWindow::reloadDay()
{
    data::DataModule &dm = *data::dmData();
    bool ok = true;
    m_day = m_desc.store.day(dm, dtpDate->date(), &ok);
    m_current = -1;
    if (m_day.isEmpty()) {
        edtCode->clear();
        showBlank();
        setNavigation(false, false, false, false);
        return;
    }
    m_current = int(m_day.size()) - 1;
    if (!m_select.isEmpty()) {
        m_current = 0;
        for (int i = 0; i < m_day.size(); ++i)
            if (m_day.at(i).code == m_select)
                m_current = i;
    }
    showCurrent();
    const bool atLast = m_current == m_day.size() - 1;
    setNavigation(true, true, !atLast, !atLast);
}

void BillEditorWindow::positionAfterLoad(const QString &code, qint64 id)
{
    for (int i = 0; i < m_day.size(); ++i) {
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
    dtpMakeDate->setDate(make.isValid() ? make : QDate::currentDate());
    cbbEmpName->setCurrentText(h.empName);
    if (edtProductionCode)
        edtProductionCode->setText(m_desc.productionInSCcode ? h.scCode : h.oldCode);
    if (edtOldCode)
        edtOldCode->setText(h.oldCode);
    edtMem->setPlainText(h.mem);
    edtMaker->setText(h.maker);
    edtAuditer->setText(h.auditer);
    const QDate made = shownDate(h.date);
    edtDate->setText(made.isValid() ? made.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    lblStatus->setText(h.checked ? QStringLiteral("已审核") : QStringLiteral("未审核"));
    lblStatus->setStyleSheet(h.checked ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
    if (cbbType)
        cbbType->setCurrentText(h.clType);
    if (cbeClient)
        cbeClient->setText(h.client);
    cbbDepot->setCurrentText(h.depot);
    if (m_desc.productLine) {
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
    loadLines(edtCode->text().trimmed());
}

void BillEditorWindow::loadLines(const QString &code)
{
    QList<QVariantList> rows;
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
    l.mem = v(m_desc.memField).toString();
    l.flag = v(QStringLiteral("F_flag")).toInt();
    l.cbPrice = v(QStringLiteral("F_CBprice")).toDouble();
    return l;
}

void BillEditorWindow::setNavigation(bool first, bool prior, bool next, bool last)
{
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
    if (!m_actions.value("tbNew")->isEnabled())
        return;
    m_editingExisting = false;
    setMode(Mode::Editing);
    data::DataModule &dm = *data::dmData();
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
    showBlank();
    if (m_desc.numberTyped)
        edtCode->setFocus();
    else
        dtpMakeDate->setFocus();
    grdDetail->appendLine({QVariant(), edtCode->text().trimmed()});
    grdDetail->moveToPosition(0, kCodePosition);
}

void BillEditorWindow::editBill()
{
    if (m_day.isEmpty() || m_current < 0) {
        showMessage(bills::kNothingToEdit, MsgError);
        return;
    }
    if (m_day.at(m_current).checked) {
        showMessage(bills::kAlreadyAuditedNoChange, MsgWarning);
        return;
    }
    m_editingExisting = true;
    setMode(Mode::Editing);
    showCurrent();
    dtpMakeDate->setFocus();
}

bills::BillDraft BillEditorWindow::draft() const
{
    bills::BillDraft d;
    d.flag = m_desc.flag;
    d.id = m_editingExisting && m_current >= 0 ? m_day.at(m_current).id : 0;
    d.code = edtCode->text().trimmed();
    d.makeDate = dtpMakeDate->date();
    d.dateText = m_desc.showsMakeDay ? edtDate->text().trimmed() : QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    d.empName = cbbEmpName->currentText();
    d.client = cbeClient ? cbeClient->text().trimmed() : QString();
    d.depot = cbbDepot->currentText().trimmed();
    d.clType = cbbType ? cbbType->currentText().trimmed() : QString();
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
    for (const QVariant &id : rs->removedValues(QStringLiteral("F_ID")))
        if (id.toLongLong() > 0)
            d.deletedLineIds << id.toLongLong();
    if (m_desc.productLine) {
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
    const bills::BillDraft d = draft();
    const bills::BillResult r = m_desc.store.save(*data::dmData(), d);
    if (!r.ok) {
        showResult(r);
        return;
    }
    const bool existing = m_editingExisting;
    m_editingExisting = false;
    setMode(Mode::Browsing);
    grdDetail->rowSet()->acceptChanges();
    const QString select = m_select;
    m_select.clear();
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
    m_editingExisting = false;
    setMode(Mode::Browsing);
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
    if (m_desc.outgoing && m_desc.store.shortLines) {
        grdDetail->commitPending();
        bool ok = true;
        for (const bills::ShortLine &s : m_desc.store.shortLines(dm, h.code, &ok))
            if (showMessage(s.question(), MsgQuestion) == AnswerCancel)
                return;
        if (!ok)
            return;
    }
    const bills::BillResult r = m_desc.store.audit(dm, h.code);
    if (!r.ok) {
        showResult(r);
        return;
    }
    reloadDay();
    positionAfterLoad(h.code, 0);
}

void BillEditorWindow::unauditBill()
{
    const data::DataModule *dm = data::dmData();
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
    if (m_current >= m_day.size() - 1) {
        setNavigation(true, true, false, false);
    } else {
        ++m_current;
        m_actions.value("tbFirst")->setEnabled(true);
        m_actions.value("tbPrior")->setEnabled(true);
    }
    showCurrent();
}

report::ReportDataSet BillEditorWindow::headerDataSet() const
{
    QStringList fields{QStringLiteral("F_ID"),       QStringLiteral("F_Code"),     QStringLiteral("F_Flag"),
                       QStringLiteral("F_MakeDate"), QStringLiteral("F_date"),     QStringLiteral("F_EmpName"),
                       QStringLiteral("F_client"),   QStringLiteral("F_depot"),    QStringLiteral("F_CLtype"),
                       QStringLiteral("F_OLDcode"),  QStringLiteral("F_SCcode"),   QStringLiteral("F_Mem"),
                       QStringLiteral("F_amount"),   QStringLiteral("F_TotalPrice"), QStringLiteral("F_Maker"),
                       QStringLiteral("F_Auditer"),  QStringLiteral("F_CheckFlag")};
    if (m_desc.flag == 0)
        fields << QStringLiteral("F_Memo1");
    if (m_desc.productLine)
        fields << QStringLiteral("F_goodcode") << QStringLiteral("F_goodname") << QStringLiteral("F_type")
               << QStringLiteral("F_spec") << QStringLiteral("F_unit") << QStringLiteral("F_price")
               << QStringLiteral("d_amount") << QStringLiteral("d_totalprice");
    QList<QVariantList> rows;
    for (const BillHeader &h : m_day) {
        QVariantList r{h.id,        h.code,   h.flag,   h.makeDate,   h.date,     h.empName, h.client,  h.depot,
                       h.clType,    h.oldCode, h.scCode, h.mem,       h.amount,   h.totalPrice, h.maker, h.auditer,
                       h.checked};
        if (m_desc.flag == 0)
            r << h.mem;
        if (m_desc.productLine) {
            const BillLine &p = h.productLine;
            r << p.goodCode << p.goodName << p.type << p.spec << p.unit << p.price << p.amount << p.totalPrice;
        }
        rows << r;
    }
    report::ReportDataSet set(fields, rows);
    for (const char *n : {"F_amount", "F_TotalPrice", "F_price", "d_amount", "d_totalprice", "F_ID", "F_Flag"})
        if (set.fieldIndex(QLatin1String(n)) >= 0)
            set.setNumericField(set.fieldIndex(QLatin1String(n)), true);
    set.setCurrentRow(qMax(0, m_current));
    return set;
}

void BillEditorWindow::printReport(int variant)
{
    if (variant < 0 || variant >= m_desc.reports.size())
        return;
    PreviewBillReport(m_desc.reports.at(variant).templateName, headerDataSet(),
                      report::ReportDataSet::fromRowSet(*grdDetail->rowSet()), {}, this);
}

void BillEditorWindow::designReport(int variant)
{
    if (variant < 0 || variant >= m_desc.reports.size())
        return;
    const data::DataModule *dm = data::dmData();
    if (!dm || !dm->login.bSet)
        return;
    DesignBillReport(m_desc.reports.at(variant).templateName, headerDataSet(),
                     report::ReportDataSet::fromRowSet(*grdDetail->rowSet()), {}, this);
}

void BillEditorWindow::closeWindow() { close(); }

bool BillEditorWindow::confirmClose()
{
    if (m_mode != Mode::Editing)
        return true;
    return showMessage(QStringLiteral("当前单据尚未保存，真的要放弃所做的修改吗？"), MsgQuestion) == AnswerOk;
}

void BillEditorWindow::closeEvent(QCloseEvent *event)
{
    if (!property("velmoraForcedClose").toBool() && !confirmClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Lines --------------------------------------------------------------------

void BillEditorWindow::addLine()
{
    if (m_mode != Mode::Editing)
        return;
    grdDetail->commitPending();
    const int row = grdDetail->appendLine({QVariant(), edtCode->text().trimmed()});
    grdDetail->moveToPosition(row, kCodePosition);
}

void BillEditorWindow::deleteLine()
{
    if (m_mode != Mode::Editing)
        return;
    grdDetail->commitPending();
    const int row = grdDetail->currentLine();
    if (row < 0)
        return;
    if (m_desc.askLineDelete
        && showMessage(m_desc.lineDeleteQuestion.arg(lineAt(row).goodName), MsgQuestion) == AnswerCancel)
        return;
    grdDetail->rowSet()->removeRows(row, 1);
}

bool BillEditorWindow::lineEnter(int row, int position)
{
    BillLine line = lineAt(row);
    const QString code = line.goodCode.trimmed();
    if (code.isEmpty())
        return true;
    data::RowSetModel *rs = grdDetail->rowSet();
    const QModelIndex current = grdDetail->view()->currentIndex();
    if (current.column() == rs->columnOfField(QStringLiteral("F_GoodCode"))) {
        bool ok = true;
        const auto found = m_desc.store.lookup(*data::dmData(), code, edtCode->text().trimmed(), &ok);
        if (!ok)
            return true;
        if (!found) {
            showMessage(m_desc.notFoundMessage.arg(code), MsgInfo);
            if (m_desc.focusBackOnUnknown)
                grdDetail->moveToPosition(row, kCodePosition);
            return true;
        }
        QVariantMap v{{QStringLiteral("F_GoodName"), found->goodName}, {QStringLiteral("F_Type"), found->type},
                      {QStringLiteral("F_Spec"), found->spec},         {QStringLiteral("F_Unit"), found->unit},
                      {QStringLiteral("F_Price"), found->price},       {QStringLiteral("F_Code"), found->code}};
        if (!found->address.isEmpty())
            v.insert(QStringLiteral("F_Address"), found->address);
        if (found->amount > 0)
            v.insert(QStringLiteral("F_Amount"), found->amount);
        grdDetail->setLineValues(row, v);
        grdDetail->setLineValues(row, {{QStringLiteral("F_TotalPrice"), lineAt(row).amount * found->price}});
        line = lineAt(row);
    }
    if (!m_desc.enterMovesOn)
        return true;
    if (position == kCodePosition) {
        grdDetail->moveToPosition(row, kPricePosition);
        return true;
    }
    if (position == kQuantityPosition) {
        if (line.amount != 0)
            addLine();
        else
            showMessage(m_desc.zeroQuantityMessage, MsgInfo);
        return true;
    }
    return false;
}

void BillEditorWindow::pickLines()
{
    if (m_mode != Mode::Editing)
        return;
    const QString number = edtCode->text().trimmed();
    auto append = [this](const BillLine &l) {
        const int row = grdDetail->appendLine(lineValues(l));
        grdDetail->moveToPosition(row, kCodePosition);
    };
    if (m_desc.materials) {
        PickMaterialsInto(this, PickTarget(m_desc.pickTarget), number, [&](const MaterialPickLine &m) {
            BillLine l;
            l.code = m.ownerNumber;
            l.goodCode = m.goodCode;
            l.goodName = m.goodName;
            l.type = m.type;
            l.spec = m.spec;
            l.address = m.address;
            l.unit = m.unit;
            l.amount = m.amount;
            l.price = m.price;
            l.totalPrice = m.amount * m.price;
            append(l);
        });
    } else {
        PickProductsInto(this, ProductPickTarget(m_desc.pickTarget), number, [&](const ProductPickLine &p) {
            BillLine l;
            l.code = p.ownerNumber;
            l.goodCode = p.goodCode;
            l.goodName = p.goodName;
            l.type = p.type;
            l.spec = p.spec;
            l.unit = p.unit;
            l.amount = p.amount;
            l.price = p.price;
            l.totalPrice = p.amount * p.price;
            append(l);
        });
    }
}

void BillEditorWindow::pickPartner()
{
    if (!cbeClient || m_mode != Mode::Editing)
        return;
    cbeClient->setText(PickPartnerName(this, catalogue::PartnerKind(m_desc.partnerKind), cbeClient->text()));
}

// Product line of requisitions and returns ----------------------------------

void BillEditorWindow::pickProduct()
{
    if (!m_desc.productLine || m_mode != Mode::Editing)
        return;
    const auto target = m_desc.rebuildFromBom ? ProductPickTarget::RequisitionHeader
                                              : ProductPickTarget::RequisitionReturnHeader;
    const QList<ProductPickLine> taken = PickProductsInto(this, target, edtCode->text().trimmed());
    if (taken.isEmpty())
        return;
    const ProductPickLine &p = taken.first();
    m_fillingProduct = true;
    cbeGoodCode->setText(p.goodCode);
    edtGoodName->setText(p.goodName);
    edtGoodType->setText(p.type);
    edtGoodUnit->setText(p.unit);
    edtGoodSpec->setText(p.spec);
    m_fillingProduct = false;
    setProductFigures(edtGoodAmount->value() == 0 ? 1 : edtGoodAmount->value(), p.price);
    if (m_desc.rebuildFromBom && !edtGoodName->text().trimmed().isEmpty())
        rebuildFromBom(true);
}

void BillEditorWindow::setProductFigures(double quantity, double price)
{
    edtGoodPrice->setValue(price);
    edtGoodAmount->setValue(quantity);
}

void BillEditorWindow::productFiguresChanged()
{
    if (m_fillingProduct)
        return;
    edtGoodTotal->setValue(edtGoodAmount->value() * edtGoodPrice->value());
    if (m_desc.rebuildFromBom && m_mode == Mode::Editing)
        rebuildFromBom(false);
}

void BillEditorWindow::rebuildFromBom(bool withOrigin)
{
    const QString product = cbeGoodCode->text().trimmed();
    if (product.isEmpty())
        return;
    bool ok = true;
    const QList<BillLine> lines = bills::linesFromBom(*data::dmData(), product, edtGoodAmount->value(), withOrigin, &ok);
    if (!ok || lines.isEmpty())
        return;
    grdDetail->commitPending();
    data::RowSetModel *rs = grdDetail->rowSet();
    if (rs->rowCount() > 0)
        rs->removeRows(0, rs->rowCount());
    const QString number = edtCode->text().trimmed();
    for (BillLine l : lines) {
        l.code = number;
        l.totalPrice = l.amount * l.price;
        grdDetail->appendLine(lineValues(l));
    }
}

// Keys, combo lists and the stock of visible lines ---------------------------

void BillEditorWindow::refillCombo(QComboBox *combo)
{
    QString kind;
    if (combo == cbbEmpName)
        kind = QStringLiteral("empname");
    else if (combo == cbbDepot)
        kind = QStringLiteral("depot");
    else if (combo == cbbType)
        kind = m_desc.typeList;
    if (kind.isEmpty())
        return;
    const QString text = combo->currentText();
    const QStringList items = catalogue::codeListItems(*data::dmData(), kind);
    QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items.isEmpty() && combo == cbbType ? m_desc.typeInitialItems : items);
    combo->setCurrentText(text);
}

void BillEditorWindow::fetchVisibleStock()
{
    QTableView *view = grdDetail->view();
    const data::RowSetModel *rs = grdDetail->rowSet();
    const int rows = rs->rowCount();
    if (rows == 0 || !m_desc.store.stocks) {
        m_stock.clear();
        return;
    }
    int top = view->rowAt(0);
    int bottom = view->rowAt(view->viewport()->height() - 1);
    if (top < 0)
        top = 0;
    if (bottom < 0)
        bottom = rows - 1;
    QStringList codes;
    for (int r = top; r <= bottom; ++r) {
        const QString code = rs->value(r, QStringLiteral("F_GoodCode")).toString();
        if (!code.trimmed().isEmpty() && !codes.contains(code))
            codes << code;
    }
    m_stock = codes.isEmpty() ? QHash<QString, double>()
                              : m_desc.store.stocks(*data::dmData(), codes, edtCode->text().trimmed());
}

bool BillEditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_desc.outgoing && watched == grdDetail->view()->viewport() && event->type() == QEvent::Paint) {
        // One stock statement per repaint, for the lines in view.
        fetchVisibleStock();
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        if (auto *combo = qobject_cast<QComboBox *>(watched))
            refillCombo(combo);
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            if (watched == cbeGoodCode && m_mode == Mode::Editing) {
                bool ok = true;
                const auto p = bills::productLineForCode(*data::dmData(), cbeGoodCode->text().trimmed(), &ok);
                if (p) {
                    m_fillingProduct = true;
                    edtGoodName->setText(p->goodName);
                    edtGoodType->setText(p->type);
                    edtGoodSpec->setText(p->spec);
                    edtGoodUnit->setText(p->unit);
                    m_fillingProduct = false;
                    setProductFigures(edtGoodAmount->value() == 0 ? 1 : edtGoodAmount->value(), p->price);
                }
            }
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

BillEditorWindow *BillEditorWindow::openOnBill(BillEditorWindow *window, QDate day, const QString &code)
{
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
