/*
 * Runs the product (BOM) editor. The header fields work as in the material editor, and a LineGrid
 * below them holds the bill-of-material lines. The lines live in the grid's row set as columns in
 * kLineFields order: setLines replaces them all, setLineRow and appendLines write single lines,
 * and lineAt and lines read them back as BomLine. New lines come from the material picker or from
 * Enter on a filled material code. Deleting a stored line records its id in m_removedLines.
 * storeRecord passes the header, every current line and those ids to saveProduct together, so
 * nothing reaches the data until the dialog saves.
 */
#include "uFrmProductEdit.h"
#include "uDlgGoodXz.h"
#include "catalogue/CategoryTree.h"
#include "data/LineGrid.h"
#include "data/RowSetModel.h"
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

// The order must match the value lists built in setLines and setLineRow, which are paired with
// these names index by index.
const QStringList kLineFields{QStringLiteral("F_ID"),      QStringLiteral("F_mainCode"), QStringLiteral("F_goodCode"),
                              QStringLiteral("F_goodName"), QStringLiteral("F_type"),     QStringLiteral("F_spec"),
                              QStringLiteral("F_unit"),     QStringLiteral("F_address"),  QStringLiteral("F_price"),
                              QStringLiteral("F_amount"),   QStringLiteral("F_totalprice"), QStringLiteral("F_Memo1")};

// Positions of the line grid's columns that Enter treats specially.
constexpr int kFirstPosition = 0;
// In the column order set in setupLineColumns, position 0 is the material code and position 8 is
// the memo. Enter on the code jumps to the memo, and Enter on the memo starts a new line.
constexpr int kNinthPosition = 8;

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
    // The memo takes row 4, so the stopped box goes in column 5, the last editor column, aligned
    // to the top.
    grid->addWidget(chkFlag, 4, 5, Qt::AlignLeft | Qt::AlignTop);
    // With three label and field pairs per row, columns 1, 3 and 5 hold the fields.
    for (int c : {1, 3, 5}) {
        grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(c, 150);
    }

    // Line editing is switched off in View mode, and the two line buttons are disabled there as
    // well.
    grdLines = new LineGrid(this);
    grdLines->setObjectName(QStringLiteral("grdLines"));
    grdLines->setLineActionTexts(QStringLiteral("新增"), QStringLiteral("删除"));
    grdLines->setLineFields(kLineFields);
    setupLineColumns();
    // Names the quantity, price and amount fields, in the same relation as the amount the picker
    // computes.
    grdLines->setProductRule(QStringLiteral("F_amount"), QStringLiteral("F_price"), QStringLiteral("F_totalprice"));
    grdLines->setPickHandler([this] { addLinesFromPicker(); });
    grdLines->setEnterRule([this](int row, int position) { return lineEnter(row, position); });
    grdLines->setEditing(mode() != EditMode::View);
    // The filter on the view is what lets Ctrl+S typed inside the grid reach eventFilter.
    grdLines->view()->installEventFilter(this);
    // The grid's own line actions and the two buttons lead to the same two slots.
    connect(grdLines, &LineGrid::addLineRequested, this, &TFrmProductEdit::addLinesFromPicker);
    connect(grdLines, &LineGrid::deleteLineRequested, this, &TFrmProductEdit::deleteCurrentLine);

    btnAddLine = new QPushButton(QStringLiteral("新增"), this);
    btnAddLine->setObjectName(QStringLiteral("btnAddLine"));
    btnAddLine->setAutoDefault(false);
    btnDelLine = new QPushButton(QStringLiteral("删除"), this);
    btnDelLine->setObjectName(QStringLiteral("btnDelLine"));
    btnDelLine->setAutoDefault(false);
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
    // The title and the grid row are added under the field grid. The grid row takes the spare
    // height.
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
    using data::NumberKind;
    // The code column's footer shows a fixed label, while the amount and quantity footers show
    // sums.
    GridColumn code = GridColumn::make("F_goodCode", QStringLiteral("原料编码"), 80);
    code.footerType = data::FooterType::Text;
    code.footerValue = QStringLiteral("合  计");
    GridColumn total = GridColumn::make("F_totalprice", QStringLiteral("金额"), 76);
    total.footerType = data::FooterType::Sum;
    GridColumn amount = GridColumn::make("F_amount", QStringLiteral("数量"), 64);
    amount.footerType = data::FooterType::Sum;
    grdLines->setLineColumns({{code},
                              {GridColumn::make("F_goodName", QStringLiteral("原材名称"), 130), NumberKind::Text, true},
                              {GridColumn::make("F_type", QStringLiteral("类型"), 110)},
                              {GridColumn::make("F_spec", QStringLiteral("规格"), 80)},
                              {GridColumn::make("F_unit", QStringLiteral("单位"), 50)},
                              {GridColumn::make("F_price", QStringLiteral("单价"), 70), NumberKind::Price},
                              {amount, NumberKind::Quantity},
                              {total, NumberKind::Money},
                              {GridColumn::make("F_Memo1", QStringLiteral("备注"), 120)}});
    // A saved layout loaded here may reorder the columns set just above.
    LoadGridLayout(grdLines, QStringLiteral("ProcductInfo2"));
    ApplyNumberFormats(grdLines, 1);
    // The layout is shared with the list's read-only grid, so what may be
    // typed is decided here: not the name (it comes from the catalogue) nor
    // the sum (it follows the figures).
    grdLines->setFixedFields({QStringLiteral("F_goodName"), QStringLiteral("F_totalprice")});
    // The unit pick list is filled only when a data module exists.
    if (auto *dm = data::dmData())
        grdLines->setPickList(QStringLiteral("F_unit"), unitNames(*dm));
}

// Ctrl+S counts only with Control alone. The pending cell edit is committed first so the save sees
// it, and the key is consumed even when OK is hidden. Other events on the grid go to QDialog's
// filter, passing over CatalogueEditor's, and everything else goes to CatalogueEditor.
bool TFrmProductEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdLines->view()) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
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

// If the user declines to discard entries, the dialog stays open.
void TFrmProductEdit::reject()
{
    if (hasEntries() && !confirmDiscard())
        return;
    // The line list's batch goes with the dialog: nothing of it was written.
    setLines({});
    QDialog::reject();
}

// The line row set is the only model reported as entries.
FormSnapshot::Models TFrmProductEdit::entryModels() const { return {grdLines->rowSet()}; }

// A new product has no stored code yet, so its lines are tied to kNewRowCode. Otherwise the stored
// code is used. This code becomes the owner for picked lines, for material lookups and for new
// empty lines.
QString TFrmProductEdit::ownerCode() const
{
    return mode() == EditMode::Add ? kNewRowCode : storedCode();
}

// Emptying the lines also drops any pending deletions, through setLines.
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
    // Lines are loaded by the product's code, not its id. setLines also resets m_removedLines, so
    // a fresh record starts with no deletions.
    setLines(loadBomLines(dm, p.code));
    return {true, p.id, p.code};
}

// edtAddress is not read here.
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
    // A line with id 0 or less gets a null F_ID. lineAt reads that back as 0, so unsaved lines
    // keep counting as new.
    QList<QVariantList> rows;
    rows.reserve(lines.size());
    for (const BomLine &l : lines)
        rows << QVariantList{l.id > 0 ? QVariant(l.id) : QVariant(), l.mainCode, l.goodCode, l.goodName, l.type,
                             l.spec, l.unit, l.address, l.price, l.amount, l.totalPrice, l.memo};
    grdLines->rowSet()->setRows(kLineFields, rows);
    m_removedLines.clear();
}

// Builds a field name to value map in kLineFields order and writes it into the existing row.
void TFrmProductEdit::setLineRow(int row, const BomLine &l)
{
    const QVariantList values{l.id > 0 ? QVariant(l.id) : QVariant(), l.mainCode, l.goodCode, l.goodName, l.type,
                              l.spec, l.unit, l.address, l.price, l.amount, l.totalPrice, l.memo};
    QVariantMap fields;
    for (int f = 0; f < kLineFields.size(); ++f)
        fields.insert(kLineFields.at(f), values.at(f));
    grdLines->setLineValues(row, fields);
}

// Empty or null cells come back as empty text or 0.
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

// row ends on the last appended line, and the cursor moves to its first position. An empty list
// leaves row at -1 and the cursor where it was.
void TFrmProductEdit::appendLines(const QList<BomLine> &lines)
{
    data::RowSetModel *rs = grdLines->rowSet();
    int row = -1;
    for (const BomLine &l : lines) {
        row = rs->appendRow();
        setLineRow(row, l);
    }
    if (row >= 0)
        grdLines->moveToPosition(row, kFirstPosition);
}

// A pending cell edit is committed before the picker opens so it is not lost. The callback runs
// once for each picked material and appends it as its own line, so the cursor ends on the last
// one.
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
        // For example, an amount of 3 at a price of 2.5 gives 7.5.
        l.totalPrice = m.amount * m.price;
        appendLines({l});
    });
}

// Nothing happens in View mode, on an empty grid or when no row is current. The pending edit is
// committed first so the question shows the name as typed.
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
    // Only stored lines, with id above 0, need deleting at save time. An unsaved line exists only
    // in the grid.
    if (line.id > 0)
        m_removedLines << line.id;
    rs->removeRows(row, 1);
}

void TFrmProductEdit::commitPending()
{
    grdLines->commitPending();
}

// In View mode Enter is always reported as handled. A line with a blank code returns false, and no
// lookup or move is made.
bool TFrmProductEdit::lineEnter(int row, int position)
{
    if (mode() == EditMode::View)
        return true;
    BomLine line = lineAt(row);
    if (line.goodCode.trimmed().isEmpty())
        return false;
    data::RowSetModel *rs = grdLines->rowSet();
    // This compares the model column of the current cell, not the position, so the lookup follows
    // the code field even if a layout moves it.
    if (grdLines->view()->currentIndex().column() == rs->columnOfField(QStringLiteral("F_goodCode"))) {
        auto *dm = data::dmData();
        QString message;
        // If there is no data module or the lookup fails, the message is shown and the cursor goes
        // back to the code. The line is not rewritten.
        if (!dm || !fillBomLineFromMaterial(*dm, line, ownerCode(), &message)) {
            showMessage(message, MsgInfo);
            grdLines->moveToPosition(row, kFirstPosition);
            return true;
        }
        setLineRow(row, line);
    }
    // Positions count the columns as laid out, so a saved layout that
    // reorders them changes which fields these are.
    if (position == kFirstPosition) {
        grdLines->moveToPosition(row, kNinthPosition);
        return true;
    }
    if (position == kNinthPosition) {
        // Any nonzero amount, negative included, adds an empty line owned by ownerCode(). Zero
        // only shows a notice.
        if (line.amount != 0) {
            BomLine next;
            next.mainCode = ownerCode();
            appendLines({next});
        } else {
            showMessage(kBomZeroAmount, MsgInfo);
        }
        return true;
    }
    // Enter at any other position is left to the grid.
    return false;
}

// Save ------------------------------------------------------------------

SaveResult TFrmProductEdit::storeRecord(data::DataModule &dm, qint64 editId)
{
    // The removed ids go along with the lines, so saveProduct can drop deleted stored lines in the
    // same save.
    return saveProduct(dm, fieldValues(), lines(), editId, m_removedLines);
}

EditOutcome TFrmProductEdit::run(QWidget *parent, EditMode mode, const QList<qint64> &ids, int current,
                                 const QString &categoryPath)
{
    // As in the material editor, nothing opens when there is nothing to edit.
    if (nothingToEdit(mode, ids))
        return {};
    TFrmProductEdit dlg(parent, mode, ids, current, categoryPath);
    return execEditor(dlg);
}

} // namespace velmora::ui
