/*
 * Builds the shared catalogue-item picker from a PickerDescription: a category tree on the left, a
 * filter row and a read-only grid on the right, and a count with OK, close and optional new
 * buttons below. search turns the filters and tree path into the description's list statement and
 * reopens the grid. In PickInto mode each taken row goes to the subclass's takeRow, is recorded in
 * the PickerSession and searched away, so the list shows only what this opening has not taken.
 * done clears the session, and pickCode and runPicker show the dialog.
 */
#include "CataloguePicker.h"
#include "app/DialogSeam.h"
#include "app/Library.h"
#include "catalogue/CategoryTree.h"
#include "catalogue/Materials.h"
#include "catalogue/PickerScratch.h"
#include "data/DataGrid.h"
#include "data/DataModule.h"
#include "data/GridOperations.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora::ui {

using namespace catalogue;

// Edits are appended in the order of fields, which callers rely on when indexing them. A gap goes
// before every label but the first, since edits is still empty then: three fields give label,
// edit, gap, label, edit, gap, label, edit, then the query button handed back through query, then
// a stretch.
QHBoxLayout *pickerFilterRow(QWidget *parent, const QList<PickerFilterField> &fields, QList<QLineEdit *> &edits,
                             QPushButton *&query)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    for (const PickerFilterField &f : fields) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(f.objectName));
        e->setFixedWidth(f.width);
        if (!edits.isEmpty())
            row->addSpacing(6);
        row->addWidget(new QLabel(f.label, parent));
        row->addWidget(e);
        edits << e;
    }
    query = new QPushButton(QStringLiteral("查询"), parent);
    query->setObjectName(QStringLiteral("btnQuery"));
    query->setAutoDefault(false);
    row->addWidget(query);
    row->addStretch(1);
    return row;
}

DataGrid *pickerGrid(QWidget *parent, const QString &objectName, const QList<data::GridColumn> &columns)
{
    auto *grid = new DataGrid(parent);
    grid->setObjectName(objectName);
    grid->setReadOnly(true);
    grid->setLayoutMenuEnabled(false);
    grid->setColumns(columns);
    return grid;
}

CataloguePicker::CataloguePicker(QWidget *parent, Mode mode, PickerDescription description)
    : QDialog(parent), m_desc(std::move(description)), m_mode(mode)
{
    setObjectName(m_desc.objectName);
    setWindowTitle(m_desc.caption);
    // The session exists only with a data module; without one search does nothing and nothing is
    // recorded as taken.
    if (auto *dm = data::dmData())
        m_session = std::make_unique<PickerSession>(*dm);
    buildUi();
    // The tree is created in buildUi, so it can only be filled after it.
    editing::fillCategories(m_tree, m_desc.categoryKind, m_desc.categoryRoot);
    // The single-code pick opens its code list at once, with its own count text; the multi pick
    // shows a count of zero until the first search.
    if (m_mode == Mode::PickCode) {
        if (auto *dm = data::dmData()) {
            const ListQuery q = m_desc.codeQuery();
            m_grid->rowSet()->open(*dm, q.sql, q.binds);
        }
        lblCount->setText(m_desc.codeCountText(rowCount()));
    } else {
        lblCount->setText(pickerCountText(0));
    }
}

CataloguePicker::~CataloguePicker() = default;

void CataloguePicker::buildUi()
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvType"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(150);

    QList<QLineEdit *> edits;
    QHBoxLayout *filters = pickerFilterRow(this,
                                           {{"edtCode", m_desc.codeLabel, 110},
                                            {"edtName", m_desc.nameLabel, 140},
                                            {"edtSpec", m_desc.specLabel, 110}},
                                           edits, btnQuery);
    edtCode = edits.at(0);
    edtName = edits.at(1);
    edtSpec = edits.at(2);

    m_grid = pickerGrid(this, m_desc.gridName, m_desc.columns);
    ApplyNumberFormats(m_grid, 1);

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setAutoDefault(false);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblCount);
    buttons->addStretch(1);
    if (!m_desc.newCaption.isEmpty()) {
        btnNew = new QPushButton(m_desc.newCaption, this);
        btnNew->setObjectName(QStringLiteral("btnNew"));
        btnNew->setAutoDefault(false);
        buttons->addWidget(btnNew);
        connect(btnNew, &QPushButton::clicked, this, &CataloguePicker::addNew);
    }
    buttons->addWidget(btnOk);
    buttons->addWidget(btnClose);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(filters);
    rightLayout->addWidget(m_grid, 1);
    auto *split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({170, 700});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->addWidget(split, 1);
    outer->addLayout(buttons);
    resize(900, 520);

    // The code box searches on every change; name and spec apply only through the query button or
    // a double-click on a tree node.
    connect(edtCode, &QLineEdit::textChanged, this, &CataloguePicker::search);
    connect(btnQuery, &QPushButton::clicked, this, &CataloguePicker::search);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &CataloguePicker::search);
    connect(m_grid->view(), &QAbstractItemView::doubleClicked, this, &CataloguePicker::rowActivated);
    // In PickInto mode OK first takes the current row. When the target closes on take, takeCurrent
    // has already accepted, so nothing more is done. Otherwise the dialog closes, even when the
    // list was empty.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (m_mode == Mode::PickInto && takeCurrent() && closesOnTake())
            return;
        accept();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

QString CataloguePicker::selectedPath() const
{
    return editing::categoryPathOf(m_tree);
}

void CataloguePicker::search()
{
    auto *dm = data::dmData();
    if (!dm || !m_session)
        return;
    PickerFilter f;
    f.code = edtCode->text();
    f.name = edtName->text();
    f.spec = edtSpec->text();
    f.categoryPath = selectedPath();
    // The session goes into the statement, so codes taken earlier in this opening stay out of the
    // results.
    const ListQuery q = m_desc.listQuery(dm->engine(), *m_session, f);
    m_grid->rowSet()->open(*dm, q.sql, q.binds);
    if (rowCount() > 0)
        setCurrentRow(0);
    lblCount->setText(pickerCountText(rowCount()));
}

int CataloguePicker::rowCount() const
{
    return m_grid->rowSet()->rowCount();
}

QVariant CataloguePicker::rowValue(int row, const char *field) const
{
    return m_grid->rowSet()->value(row, QString::fromLatin1(field));
}

QString CataloguePicker::codeAt(int row) const
{
    return rowValue(row, "F_code").toString();
}

void CataloguePicker::setCurrentRow(int row)
{
    m_grid->moveToRow(row);
}

QString CataloguePicker::currentCode() const
{
    const int row = m_grid->currentRow();
    // Empty when there is no valid current row; pickCode then keeps the caller's initial code.
    return row >= 0 && row < rowCount() ? codeAt(row) : QString();
}

bool CataloguePicker::takeCurrent()
{
    auto *dm = data::dmData();
    const int row = m_grid->currentRow();
    if (!dm || row < 0 || row >= rowCount())
        return false;
    const QString code = codeAt(row);
    takeRow(*dm, row);
    // A target that takes one row is done; the list need not change.
    if (closesOnTake()) {
        accept();
        return true;
    }
    // The code is marked taken and the list searched again, which drops that row and moves to the
    // new first row.
    if (m_session)
        m_session->take(code);
    search();
    return true;
}

void CataloguePicker::rowActivated()
{
    // A double-click on an empty grid does nothing. PickCode closes with the row as the answer;
    // PickInto takes the row and stays open unless the target closes on take.
    if (rowCount() == 0)
        return;
    if (m_mode == Mode::PickCode)
        accept();
    else
        takeCurrent();
}

void CataloguePicker::addNew()
{
    // The list is searched again only when an editor is set and reports a change.
    if (m_desc.addNew && m_desc.addNew(this, selectedPath()).changed)
        search();
}

void CataloguePicker::done(int result)
{
    // Accept and reject both end here, so the next opening starts with nothing taken.
    if (m_session)
        m_session->clear();
    QDialog::done(result);
}

QString pickCode(CataloguePicker &picker, const QString &initialCode)
{
    dispFormPos(&picker, 1);
    // A rejected dialog or an empty current code both give back initialCode.
    if (execDialog(&picker) != QDialog::Accepted)
        return initialCode;
    const QString code = picker.currentCode();
    return code.isEmpty() ? initialCode : code;
}

void runPicker(CataloguePicker &picker)
{
    dispFormPos(&picker, 1);
    // The result is ignored; what was picked is what takeRow handed to the target.
    execDialog(&picker);
}

} // namespace velmora::ui
