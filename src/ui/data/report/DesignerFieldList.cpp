/*
 * Builds the designer's tree of insertable entries and hands out the bracketed text each leaf
 * stores, both on double-click (through insertRequested) and on drag (as plain-text mime data).
 * fill clears the tree and rebuilds it in a fixed order: the bound master and detail data sets,
 * the custom-variable heading, the system variables, then sample function calls. Headings get only
 * ItemIsEnabled and no stored text, so insertText returns empty for them, and they neither insert
 * on double-click nor start a drag.
 */
#include "DesignerFieldList.h"
#include "data/report/ReportFunctions.h"
#include <QHeaderView>
#include <QMimeData>

namespace velmora::ui {

namespace {
// Data role in column 0 that holds an entry's insert text; headings never set it, which is how
// insertText and mimeData tell them apart.
constexpr int kTextRole = Qt::UserRole + 1;

// Adds a leaf with name and note columns; the insert text is stored under kTextRole and also shown
// as the tooltip, and only leaves get ItemIsDragEnabled.
QTreeWidgetItem *entry(QTreeWidgetItem *parent, const QString &name, const QString &note, const QString &text)
{
    auto *item = new QTreeWidgetItem(parent, {name, note});
    item->setData(0, kTextRole, text);
    item->setToolTip(0, text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    return item;
}

// Unbound sets add nothing, not even a heading. The note column stays blank when a caption equals
// its field name; for set frxDM and field F_Code the insert text is [frxDM."F_Code"].
void addDataSet(QTreeWidget *tree, const QString &name, const QString &caption, const report::ReportDataSet &set)
{
    if (!set.isBound())
        return;
    auto *top = new QTreeWidgetItem(tree, {name, caption});
    top->setFlags(Qt::ItemIsEnabled);
    const QStringList fields = set.fields();
    const QStringList captions = set.captions();
    // Captions are read at the same index as fields, so the caption list must be at least as long
    // as the field list.
    for (int i = 0; i < fields.size(); ++i)
        entry(top, fields.at(i), captions.at(i) == fields.at(i) ? QString() : captions.at(i),
              QStringLiteral("[%1.\"%2\"]").arg(name, fields.at(i)));
    top->setExpanded(true);
}
} // namespace

DesignerFieldList::DesignerFieldList(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("fieldList"));
    setHeaderLabels({QStringLiteral("名称"), QStringLiteral("说明")});
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setRootIsDecorated(true);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString text = insertText(item);
        if (!text.isEmpty())
            emit insertRequested(text);
    });
}

void DesignerFieldList::fill(const report::ReportRequest &request, const QList<report::ReportVariable> &variables)
{
    clear();
    addDataSet(this, QStringLiteral("frxDM"), QStringLiteral("主数据"), request.master);
    addDataSet(this, QStringLiteral("frxDD"), QStringLiteral("明细数据"), request.detail);

    // Only variables whose category is kVariableCategory are listed here, with their preset value,
    // if any, as the note.
    auto *custom = new QTreeWidgetItem(this, {report::kVariableCategory, QString()});
    custom->setFlags(Qt::ItemIsEnabled);
    QStringList listed;
    for (const report::ReportVariable &v : variables) {
        if (v.category != report::kVariableCategory)
            continue;
        entry(custom, v.name, v.value.isEmpty() ? QString() : QStringLiteral("预设 ") + v.value,
              QStringLiteral("[%1]").arg(v.name));
        listed.append(v.name);
    }
    // Answers the screen gives of its own (memoCaption in the summaries).
    for (auto it = request.answers.cbegin(); it != request.answers.cend(); ++it) {
        // Keys already listed as variables are skipped, ignoring case, so an answer never shows
        // twice; the others show their value as the note.
        if (!listed.contains(it.key(), Qt::CaseInsensitive))
            entry(custom, it.key(), it.value().toString(), QStringLiteral("[%1]").arg(it.key()));
    }
    custom->setExpanded(true);

    auto *system = new QTreeWidgetItem(this, {QStringLiteral("系统变量"), QString()});
    system->setFlags(Qt::ItemIsEnabled);
    entry(system, QStringLiteral("Page"), QStringLiteral("页码"), QStringLiteral("[Page]"));
    entry(system, QStringLiteral("TotalPages"), QStringLiteral("总页数"), QStringLiteral("[TotalPages]"));
    entry(system, QStringLiteral("Line"), QStringLiteral("数据行号"), QStringLiteral("[Line]"));
    entry(system, QStringLiteral("Date"), QStringLiteral("当前日期"), QStringLiteral("[Date]"));

    auto *functions = new QTreeWidgetItem(this, {QStringLiteral("函数"), QString()});
    functions->setFlags(Qt::ItemIsEnabled);
    // The SUM and MoneyMinToBig samples use the detail total price only when the detail set is
    // bound and has that field; otherwise they read [SUM(0, page)] and the like, so they never
    // name a missing field.
    const QString money = request.detail.isBound() && request.detail.fieldIndex(QStringLiteral("F_TotalPrice")) >= 0
                              ? QStringLiteral("<frxDD.\"F_TotalPrice\">")
                              : QStringLiteral("0");
    entry(functions, QStringLiteral("SUM"), QStringLiteral("合计（page 本页 / group 本组 / report 全部）"),
          QStringLiteral("[SUM(%1, page)]").arg(money));
    entry(functions, QStringLiteral("COUNT"), QStringLiteral("行数"), QStringLiteral("[COUNT()]"));
    entry(functions, QStringLiteral("IIF"), QStringLiteral("条件取值"), QStringLiteral("[IIF(Page = TotalPages, '合计', '')]"));
    entry(functions, QStringLiteral("FormatFloat"), QStringLiteral("数字格式"), QStringLiteral("[FormatFloat('0.00', 0)]"));
    entry(functions, QStringLiteral("FormatDateTime"), QStringLiteral("日期格式"),
          QStringLiteral("[FormatDateTime('yyyy-mm-dd', Date)]"));
    entry(functions, QStringLiteral("MoneyMinToBig"), QStringLiteral("金额小写转大写"),
          QStringLiteral("[MoneyMinToBig(SUM(Round(%1, 2), report))]").arg(money));
}

// A null item gives an empty string, the same as a heading.
QString DesignerFieldList::insertText(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kTextRole).toString() : QString();
}

QTreeWidgetItem *DesignerFieldList::category(const QString &caption) const
{
    // Without Qt::MatchRecursive only top-level items are searched, so this finds category
    // headings by caption, first match or null.
    const QList<QTreeWidgetItem *> found = findItems(caption, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList DesignerFieldList::mimeTypes() const { return {QStringLiteral("text/plain")}; }

QMimeData *DesignerFieldList::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // Only the first dragged item counts; returning null for a heading or an empty list means no
    // drag starts.
    if (items.isEmpty() || insertText(items.first()).isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setText(insertText(items.first()));
    return data;
}

} // namespace velmora::ui
