#include "uFrmProductEdit.h"
#include "uDlgGoodXz.h"
#include "catalogue/CategoryTree.h"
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
    : CatalogueEditor(parent,
                      {QStringLiteral("TFrmProductEdit"), QStringLiteral("产成品(BOM)档案 - 新增"),
                       QStringLiteral("产成品(BOM)档案 - 修改"), EditorDescription::StoredCode::FixedGrey, 8, true},
                      mode, ids, current),
      m_categoryPath(categoryPath)
{
    buildUi();
    start();
}

void TFrmProductEdit::buildUi()
{
    QGridLayout *grid = fieldGrid();
    edtCode = codeField();
    edtPYcode = lineField("edtPYcode");
    edtName = lineField("edtName");
    QWidget *typeBox = categoryField(CategoryKind::Products, edtType, btnType);
    edtSpec = lineField("edtSpec");
    // Kept for the layout of the form; never loaded or stored.
    edtAddress = lineField("edtAddress");
    edtAddress->hide();
    edtDeptUp = editing::numberEdit(this, QStringLiteral("edtDeptUp"));
    edtDeptDown = editing::numberEdit(this, QStringLiteral("edtDeptDown"));
    edtPrice1 = editing::moneyEdit(this, QStringLiteral("edtPrice1"));
    edtPrice2 = editing::moneyEdit(this, QStringLiteral("edtPrice2"));
    QWidget *amountBox = amountField(edtAmount, cbbUnit);
    edtPrice = editing::moneyEdit(this, QStringLiteral("edtPrice"));
    edtTotalPrice = editing::moneyEdit(this, QStringLiteral("edtTotalPrice"), editing::Decimals::Total);
    edtMemo = memoField("edtMemo1", 2);
    chkFlag = stoppedField();

    place(grid, 0, 0, QStringLiteral("产品编号："), edtCode);
    place(grid, 0, 1, QStringLiteral("拼音编码："), edtPYcode);
    place(grid, 0, 2, QStringLiteral("产品名称："), edtName);
    place(grid, 1, 0, QStringLiteral("产品类型："), typeBox);
    place(grid, 1, 1, QStringLiteral("规    格："), edtSpec);
    place(grid, 1, 2, QStringLiteral("库存上限："), edtDeptUp);
    place(grid, 2, 0, QStringLiteral("库存下限："), edtDeptDown);
    place(grid, 2, 1, QStringLiteral("参考价一："), edtPrice1);
    place(grid, 2, 2, QStringLiteral("参考价二："), edtPrice2);
    place(grid, 3, 0, QStringLiteral("期初数量："), amountBox);
    place(grid, 3, 1, QStringLiteral("单    价："), edtPrice);
    place(grid, 3, 2, QStringLiteral("金    额："), edtTotalPrice);
    placeMemo(grid, 4, QStringLiteral("备注信息："), edtMemo);
    grid->addWidget(chkFlag, 4, 5, Qt::AlignLeft | Qt::AlignTop);
    for (int c : {1, 3, 5}) {
        grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(c, 150);
    }

    grdLines = new DataGrid(this);
    grdLines->setObjectName(QStringLiteral("grdLines"));
    grdLines->setReadOnly(mode() == EditMode::View);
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
    if (mode() != EditMode::View)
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

    disableWhenViewing({btnAddLine, btnDelLine});
    arrange(grid, [&](QVBoxLayout *outer) {
        outer->addWidget(linesTitle);
        outer->addLayout(lines, 1);
    });
    resize(920, 600);

    followOpeningValue(edtAmount, edtPrice, edtTotalPrice);
    connect(btnAddLine, &QPushButton::clicked, this, &TFrmProductEdit::addLinesFromPicker);
    connect(btnDelLine, &QPushButton::clicked, this, &TFrmProductEdit::deleteCurrentLine);
    watchKeys(grdLines);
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
    if (nameColumn >= 0 && mode() != EditMode::View)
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
                commitPending();
                if (btnOk->isVisible())
                    btnOk->click();
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }
    return CatalogueEditor::eventFilter(watched, event);
}

void TFrmProductEdit::reject()
{
    // The line list's batch goes with the dialog: nothing of it was written.
    setLines({});
    QDialog::reject();
}

QString TFrmProductEdit::ownerCode() const
{
    return mode() == EditMode::Add ? kNewRowCode : storedCode();
}

void TFrmProductEdit::clearFields()
{
    for (QLineEdit *e : {edtCode, edtPYcode, edtName, edtSpec, edtAddress})
        e->clear();
    edtType->setText(m_categoryPath);
    for (editing::FigureEdit *e : {edtDeptUp, edtDeptDown, edtPrice1, edtPrice2, edtAmount, edtPrice, edtTotalPrice})
        e->setFigure(0);
    cbbUnit->setCurrentText(QString());
    edtMemo->clear();
    chkFlag->setChecked(false);
    setLines({});
}

CatalogueEditor::Loaded TFrmProductEdit::loadRecord(data::DataModule &dm, qint64 id)
{
    bool found = false;
    const ProductRecord p = loadProduct(dm, id, &found);
    if (!found)
        return {};
    edtCode->setText(p.code);
    edtPYcode->setText(p.pyCode);
    edtName->setText(p.name);
    edtType->setText(p.type);
    edtSpec->setText(p.spec);
    edtDeptUp->setFigure(p.deptUp);
    edtDeptDown->setFigure(p.deptDown);
    edtPrice1->setFigure(p.price1);
    edtPrice2->setFigure(p.price2);
    edtAmount->setFigure(p.amount);
    cbbUnit->setCurrentText(p.unit);
    edtPrice->setFigure(p.price);
    edtTotalPrice->setFigure(p.totalPrice);
    edtMemo->setPlainText(p.memo);
    chkFlag->setChecked(p.stopped);
    setLines(loadBomLines(dm, p.code));
    return {true, p.id, p.code};
}

ProductRecord TFrmProductEdit::fieldValues() const
{
    ProductRecord p;
    p.id = editId();
    p.code = edtCode->text();
    p.pyCode = edtPYcode->text();
    p.name = edtName->text();
    p.type = edtType->text();
    p.spec = edtSpec->text();
    p.deptUp = edtDeptUp->figure();
    p.deptDown = edtDeptDown->figure();
    p.price1 = edtPrice1->figure();
    p.price2 = edtPrice2->figure();
    p.amount = edtAmount->figure();
    p.unit = cbbUnit->currentText();
    p.price = edtPrice->figure();
    p.totalPrice = edtTotalPrice->figure();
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
    m_removedLines.clear();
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
    if (mode() == EditMode::View)
        return;
    commitPending();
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
    if (mode() == EditMode::View || rs->rowCount() == 0 || row < 0)
        return;
    commitPending();
    const BomLine line = lineAt(row);
    if (showMessage(bomLineDeleteQuestion(line.goodName), MsgQuestion) != AnswerOk)
        return;
    if (line.id > 0)
        m_removedLines << line.id;
    rs->removeRows(row, 1);
}

void TFrmProductEdit::commitPending()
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
    commitPending();
    QTableView *view = grdLines->view();
    const QModelIndex current = view->currentIndex();
    if (!current.isValid() || mode() == EditMode::View)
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

SaveResult TFrmProductEdit::storeRecord(data::DataModule &dm, qint64 editId)
{
    return saveProduct(dm, fieldValues(), lines(), editId, m_removedLines);
}

EditOutcome TFrmProductEdit::run(QWidget *parent, EditMode mode, const QList<qint64> &ids, int current,
                                 const QString &categoryPath)
{
    if (nothingToEdit(mode, ids))
        return {};
    TFrmProductEdit dlg(parent, mode, ids, current, categoryPath);
    return execEditor(dlg);
}

} // namespace velmora::ui
