/*
 * Manages the detail grid of the bill editor: adding, deleting and filling lines, picking goods
 * and partners, keeping the single product line of requisitions and returns, refilling combo
 * lists, and fetching stock for the lines in view. Most commands act only while m_mode is Editing.
 * They call commitPending first so an open cell editor's value reaches the row set before rows are
 * read or changed. m_fillingProduct is raised while product fields are written in code, and
 * productFiguresChanged returns early while it is set. The event filter drives Enter handling,
 * combo refills on focus and stock fetches on repaint, which fill m_stock.
 */
#include "BillEditorWindow.h"
#include "bills/LineCopies.h"
#include "bills/StockLookup.h"
#include "catalogue/CodeLists.h"
#include "catalogue/Partners.h"
#include "catalogue/uDLGproductXZ.h"
#include "catalogue/uDlgCltXz.h"
#include "catalogue/uDlgGoodXz.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace velmora::ui {

using bills::BillHeader;
using bills::BillLine;

// Lines --------------------------------------------------------------------

void BillEditorWindow::addLine()
{
    if (m_mode != Mode::Editing)
        return;
    // Committing first puts any open cell edit into its row before a new row is appended and the
    // current cell moves.
    grdDetail->commitPending();
    // A new line has a null id and the bill number as its first two values, in the same order
    // lineValues uses.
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
    // The question is asked only when the description enables it, with the row's good name put
    // into the text; only AnswerCancel keeps the line.
    if (m_desc.askLineDelete
        && showMessage(m_desc.lineDeleteQuestion.arg(lineAt(row).goodName), MsgQuestion) == AnswerCancel)
        return;
    // Removing through the row set lets draft later list the row's stored id among deletedLineIds.
    grdDetail->rowSet()->removeRows(row, 1);
}

// Returns false only when Enter-moves-on is enabled and the position is neither the code nor the
// quantity position; every other path reports the key as handled.
bool BillEditorWindow::lineEnter(int row, int position)
{
    BillLine line = lineAt(row);
    const QString code = line.goodCode.trimmed();
    // A line without a good code has nothing to look up or move from.
    if (code.isEmpty())
        return true;
    data::RowSetModel *rs = grdDetail->rowSet();
    const QModelIndex current = grdDetail->view()->currentIndex();
    // The catalogue lookup runs only when the current cell is in the good code column; from other
    // columns the move-on rules below apply directly.
    if (current.column() == rs->columnOfField(QStringLiteral("F_GoodCode"))) {
        bool ok = true;
        const auto found = m_desc.store.lookup(*data::dmData(), code, edtCode->text().trimmed(), &ok);
        // A failed lookup ends quietly; the store call has already had its chance to report.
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
        // Address and amount are written only when the catalogue gives them, so a quantity already
        // typed survives a found amount of zero.
        if (!found->address.isEmpty())
            v.insert(QStringLiteral("F_Address"), found->address);
        if (found->amount > 0)
            v.insert(QStringLiteral("F_Amount"), found->amount);
        grdDetail->setLineValues(row, v);
        // The total is taken from the amount now stored in the row, so it follows the catalogue
        // amount when one was written, e.g. amount 3 and price 2.5 give 7.5.
        grdDetail->setLineValues(row, {{QStringLiteral("F_TotalPrice"), lineAt(row).amount * found->price}});
        // Re-reading the line lets the quantity check below see the amount that the lookup may
        // have set.
        line = lineAt(row);
    }
    if (!m_desc.enterMovesOn)
        return true;
    if (position == kCodePosition) {
        grdDetail->moveToPosition(row, kPricePosition);
        return true;
    }
    if (position == kQuantityPosition) {
        // A non-zero quantity appends the next line; zero only warns and the cursor stays on the
        // line.
        if (line.amount != 0)
            addLine();
        else
            showMessage(m_desc.zeroQuantityMessage, MsgInfo);
        return true;
    }
    return false;
}

namespace {

// A picked material or product as a bill line; materials bring their origin.
template<class Picked> BillLine pickedLine(const Picked &p)
{
    BillLine l;
    // The picked item's owner number becomes the line's bill number.
    l.code = p.ownerNumber;
    l.goodCode = p.goodCode;
    l.goodName = p.goodName;
    l.type = p.type;
    l.spec = p.spec;
    // Only picked types that have an address member copy it; other lines keep an empty address.
    if constexpr (requires { p.address; })
        l.address = p.address;
    l.unit = p.unit;
    l.amount = p.amount;
    l.price = p.price;
    // The total is recomputed rather than taken from the picker, e.g. 4 × 1.5 gives 6.
    l.totalPrice = p.amount * p.price;
    return l;
}

} // namespace

void BillEditorWindow::pickLines()
{
    if (m_mode != Mode::Editing)
        return;
    const QString number = edtCode->text().trimmed();
    // Each picked item becomes its own appended row and the cursor moves to it, so the last picked
    // item ends up current.
    auto append = [this](const auto &picked) {
        const int row = grdDetail->appendLine(lineValues(pickedLine(picked)));
        grdDetail->moveToPosition(row, kCodePosition);
    };
    // The description decides between the material and product pickers; its pickTarget is
    // converted to the enum that picker expects.
    if (m_desc.materials)
        PickMaterialsInto(this, PickTarget(m_desc.pickTarget), number, append);
    else
        PickProductsInto(this, ProductPickTarget(m_desc.pickTarget), number, append);
}

void BillEditorWindow::pickPartner()
{
    // cbeClient exists only on windows that have a partner field.
    if (!cbeClient || m_mode != Mode::Editing)
        return;
    cbeClient->setText(PickPartnerName(this, catalogue::PartnerKind(m_desc.partnerKind), cbeClient->text()));
}

// Product line of requisitions and returns ----------------------------------

void BillEditorWindow::pickProduct()
{
    if (!m_desc.productLine || m_mode != Mode::Editing)
        return;
    // Rebuild-from-BOM windows pick as requisition headers; the others pick as return headers.
    const auto target = m_desc.rebuildFromBom ? ProductPickTarget::RequisitionHeader
                                              : ProductPickTarget::RequisitionReturnHeader;
    const QList<ProductPickLine> taken = PickProductsInto(this, target, edtCode->text().trimmed());
    // Only the first picked product is used; an empty pick changes nothing.
    if (taken.isEmpty())
        return;
    const ProductPickLine &p = taken.first();
    // The flag covers only the text writes and is lowered before setProductFigures, so the figure
    // change can still recompute the total.
    m_fillingProduct = true;
    cbeGoodCode->setText(p.goodCode);
    edtGoodName->setText(p.goodName);
    edtGoodType->setText(p.type);
    edtGoodUnit->setText(p.unit);
    edtGoodSpec->setText(p.spec);
    m_fillingProduct = false;
    // A quantity of 0 becomes 1; a quantity already entered is kept.
    setProductFigures(edtGoodAmount->value() == 0 ? 1 : edtGoodAmount->value(), p.price);
    // The grid is rebuilt from the BOM only when the picked product brought a name.
    if (m_desc.rebuildFromBom && !edtGoodName->text().trimmed().isEmpty())
        rebuildFromBom();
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
    // The product total is always quantity × price, e.g. 2 × 10 gives 20.
    edtGoodTotal->setValue(edtGoodAmount->value() * edtGoodPrice->value());
    // In rebuild mode every figure change while editing regenerates the lines for the new
    // quantity.
    if (m_desc.rebuildFromBom && m_mode == Mode::Editing)
        rebuildFromBom();
}

void BillEditorWindow::rebuildFromBom()
{
    const QString product = cbeGoodCode->text().trimmed();
    if (product.isEmpty())
        return;
    bool ok = true;
    // A failed BOM query or an empty BOM leaves the current lines untouched.
    const QList<BillLine> lines = bills::linesFromBom(*data::dmData(), product, edtGoodAmount->value(), &ok);
    if (!ok || lines.isEmpty())
        return;
    grdDetail->commitPending();
    data::RowSetModel *rs = grdDetail->rowSet();
    // Every existing row is removed, so lines typed by hand are lost on rebuild.
    if (rs->rowCount() > 0)
        rs->removeRows(0, rs->rowCount());
    const QString number = edtCode->text().trimmed();
    // Each line is a copy, which is stamped with the bill number and given amount × price as its
    // total before it is appended.
    for (BillLine l : lines) {
        l.code = number;
        l.totalPrice = l.amount * l.price;
        grdDetail->appendLine(lineValues(l));
    }
}

bool BillEditorWindow::fillNewBill(QList<BillLine> lines, const QString &productionNumber, const QString &empName)
{
    // Filling works only on a new bill being edited; false tells the caller that nothing was
    // filled.
    if (m_mode != Mode::Editing || m_editingExisting)
        return false;
    // On a failure the lines keep the copies they came with.
    bills::takeCatalogueCopies(*data::dmData(), m_desc.materials, lines);
    grdDetail->commitPending();
    data::RowSetModel *rs = grdDetail->rowSet();
    // The loop walks backwards so that removing a row never skips the next one; only rows with a
    // blank good code go, such as the starter line newBill adds.
    for (int r = rs->rowCount() - 1; r >= 0; --r)
        if (rs->value(r, QStringLiteral("F_GoodCode")).toString().trimmed().isEmpty())
            rs->removeRows(r, 1);
    const QString number = edtCode->text().trimmed();
    // Unlike rebuildFromBom, these lines keep the totals they came with.
    for (BillLine l : lines) {
        l.code = number;
        grdDetail->appendLine(lineValues(l));
    }
    if (edtProductionCode)
        edtProductionCode->setText(productionNumber);
    if (cbbEmpName)
        cbbEmpName->setCurrentText(empName);
    return true;
}

// Keys, combo lists and the stock of visible lines ---------------------------

void BillEditorWindow::refillCombo(QComboBox *combo)
{
    // Only the employee, depot and type combos have lists; any other combo is left alone.
    QString kind;
    if (combo == cbbEmpName)
        kind = QStringLiteral("empname");
    else if (combo == cbbDepot)
        kind = QStringLiteral("depot");
    else if (combo == cbbType)
        kind = m_desc.typeList;
    if (kind.isEmpty())
        return;
    // The current text is kept across the refill and set again afterwards, and the blocker stops
    // clear and addItems from emitting change signals.
    const QString text = combo->currentText();
    const QStringList items = catalogue::codeListItems(*data::dmData(), kind);
    QSignalBlocker block(combo);
    combo->clear();
    // Only the type combo falls back to the description's initial items when the code list is
    // empty.
    combo->addItems(items.isEmpty() && combo == cbbType ? m_desc.typeInitialItems : items);
    combo->setCurrentText(text);
}

void BillEditorWindow::fetchVisibleStock()
{
    QTableView *view = grdDetail->view();
    const data::RowSetModel *rs = grdDetail->rowSet();
    const int rows = rs->rowCount();
    // With no rows or no stock query, the stored stock is cleared rather than left stale.
    if (rows == 0 || !m_desc.store.stocks) {
        m_stock.clear();
        return;
    }
    // rowAt returns -1 where no row lies. An empty area at the top starts from row 0, and an empty
    // area below the rows ends at the last row, e.g. 5 rows in a tall viewport give bottom 4.
    int top = view->rowAt(0);
    int bottom = view->rowAt(view->viewport()->height() - 1);
    if (top < 0)
        top = 0;
    if (bottom < 0)
        bottom = rows - 1;
    QStringList codes;
    // Codes are collected once each, compared as stored; blank codes are skipped.
    for (int r = top; r <= bottom; ++r) {
        const QString code = rs->value(r, QStringLiteral("F_GoodCode")).toString();
        if (!code.trimmed().isEmpty() && !codes.contains(code))
            codes << code;
    }
    if (codes.isEmpty()) {
        m_stock.clear();
        return;
    }
    // The stock query receives the bill number along with the visible codes.
    const QHash<QString, double> stock = m_desc.store.stocks(*data::dmData(), codes, edtCode->text().trimmed());
    // Every line of a visible item counts, seen or not.
    QList<bills::ItemQuantity> lines;
    for (int r = 0; r < rows; ++r) {
        const QString code = rs->value(r, QStringLiteral("F_GoodCode")).toString();
        if (stock.contains(code))
            lines << bills::ItemQuantity{code, rs->value(r, QStringLiteral("F_Amount")).toDouble()};
    }
    // stockAfterLines combines the stock figures with the quantities of every matching row, and
    // the result replaces m_stock.
    m_stock = bills::stockAfterLines(stock, lines);
}

bool BillEditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport paint check applies only to outgoing bills, and returning false lets the paint
    // go on.
    if (m_desc.outgoing && watched == grdDetail->view()->viewport() && event->type() == QEvent::Paint) {
        // One stock statement per repaint, for the lines in view.
        fetchVisibleStock();
        return false;
    }
    // Any watched combo is refilled when it gains focus, and the event then continues to the base
    // filter.
    if (event->type() == QEvent::FocusIn) {
        if (auto *combo = qobject_cast<QComboBox *>(watched))
            refillCombo(combo);
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only Return or Enter without modifiers is taken here; modified keys go to the base
        // filter.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            // Enter in the product code field while editing looks the product up and fills it as
            // pickProduct does, but without rebuilding from the BOM.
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
            // Every watched widget moves focus on on Enter, and the key is consumed whether or not
            // a product was found.
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora::ui
