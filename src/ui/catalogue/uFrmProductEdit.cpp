#include "uFrmProductEdit.h"
#include "uDlgGoodXz.h"
#include "uFrmTreeCodeMan.h"
#include "app/DialogSeam.h"
#include "app/Library.h"
#include "data/DataGrid.h"
#include "data/DataModule.h"
#include "data/GridOperations.h"
#include "data/Messages.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora::ui {

using namespace catalogue;

namespace {

const QStringList kLineFields{QStringLiteral("F_ID"),      QStringLiteral("F_mainCode"), QStringLiteral("F_goodCode"),
                              QStringLiteral("F_goodName"), QStringLiteral("F_type"),     QStringLiteral("F_spec"),
                              QStringLiteral("F_unit"),     QStringLiteral("F_address"),  QStringLiteral("F_price"),
                              QStringLiteral("F_amount"),   QStringLiteral("F_totalprice"), QStringLiteral("F_Memo1")};

// Positions of the line grid's columns that Enter treats specially.
constexpr int kFirstPosition = 0;
constexpr int kNinthPosition = 8;

// The 原材名称 cell with its "..." button, which opens the material picker.
class PickButtonDelegate : public QStyledItemDelegate
{
public:
    PickButtonDelegate(QObject *parent, std::function<void()> pick)
        : QStyledItemDelegate(parent), m_pick(std::move(pick))
    {
    }

    static QRect buttonRect(const QRect &cell)
    {
        const int w = qMin(20, cell.width());
        return QRect(cell.right() - w + 1, cell.top() + 1, w - 1, cell.height() - 2);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem text = option;
        text.rect.setRight(buttonRect(option.rect).left() - 1);
        QStyledItemDelegate::paint(painter, text, index);
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = QStringLiteral("...");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        const QWidget *w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &button, painter, w);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (buttonRect(option.rect).contains(mouse->position().toPoint())) {
                m_pick();
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    std::function<void()> m_pick;
};

} // namespace

TFrmProductEdit::TFrmProductEdit(QWidget *parent, EditMode mode, const QList<qint64> &ids, int current,
                                 const QString &categoryPath)
    : QDialog(parent), m_mode(mode), m_ids(ids), m_current(current), m_categoryPath(categoryPath)
{
    setObjectName(QStringLiteral("TFrmProductEdit"));
    buildUi();
    if (m_mode == EditMode::Add) {
        setWindowTitle(QStringLiteral("产成品(BOM)档案 - 新增"));
        clearFields();
    } else {
        setWindowTitle(QStringLiteral("产成品(BOM)档案 - 修改"));
        if (m_current < 0 || m_current >= m_ids.size())
            m_current = m_ids.isEmpty() ? -1 : 0;
        loadCurrent();
    }
}

void TFrmProductEdit::buildUi()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    auto line = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto place = [&](int row, int col, const QString &label, QWidget *w) {
        grid->addWidget(editing::fieldLabel(label, this), row, col * 2);
        grid->addWidget(w, row, col * 2 + 1);
    };

    edtCode = line("edtCode");
    edtPYcode = line("edtPYcode");
    edtName = line("edtName");
    edtType = line("edtType");
    edtType->setReadOnly(true);
    btnType = new QToolButton(this);
    btnType->setObjectName(QStringLiteral("btnType"));
    btnType->setText(QStringLiteral("..."));
    btnType->setFocusPolicy(Qt::NoFocus);
    auto *typeBox = new QWidget(this);
    auto *typeRow = new QHBoxLayout(typeBox);
    typeRow->setContentsMargins(0, 0, 0, 0);
    typeRow->setSpacing(2);
    typeRow->addWidget(edtType, 1);
    typeRow->addWidget(btnType);
    edtSpec = line("edtSpec");
    // Kept for the layout of the form; never loaded or stored.
    edtAddress = line("edtAddress");
    edtAddress->hide();
    edtDeptUp = editing::numberEdit(this, QStringLiteral("edtDeptUp"));
    edtDeptDown = editing::numberEdit(this, QStringLiteral("edtDeptDown"));
    edtPrice1 = editing::moneyEdit(this, QStringLiteral("edtPrice1"));
    edtPrice2 = editing::moneyEdit(this, QStringLiteral("edtPrice2"));
    edtAmount = editing::numberEdit(this, QStringLiteral("edtAmount"));
    cbbUnit = new QComboBox(this);
    cbbUnit->setObjectName(QStringLiteral("cbbUnit"));
    cbbUnit->setEditable(true);
    cbbUnit->setInsertPolicy(QComboBox::NoInsert);
    cbbUnit->setMinimumContentsLength(4);
    auto *amountBox = new QWidget(this);
    auto *amountRow = new QHBoxLayout(amountBox);
    amountRow->setContentsMargins(0, 0, 0, 0);
    amountRow->setSpacing(4);
    amountRow->addWidget(edtAmount, 1);
    amountRow->addWidget(cbbUnit);
    edtPrice = editing::moneyEdit(this, QStringLiteral("edtPrice"));
    edtTotalPrice = editing::moneyEdit(this, QStringLiteral("edtTotalPrice"));
    edtMemo = new QPlainTextEdit(this);
    edtMemo->setObjectName(QStringLiteral("edtMemo1"));
    edtMemo->setTabChangesFocus(true);
    edtMemo->setFixedHeight(edtCode->sizeHint().height() * 2);
    chkFlag = new QCheckBox(QStringLiteral("停用"), this);
    chkFlag->setObjectName(QStringLiteral("chkFlag"));

    place(0, 0, QStringLiteral("产品编号："), edtCode);
    place(0, 1, QStringLiteral("拼音编码："), edtPYcode);
    place(0, 2, QStringLiteral("产品名称："), edtName);
    place(1, 0, QStringLiteral("产品类型："), typeBox);
    place(1, 1, QStringLiteral("规    格："), edtSpec);
    place(1, 2, QStringLiteral("库存上限："), edtDeptUp);
    place(2, 0, QStringLiteral("库存下限："), edtDeptDown);
    place(2, 1, QStringLiteral("参考价一："), edtPrice1);
    place(2, 2, QStringLiteral("参考价二："), edtPrice2);
    place(3, 0, QStringLiteral("期初数量："), amountBox);
    place(3, 1, QStringLiteral("单    价："), edtPrice);
    place(3, 2, QStringLiteral("金    额："), edtTotalPrice);
    auto *memoLabel = editing::fieldLabel(QStringLiteral("备注信息："), this);
    memoLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(memoLabel, 4, 0);
    grid->addWidget(edtMemo, 4, 1, 1, 3);
    grid->addWidget(chkFlag, 4, 5, Qt::AlignLeft | Qt::AlignTop);
    for (int c : {1, 3, 5}) {
        grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(c, 150);
    }

    grdLines = new DataGrid(this);
    grdLines->setObjectName(QStringLiteral("grdLines"));
    grdLines->setReadOnly(m_mode == EditMode::View);
    grdLines->setRowSelect(false);
    grdLines->setEnterMovesToNextColumn(false);
    grdLines->view()->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdLines->setFooterVisible(true);
    grdLines->rowSet()->setRows(kLineFields, {});
    setupLineColumns();
    grdLines->view()->installEventFilter(this);
    connect(grdLines->rowSet(), &QAbstractItemModel::dataChanged, this, &TFrmProductEdit::lineChanged);

    btnAddLine = new QPushButton(QStringLiteral("新增"), this);
    btnAddLine->setObjectName(QStringLiteral("btnAddLine"));
    btnAddLine->setAutoDefault(false);
    btnDelLine = new QPushButton(QStringLiteral("删除"), this);
    btnDelLine->setObjectName(QStringLiteral("btnDelLine"));
    btnDelLine->setAutoDefault(false);
    auto *actAdd = new QAction(QStringLiteral("新增"), this);
    auto *actDel = new QAction(QStringLiteral("删除"), this);
    connect(actAdd, &QAction::triggered, this, &TFrmProductEdit::addLinesFromPicker);
    connect(actDel, &QAction::triggered, this, &TFrmProductEdit::deleteCurrentLine);
    if (m_mode != EditMode::View)
        grdLines->setContextActions({actAdd, actDel});
    auto *lineButtons = new QVBoxLayout;
    lineButtons->addWidget(btnAddLine);
    lineButtons->addWidget(btnDelLine);
    lineButtons->addStretch(1);
    auto *lines = new QHBoxLayout;
    lines->addWidget(grdLines, 1);
    lines->addLayout(lineButtons);
    auto *linesTitle = new QLabel(QStringLiteral("物料清单（BOM）"), this);
    QFont bold = linesTitle->font();
    bold.setBold(true);
    linesTitle->setFont(bold);

    auto *bottom = new QHBoxLayout;
    m_nav = editing::navigator(this, bottom, [this](int step) {
        const int n = int(m_ids.size());
        moveTo(step == -2 ? 0 : step == 2 ? n - 1 : m_current + step);
    });
    chkContinue = new QCheckBox(QStringLiteral("连续新增"), this);
    chkContinue->setObjectName(QStringLiteral("chkContinue"));
    chkContinue->setChecked(true);
    bottom->addWidget(chkContinue);
    bottom->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 10);
    outer->setSpacing(8);
    outer->addLayout(grid);
    outer->addWidget(linesTitle);
    outer->addLayout(lines, 1);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    outer->addWidget(rule);
    outer->addLayout(bottom);
    resize(920, 600);

    const bool add = m_mode == EditMode::Add;
    chkContinue->setVisible(add);
    m_nav.setVisible(!add);
    if (!add) {
        edtCode->setReadOnly(true);
        edtCode->setFocusPolicy(Qt::ClickFocus);
        QPalette p = edtCode->palette();
        p.setColor(QPalette::Base, QColor(0xf0, 0xf0, 0xe8));
        p.setColor(QPalette::Text, QColor(0x70, 0x70, 0x70));
        edtCode->setPalette(p);
    }
    if (m_mode == EditMode::View) {
        for (QLineEdit *e : findChildren<QLineEdit *>())
            e->setReadOnly(true);
        for (QDoubleSpinBox *e : findChildren<QDoubleSpinBox *>())
            e->setReadOnly(true);
        edtMemo->setReadOnly(true);
        cbbUnit->setEnabled(false);
        chkFlag->setEnabled(false);
        btnType->setEnabled(false);
        btnAddLine->setEnabled(false);
        btnDelLine->setEnabled(false);
        btnOk->hide();
        btnCancel->setText(QStringLiteral("关闭"));
    }

    connect(btnType, &QToolButton::clicked, this, &TFrmProductEdit::pickCategory);
    connect(edtAmount, &QDoubleSpinBox::valueChanged, this, &TFrmProductEdit::updateTotal);
    connect(edtPrice, &QDoubleSpinBox::valueChanged, this, &TFrmProductEdit::updateTotal);
    connect(btnAddLine, &QPushButton::clicked, this, &TFrmProductEdit::addLinesFromPicker);
    connect(btnDelLine, &QPushButton::clicked, this, &TFrmProductEdit::deleteCurrentLine);
    connect(btnOk, &QPushButton::clicked, this, [this] { save(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w : findChildren<QWidget *>())
        if (!grdLines->isAncestorOf(w))
            w->installEventFilter(this);
    editing::tabOrder({edtCode, edtPYcode, edtName, edtSpec, edtDeptUp, edtDeptDown, edtPrice1, edtPrice2, edtAmount,
                       cbbUnit, edtPrice, edtTotalPrice, edtMemo, chkFlag, grdLines});
}

void TFrmProductEdit::setupLineColumns()
{
    using data::GridColumn;
    GridColumn code = GridColumn::make("F_goodCode", QStringLiteral("原料编码"), 80);
    code.footerType = data::FooterType::Text;
    code.footerValue = QStringLiteral("合  计");
    GridColumn total = GridColumn::make("F_totalprice", QStringLiteral("金额"), 76);
    total.footerType = data::FooterType::Sum;
    GridColumn amount = GridColumn::make("F_amount", QStringLiteral("数量"), 64);
    amount.footerType = data::FooterType::Sum;
    grdLines->setColumns({code, GridColumn::make("F_goodName", QStringLiteral("原材名称"), 130),
                          GridColumn::make("F_type", QStringLiteral("类型"), 110),
                          GridColumn::make("F_spec", QStringLiteral("规格"), 80),
                          GridColumn::make("F_unit", QStringLiteral("单位"), 50),
                          GridColumn::make("F_price", QStringLiteral("单价"), 70), amount, total,
                          GridColumn::make("F_Memo1", QStringLiteral("备注"), 120)});
    LoadGridLayout(grdLines, QStringLiteral("ProcductInfo2"));
    ApplyNumberFormats(grdLines, 1);
    data::RowSetModel *rs = grdLines->rowSet();
    // The layout is shared with the list's read-only grid, so what may be
    // typed is decided here: not the name (it comes from the catalogue) nor
    // the sum (it follows the figures).
    for (int c = 0; c < rs->columnCount(); ++c) {
        GridColumn col = rs->column(c);
        const QString field = col.fieldName;
        col.readOnly = field.compare(QLatin1String("F_goodName"), Qt::CaseInsensitive) == 0
                       || field.compare(QLatin1String("F_totalprice"), Qt::CaseInsensitive) == 0;
        rs->updateColumn(c, col);
    }
    if (auto *dm = data::dmData())
        grdLines->setPickList(QStringLiteral("F_unit"), unitNames(*dm));
    const int nameColumn = rs->columnOfField(QStringLiteral("F_goodName"));
    if (nameColumn >= 0 && m_mode != EditMode::View)
        grdLines->view()->setItemDelegateForColumn(
            nameColumn, new PickButtonDelegate(grdLines->view(), [this] { addLinesFromPicker(); }));
}

bool TFrmProductEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdLines->view()) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
                lineEnter();
                return true;
            }
            if (key->key() == Qt::Key_S && key->modifiers() == Qt::ControlModifier) {
                commitLineEditor();
                if (btnOk->isVisible())
                    btnOk->click();
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn && watched == cbbUnit)
        fillUnits();
    if (editing::editKeys(this, watched, event, btnOk))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFrmProductEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier)
        return;
    QDialog::keyPressEvent(event);
}

void TFrmProductEdit::reject()
{
    // The line list's batch goes with the dialog: nothing of it was written.
    setLines({});
    QDialog::reject();
}

void TFrmProductEdit::fillUnits()
{
    if (auto *dm = data::dmData())
        editing::refill(cbbUnit, unitNames(*dm));
}

void TFrmProductEdit::pickCategory()
{
    edtType->setText(TFrmTreeCodeMan::PickCategory(this, CategoryKind::Products, edtType->text()));
}

void TFrmProductEdit::updateTotal()
{
    edtTotalPrice->setValue(openingValue(edtAmount->value(), edtPrice->value()));
}

QString TFrmProductEdit::ownerCode() const
{
    return m_mode == EditMode::Add ? kNewRowCode : m_storedCode;
}

void TFrmProductEdit::clearFields()
{
    m_editId = 0;
    m_storedCode.clear();
    for (QLineEdit *e : {edtCode, edtPYcode, edtName, edtSpec, edtAddress})
        e->clear();
    edtType->setText(m_categoryPath);
    for (QDoubleSpinBox *e : {edtDeptUp, edtDeptDown, edtPrice1, edtPrice2, edtAmount, edtPrice, edtTotalPrice})
        e->setValue(0);
    cbbUnit->setCurrentText(QString());
    edtMemo->clear();
    chkFlag->setChecked(false);
    setLines({});
}

void TFrmProductEdit::loadCurrent()
{
    updateNavigator();
    auto *dm = data::dmData();
    if (!dm || m_current < 0)
        return;
    bool found = false;
    const ProductRecord p = loadProduct(*dm, m_ids.at(m_current), &found);
    if (!found)
        return;
    m_editId = p.id;
    m_storedCode = p.code;
    edtCode->setText(p.code);
    edtPYcode->setText(p.pyCode);
    edtName->setText(p.name);
    edtType->setText(p.type);
    edtSpec->setText(p.spec);
    edtDeptUp->setValue(p.deptUp);
    edtDeptDown->setValue(p.deptDown);
    edtPrice1->setValue(p.price1);
    edtPrice2->setValue(p.price2);
    edtAmount->setValue(p.amount);
    cbbUnit->setCurrentText(p.unit);
    edtPrice->setValue(p.price);
    edtTotalPrice->setValue(p.totalPrice);
    edtMemo->setPlainText(p.memo);
    chkFlag->setChecked(p.stopped);
    setLines(loadBomLines(*dm, p.code));
    m_outcome.lastCode = p.code;
}

void TFrmProductEdit::updateNavigator()
{
    m_nav.update(m_current, int(m_ids.size()));
}

void TFrmProductEdit::moveTo(int index)
{
    if (m_mode == EditMode::Add || index < 0 || index >= m_ids.size() || index == m_current)
        return;
    m_current = index;
    loadCurrent();
}

ProductRecord TFrmProductEdit::fieldValues() const
{
    ProductRecord p;
    p.id = m_editId;
    p.code = edtCode->text();
    p.pyCode = edtPYcode->text();
    p.name = edtName->text();
    p.type = edtType->text();
    p.spec = edtSpec->text();
    p.deptUp = edtDeptUp->value();
    p.deptDown = edtDeptDown->value();
    p.price1 = edtPrice1->value();
    p.price2 = edtPrice2->value();
    p.amount = edtAmount->value();
    p.unit = cbbUnit->currentText();
    p.price = edtPrice->value();
    p.totalPrice = edtTotalPrice->value();
    p.memo = edtMemo->toPlainText();
    p.stopped = chkFlag->isChecked();
    return p;
}

// Line list -------------------------------------------------------------

void TFrmProductEdit::setLines(const QList<BomLine> &lines)
{
    QList<QVariantList> rows;
    rows.reserve(lines.size());
    for (const BomLine &l : lines)
        rows << QVariantList{l.id > 0 ? QVariant(l.id) : QVariant(), l.mainCode, l.goodCode, l.goodName, l.type,
                             l.spec, l.unit, l.address, l.price, l.amount, l.totalPrice, l.memo};
    m_filling = true;
    grdLines->rowSet()->setRows(kLineFields, rows);
    m_filling = false;
}

void TFrmProductEdit::setLineRow(int row, const BomLine &l)
{
    data::RowSetModel *rs = grdLines->rowSet();
    m_filling = true;
    const QVariantList values{l.id > 0 ? QVariant(l.id) : QVariant(), l.mainCode, l.goodCode, l.goodName, l.type,
                              l.spec, l.unit, l.address, l.price, l.amount, l.totalPrice, l.memo};
    for (int f = 0; f < kLineFields.size(); ++f)
        rs->setValue(row, kLineFields.at(f), values.at(f));
    m_filling = false;
}

BomLine TFrmProductEdit::lineAt(int row) const
{
    const data::RowSetModel *rs = grdLines->rowSet();
    auto v = [&](const char *field) { return rs->value(row, QString::fromLatin1(field)); };
    BomLine l;
    l.id = v("F_ID").toLongLong();
    l.mainCode = v("F_mainCode").toString();
    l.goodCode = v("F_goodCode").toString();
    l.goodName = v("F_goodName").toString();
    l.type = v("F_type").toString();
    l.spec = v("F_spec").toString();
    l.unit = v("F_unit").toString();
    l.address = v("F_address").toString();
    l.price = v("F_price").toDouble();
    l.amount = v("F_amount").toDouble();
    l.totalPrice = v("F_totalprice").toDouble();
    l.memo = v("F_Memo1").toString();
    return l;
}

QList<BomLine> TFrmProductEdit::lines() const
{
    QList<BomLine> out;
    for (int r = 0; r < grdLines->rowSet()->rowCount(); ++r)
        out << lineAt(r);
    return out;
}

void TFrmProductEdit::lineChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (m_filling)
        return;
    data::RowSetModel *rs = grdLines->rowSet();
    const int amount = rs->columnOfField(QStringLiteral("F_amount"));
    const int price = rs->columnOfField(QStringLiteral("F_price"));
    bool figures = false;
    for (int c = topLeft.column(); c <= bottomRight.column(); ++c)
        figures |= c == amount || c == price;
    if (!figures)
        return;
    m_filling = true;
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
        rs->setValue(r, QStringLiteral("F_totalprice"),
                     rs->value(r, QStringLiteral("F_amount")).toDouble() * rs->value(r, QStringLiteral("F_price")).toDouble());
    m_filling = false;
}

void TFrmProductEdit::appendLines(const QList<BomLine> &lines)
{
    data::RowSetModel *rs = grdLines->rowSet();
    int row = -1;
    for (const BomLine &l : lines) {
        row = rs->appendRow();
        setLineRow(row, l);
    }
    if (row >= 0)
        moveToPosition(row, kFirstPosition);
}

void TFrmProductEdit::addLinesFromPicker()
{
    if (m_mode == EditMode::View)
        return;
    commitLineEditor();
    PickMaterialsInto(this, PickTarget::BillOfMaterials, ownerCode(), [this](const MaterialPickLine &m) {
        BomLine l;
        l.mainCode = m.ownerNumber;
        l.goodCode = m.goodCode;
        l.goodName = m.goodName;
        l.type = m.type;
        l.spec = m.spec;
        l.address = m.address;
        l.unit = m.unit;
        l.amount = m.amount;
        l.price = m.price;
        l.totalPrice = m.amount * m.price;
        appendLines({l});
    });
}

void TFrmProductEdit::deleteCurrentLine()
{
    data::RowSetModel *rs = grdLines->rowSet();
    const int row = grdLines->view()->currentIndex().row();
    if (m_mode == EditMode::View || rs->rowCount() == 0 || row < 0)
        return;
    commitLineEditor();
    if (showMessage(bomLineDeleteQuestion(lineAt(row).goodName), MsgQuestion) != AnswerOk)
        return;
    rs->removeRows(row, 1);
}

void TFrmProductEdit::commitLineEditor()
{
    QTableView *view = grdLines->view();
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus == view || !view->isAncestorOf(focus))
        return;
    // The cell editor (or a child of it): hand its text to the line now.
    QWidget *editor = focus;
    while (editor->parentWidget() && editor->parentWidget() != view->viewport())
        editor = editor->parentWidget();
    QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
    QMetaObject::invokeMethod(view, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget *, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

void TFrmProductEdit::moveToPosition(int row, int visualPosition)
{
    QTableView *view = grdLines->view();
    const QHeaderView *header = view->horizontalHeader();
    if (visualPosition < 0 || visualPosition >= header->count() || row < 0)
        return;
    view->setCurrentIndex(grdLines->rowSet()->index(row, header->logicalIndex(visualPosition)));
}

void TFrmProductEdit::lineEnter()
{
    commitLineEditor();
    QTableView *view = grdLines->view();
    const QModelIndex current = view->currentIndex();
    if (!current.isValid() || m_mode == EditMode::View)
        return;
    const int row = current.row();
    const QHeaderView *header = view->horizontalHeader();
    const int position = header->visualIndex(current.column());
    data::RowSetModel *rs = grdLines->rowSet();
    BomLine line = lineAt(row);
    if (!line.goodCode.trimmed().isEmpty()) {
        if (current.column() == rs->columnOfField(QStringLiteral("F_goodCode"))) {
            auto *dm = data::dmData();
            QString message;
            if (!dm || !fillBomLineFromMaterial(*dm, line, ownerCode(), &message)) {
                showMessage(message, MsgInfo);
                moveToPosition(row, kFirstPosition);
                return;
            }
            setLineRow(row, line);
        }
        // Positions count the columns as laid out, so a saved layout that
        // reorders them changes which fields these are.
        if (position == kFirstPosition) {
            moveToPosition(row, kNinthPosition);
            return;
        }
        if (position == kNinthPosition) {
            if (line.amount != 0) {
                BomLine next;
                next.mainCode = ownerCode();
                appendLines({next});
            } else {
                showMessage(kBomZeroAmount, MsgInfo);
            }
            return;
        }
    }
    for (int v = position + 1; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical)) {
            view->setCurrentIndex(current.siblingAtColumn(logical));
            return;
        }
    }
}

// Save ------------------------------------------------------------------

bool TFrmProductEdit::save()
{
    auto *dm = data::dmData();
    if (!dm || m_mode == EditMode::View)
        return false;
    commitLineEditor();
    const SaveResult r = saveProduct(*dm, fieldValues(), lines(), m_mode == EditMode::Edit ? m_editId : 0);
    if (!r.ok) {
        showMessage(r.message, r.kind);
        if (auto *w = findChild<QWidget *>(r.focus))
            w->setFocus();
        return false;
    }
    m_outcome.changed = true;
    m_outcome.lastCode = r.code;
    if (m_mode == EditMode::Add && chkContinue->isChecked()) {
        clearFields();
        edtCode->setFocus();
        return true;
    }
    QDialog::accept();
    return true;
}

EditOutcome TFrmProductEdit::run(QWidget *parent, EditMode mode, const QList<qint64> &ids, int current,
                                 const QString &categoryPath)
{
    if (mode != EditMode::Add && ids.isEmpty()) {
        showMessage(kNothingToEdit, MsgError);
        return {};
    }
    TFrmProductEdit dlg(parent, mode, ids, current, categoryPath);
    dispFormPos(&dlg, 1);
    execDialog(&dlg);
    return dlg.outcome();
}

} // namespace velmora::ui
