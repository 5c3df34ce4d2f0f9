/*
 * Builds the raw-material edit dialog on top of CatalogueEditor. The constructor gives the base
 * its class name, an add caption and an edit caption, then builds the form and calls start().
 * clearFields, loadRecord and storeRecord are the overrides that move data between the widgets and
 * a MaterialRecord: loadMaterial fills them, and fieldValues gathers them for saveMaterial. run
 * and runFromPicker are the static entry points. Each makes the dialog on the stack and hands it
 * to execEditor, so the dialog lives only for that call.
 */
#include "uFrmGoodEdit.h"
#include "catalogue/CategoryTree.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace velmora::ui {

using namespace catalogue;

// m_categoryPath is set in the initializer list, so it is ready before buildUi and start run.
// clearFields later needs it.
TFrmGoodEdit::TFrmGoodEdit(QWidget *parent, EditMode mode, const QList<qint64> &ids, int current,
                           const QString &categoryPath, bool fromPicker)
    : CatalogueEditor(parent,
                      {QStringLiteral("TFrmGoodEdit"), QStringLiteral("商品信息编辑 - 新增"),
                       QStringLiteral("商品信息编辑 - 修改"), EditorDescription::StoredCode::Editable, 10},
                      mode, ids, current, fromPicker),
      m_categoryPath(categoryPath)
{
    buildUi();
    start();
}

// place() takes a row and a pair index, so each row holds two label and field pairs. The stretched
// editor columns 1 and 3 belong to pairs 0 and 1.
void TFrmGoodEdit::buildUi()
{
    QGridLayout *grid = fieldGrid();
    edtCode = codeField();
    edtName = lineField("edtName");
    edtPYcode = lineField("edtPYcode");
    // categoryField returns the box to place and sets edtType and btnType through its reference
    // arguments.
    QWidget *typeBox = categoryField(CategoryKind::Goods, edtType, btnType);
    edtSpec = lineField("edtSpec");
    edtAddress = lineField("edtAddress");
    edtHdepot = editing::numberEdit(this, QStringLiteral("edtHdepot"));
    edtDdepot = editing::numberEdit(this, QStringLiteral("edtDdepot"));
    edtPrice1 = editing::moneyEdit(this, QStringLiteral("edtPrice1"));
    edtPrice2 = editing::moneyEdit(this, QStringLiteral("edtPrice2"));
    QWidget *amountBox = amountField(edtAmount, cbbUnit);
    edtPrice = editing::moneyEdit(this, QStringLiteral("edtPrice"));
    edtTotalPrice = editing::moneyEdit(this, QStringLiteral("edtTotalPrice"), editing::Decimals::Total);
    edtMemo = memoField("edtMemo1", 3);
    chkFlag = stoppedField();

    place(grid, 0, 0, QStringLiteral("原料编码："), edtCode);
    place(grid, 0, 1, QStringLiteral("原料名称："), edtName);
    place(grid, 1, 0, QStringLiteral("拼音编码："), edtPYcode);
    place(grid, 1, 1, QStringLiteral("类    型："), typeBox);
    place(grid, 2, 0, QStringLiteral("规    格："), edtSpec);
    place(grid, 2, 1, QStringLiteral("产    地："), edtAddress);
    place(grid, 3, 0, QStringLiteral("最高库存："), edtHdepot);
    place(grid, 3, 1, QStringLiteral("最低库存："), edtDdepot);
    place(grid, 4, 0, QStringLiteral("参考单价A"), edtPrice1);
    place(grid, 4, 1, QStringLiteral("参考单价B"), edtPrice2);
    place(grid, 5, 0, QStringLiteral("期初数量："), amountBox);
    place(grid, 5, 1, QStringLiteral("单    价："), edtPrice);
    place(grid, 6, 0, QStringLiteral("金    额："), edtTotalPrice);
    // Row 6 has only its first pair, so the stopped box sits alone in column 3, where the second
    // editor would go.
    grid->addWidget(chkFlag, 6, 3);
    placeMemo(grid, 7, QStringLiteral("备    注："), edtMemo);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(1, 170);
    grid->setColumnMinimumWidth(3, 170);

    arrange(grid);
    // The quantity, unit price and amount fields are handed to the base class together, so the
    // amount follows the opening figures as they are typed.
    followOpeningValue(edtAmount, edtPrice, edtTotalPrice);
    watchKeys();
    // The type field and its button are left out of this chain.
    editing::tabOrder({edtCode, edtName, edtPYcode, edtSpec, edtAddress, edtHdepot, edtDdepot, edtPrice1, edtPrice2,
                       edtAmount, cbbUnit, edtPrice, edtTotalPrice, chkFlag, edtMemo});
}

// Resets the form for a new record. The type is not blanked: it is set to the category path the
// caller passed.
void TFrmGoodEdit::clearFields()
{
    for (QLineEdit *e : {edtCode, edtName, edtPYcode, edtSpec, edtAddress})
        e->clear();
    edtType->setText(m_categoryPath);
    for (editing::FigureEdit *e : {edtHdepot, edtDdepot, edtPrice1, edtPrice2, edtAmount, edtPrice, edtTotalPrice})
        e->setFigure(0);
    cbbUnit->setCurrentText(QString());
    edtMemo->clear();
    chkFlag->setChecked(false);
}

// A record that is not found returns a default Loaded, which leaves the fields untouched. A found
// record returns true with its id and code.
CatalogueEditor::Loaded TFrmGoodEdit::loadRecord(data::DataModule &dm, qint64 id)
{
    bool found = false;
    const MaterialRecord m = loadMaterial(dm, id, &found);
    if (!found)
        return {};
    edtCode->setText(m.code);
    edtName->setText(m.name);
    edtPYcode->setText(m.pyCode);
    edtType->setText(m.type);
    edtSpec->setText(m.spec);
    edtAddress->setText(m.address);
    edtHdepot->setFigure(m.hDepot);
    edtDdepot->setFigure(m.dDepot);
    edtPrice1->setFigure(m.price1);
    edtPrice2->setFigure(m.price2);
    edtAmount->setFigure(m.amount);
    cbbUnit->setCurrentText(m.unit);
    edtPrice->setFigure(m.price);
    // The stored figure, not a recomputed one.
    edtTotalPrice->setFigure(m.totalPrice);
    edtMemo->setPlainText(m.memo);
    chkFlag->setChecked(m.stopped);
    return {true, m.id, m.code};
}

// Reads every field back as shown. The id comes from editId(), and the amount is taken as
// displayed, not recomputed from quantity and price.
MaterialRecord TFrmGoodEdit::fieldValues() const
{
    MaterialRecord m;
    m.id = editId();
    m.code = edtCode->text();
    m.name = edtName->text();
    m.pyCode = edtPYcode->text();
    m.type = edtType->text();
    m.spec = edtSpec->text();
    m.address = edtAddress->text();
    m.hDepot = edtHdepot->figure();
    m.dDepot = edtDdepot->figure();
    m.price1 = edtPrice1->figure();
    m.price2 = edtPrice2->figure();
    m.amount = edtAmount->figure();
    m.unit = cbbUnit->currentText();
    m.price = edtPrice->figure();
    m.totalPrice = edtTotalPrice->figure();
    m.memo = edtMemo->toPlainText();
    m.stopped = chkFlag->isChecked();
    return m;
}

// saveMaterial gets both the gathered record and the editId argument.
SaveResult TFrmGoodEdit::storeRecord(data::DataModule &dm, qint64 editId)
{
    return saveMaterial(dm, fieldValues(), editId);
}

// When nothingToEdit rejects the mode and ids, no dialog is built and an empty outcome is
// returned.
EditOutcome TFrmGoodEdit::run(QWidget *parent, EditMode mode, const QList<qint64> &ids, int current,
                              const QString &categoryPath)
{
    if (nothingToEdit(mode, ids))
        return {};
    TFrmGoodEdit dlg(parent, mode, ids, current, categoryPath);
    return execEditor(dlg);
}

// Always Add mode with no ids and current -1. The nothingToEdit check is skipped, and fromPicker
// is passed as true.
EditOutcome TFrmGoodEdit::runFromPicker(QWidget *parent, const QString &categoryPath)
{
    TFrmGoodEdit dlg(parent, EditMode::Add, {}, -1, categoryPath, true);
    return execEditor(dlg);
}

} // namespace velmora::ui
