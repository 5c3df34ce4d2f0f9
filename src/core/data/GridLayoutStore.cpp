/*
 * Reads and writes grid layouts in the cfg_grid table, one row per column, keyed by layout name
 * and field name, both matched without regard to case. LoadGridLayout maps each row to a
 * GridColumn through GridColumn::make and decodes the stored footer and alignment codes.
 * SaveGridLayout encodes them with the same numbers and stores each column's list position as its
 * order. Saving only updates rows, so a column is stored only if its row already exists.
 */
#include "GridLayoutStore.h"
#include "DataModule.h"
#include "Messages.h"
#include <QSqlQuery>
#include <QSqlRecord>

namespace velmora::data {

namespace {

// Codes other than 1 and 2, including a NULL read as 0, give no footer.
FooterType footerTypeOf(int stored)
{
    switch (stored) {
    case 1:
        return FooterType::Text;
    case 2:
        return FooterType::Sum;
    default:
        return FooterType::None;
    }
}

ColumnAlignment alignmentOf(const QVariant &stored)
{
    // NULL means no alignment was chosen, so the value decides; an unknown code does the same.
    if (stored.isNull())
        return ColumnAlignment::Default;
    switch (stored.toInt()) {
    case 0:
        return ColumnAlignment::Left;
    case 1:
        return ColumnAlignment::Center;
    case 2:
        return ColumnAlignment::Right;
    default:
        return ColumnAlignment::Default;
    }
}

// Empty texts are stored as '' rather than NULL.
QString stored(const QString &text)
{
    // A null QString becomes an empty, non-null one, so the bound value is '' and not NULL.
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

std::optional<QList<GridColumn>> LoadGridLayout(DataModule &dm, const QString &name)
{
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    // Rows with an empty field name are skipped here, and rows holding only blanks are skipped in
    // the loop; F_ID breaks ties in F_Order so the sequence is stable.
    if (!DataModule::run(q,
                         QStringLiteral("select * from cfg_grid where lower(F_name) = lower(?) "
                                        "and F_FieldName <> '' order by F_Order, F_ID"),
                         {name})) {
        showMessage(QStringLiteral("操作失败，请检查数据连接... "), MsgError);
        return std::nullopt;
    }
    const QSqlRecord rec = q.record();
    const int fField = rec.indexOf(QStringLiteral("F_FieldName"));
    const int fCaption = rec.indexOf(QStringLiteral("F_Caption"));
    const int fWidth = rec.indexOf(QStringLiteral("F_Width"));
    const int fVisible = rec.indexOf(QStringLiteral("F_Visible"));
    const int fReadOnly = rec.indexOf(QStringLiteral("F_ReadOnly"));
    const int fFormat = rec.indexOf(QStringLiteral("F_DisplayFormat"));
    const int fFooterValue = rec.indexOf(QStringLiteral("F_FooterValue"));
    const int fFooterType = rec.indexOf(QStringLiteral("F_FooterType"));
    const int fAlignment = rec.indexOf(QStringLiteral("F_Alignment"));

    QList<GridColumn> columns;
    while (q.next()) {
        const QString field = q.value(fField).toString();
        if (field.trimmed().isEmpty())
            continue;
        // make applies the memo rule, and the width stays at its default of 64 unless a positive
        // width is stored.
        GridColumn c = GridColumn::make(field, q.value(fCaption).toString());
        const int width = q.value(fWidth).toInt();
        if (width > 0)
            c.width = width;
        // A NULL F_Visible means the column is shown; only a stored false hides it.
        c.visible = q.value(fVisible).isNull() || q.value(fVisible).toBool();
        c.readOnly = q.value(fReadOnly).toBool();
        c.displayFormat = q.value(fFormat).toString();
        c.footerValue = q.value(fFooterValue).toString();
        c.footerType = footerTypeOf(q.value(fFooterType).toInt());
        c.alignment = alignmentOf(q.value(fAlignment));
        columns << c;
    }
    if (columns.isEmpty())
        return std::nullopt;
    return columns;
}

bool SaveGridLayout(DataModule &dm, const QString &name, const QList<GridColumn> &columns)
{
    static const QString sql = QStringLiteral(
        "update cfg_grid set F_Caption = ?, F_Width = ?, F_ReadOnly = ?, F_Visible = ?, F_Order = ?, "
        "F_Alignment = ?, F_DisplayFormat = ?, F_FooterValue = ?, F_FooterType = ? "
        "where lower(F_name) = lower(?) and lower(F_FieldName) = lower(?)");
    bool allWritten = true;
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &c = columns.at(i);
        // Default has no code of its own and is written as 2, so after a save and reload the
        // column comes back as Right.
        const int alignment = c.alignment == ColumnAlignment::Left     ? 0
                              : c.alignment == ColumnAlignment::Center ? 1
                                                                       : 2;
        // Footer codes mirror footerTypeOf: None is 0, Text is 1 and Sum is 2.
        const int footer = c.footerType == FooterType::Text ? 1 : c.footerType == FooterType::Sum ? 2 : 0;
        // Each column runs its own statement and a failure does not stop the rest; &= keeps false
        // once any statement has failed, and i becomes F_Order.
        allWritten &= dm.ExecSql(sql, {stored(c.caption), c.width, c.readOnly, c.visible, i, alignment,
                                       stored(c.displayFormat), stored(c.footerValue), footer, name,
                                       c.fieldName});
    }
    return allWritten;
}

} // namespace velmora::data
