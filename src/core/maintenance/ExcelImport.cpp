/*
 * Turns spreadsheet rows into table inserts for four fixed import kinds. A cfg_import mapping says
 * which sheet heading feeds which table field, and buildImportPreview lays the sheet out as
 * preview rows in mapping order. checkImport reports cells that should be numbers but are not, and
 * codes that already exist or repeat. writeImport runs that check again under a per-table lock,
 * adds missing categories and inserts the rows, all in one transaction. Rows whose code and name
 * are both blank are skipped on write, and cleanUpAfterImport deletes such rows from the table.
 */
#include "ExcelImport.h"
#include "data/Messages.h"
#include "data/MetaTypes.h"
#include "data/NumberEntry.h"
#include "data/Transaction.h"
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velmora::maintenance {

namespace {
// At most this many problem lines are listed in the message; the rest are only counted.
constexpr int kNamedRowsShown = 15;

// A numeric column must hold a parseable number when non-empty, and it is bound as a double on
// insert.
bool isNumeric(const QSqlField &f)
{
    return data::isNumericType(f.metaType().id());
}

// A figure as a bill line takes it: NaN, infinities and absurd magnitudes
// are no numbers.
bool parseNumber(const QString &text, double *value)
{
    // The value is written even when ok is false, but callers use it only when ok is true.
    const data::NumberEntry entry = data::readNumberEntry(text, data::NumberKind::Money);
    *value = entry.value;
    return entry.ok;
}

// Field names of the table as the database spells them, by lower case.
QHash<QString, QSqlField> tableFields(const QSqlDatabase &db, const QString &table)
{
    // The keys are lower case, so preview fields match in any case. Each stored field keeps the
    // database's spelling, which the insert uses.
    QHash<QString, QSqlField> fields;
    // PostgreSQL keeps unquoted names in lower case.
    QSqlRecord record = db.record(table);
    if (record.isEmpty())
        record = db.record(table.toLower());
    for (int i = 0; i < record.count(); ++i)
        fields.insert(record.fieldName(i).toLower(), record.field(i));
    return fields;
}

// Collects problem lines in the order they are found, together with the zero-based rows they
// concern.
struct Problems
{
    QStringList lines;
    QList<int> rows;
    void add(int row, const QString &text)
    {
        // Only the last row is compared, so a row is listed once as long as its problems arrive
        // one after another, which is how checkRows adds them.
        if (rows.isEmpty() || rows.last() != row)
            rows << row;
        // Rows are zero-based inside, but the message counts from one, so row 0 is shown as row 1.
        lines << QStringLiteral("第%1行：").arg(row + 1) + text;
    }
    QString message() const
    {
        // With 20 problems, the first 15 lines are shown, followed by one line giving the total of
        // 20.
        QStringList shown = lines.mid(0, kNamedRowsShown);
        if (lines.size() > kNamedRowsShown)
            shown << QStringLiteral("……共%1处").arg(lines.size());
        return QStringLiteral("以下数据有误，请在预览中修改或删除后再导入：\n") + shown.join(u'\n');
    }
};

// Reads every non-empty code already stored. For kinds with an F_operFlag, only codes carrying
// that flag are read, so a client code and a supplier code do not clash. The table and field names
// come from the fixed kind list; only the flag is bound. ok tells whether the query ran, and the
// set is empty when it did not.
QSet<QString> existingCodes(data::DataModule &dm, const ImportKind &kind, bool *ok)
{
    QSet<QString> codes;
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    QString sql = QStringLiteral("select %1 from %2 where %1 <> ''").arg(kind.codeField, kind.table);
    QVariantList binds;
    if (kind.operFlag >= 0) {
        sql += QStringLiteral(" and F_operFlag = ?");
        binds << kind.operFlag;
    }
    *ok = data::DataModule::run(q, sql, binds);
    // Codes are trimmed so they compare with the trimmed preview codes.
    while (*ok && q.next())
        codes.insert(q.value(0).toString().trimmed());
    return codes;
}

// Position of a field in the preview, matched case-insensitively; -1 when the mapping has no such
// field.
qsizetype columnOf(const ImportPreview &preview, const QString &field)
{
    for (qsizetype i = 0; i < preview.fields.size(); ++i)
        if (preview.fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Fails at once on a preview field the table lacks. Then each row is checked column by column for
// numbers, and its code is compared with the table and with the codes of earlier rows. Any problem
// gives a warning result that lists the rows; a clean preview gives ok with no message.
ImportResult checkRows(data::DataModule &dm, const ImportKind &kind, const ImportPreview &preview)
{
    const QHash<QString, QSqlField> fields = tableFields(dm.db(), kind.table);
    Problems problems;
    for (const QString &f : preview.fields)
        if (!fields.contains(f.toLower()))
            return ImportResult{false, QStringLiteral("字段“") + f + QStringLiteral("”出错，导入失败！"), MsgError,
                                {}, 0, QStringLiteral("no such field")};
    bool ok = false;
    const QSet<QString> taken = existingCodes(dm, kind, &ok);
    if (!ok)
        return ImportResult{false, QStringLiteral("导入失败，请联系管理人员....."), MsgError, {}, 0,
                            dm.db().lastError().text()};
    const qsizetype codeAt = columnOf(preview, kind.codeField);
    QSet<QString> seen;
    for (int r = 0; r < preview.rows.size(); ++r) {
        const QStringList &row = preview.rows.at(r);
        // Empty cells and positions beyond a short row are not checked.
        for (qsizetype c = 0; c < preview.fields.size() && c < row.size(); ++c) {
            double v = 0;
            const QString text = row.at(c).trimmed();
            if (!text.isEmpty() && isNumeric(fields.value(preview.fields.at(c).toLower())) && !parseNumber(text, &v))
                problems.add(r, QStringLiteral("“%1”不是数字：%2").arg(preview.titles.value(c), text));
        }
        // Without a code column, and for an empty code, no duplicate check runs.
        if (codeAt >= 0 && codeAt < row.size()) {
            const QString code = row.at(codeAt).trimmed();
            if (code.isEmpty())
                continue;
            // A code that is both in the table and earlier in the file is reported only as
            // existing.
            if (taken.contains(code))
                problems.add(r, QStringLiteral("编号“%1”已经存在").arg(code));
            else if (seen.contains(code))
                problems.add(r, QStringLiteral("编号“%1”在文件中重复").arg(code));
            // The code is recorded even after a problem, so a third occurrence of the same new
            // code is reported as repeated again.
            seen.insert(code);
        }
    }
    if (problems.lines.isEmpty())
        return ImportResult{true, {}, MsgInfo, {}, 0, {}};
    return ImportResult{false, problems.message(), MsgWarning, problems.rows, 0, {}};
}

// A row counts as blank when every code or name cell it has is empty after trimming. If the
// preview has neither column, every row counts as blank and nothing is written.
bool blankRow(const ImportKind &kind, const ImportPreview &preview, const QStringList &row)
{
    for (qsizetype c = 0; c < preview.fields.size() && c < row.size(); ++c) {
        const QString &f = preview.fields.at(c);
        if ((f.compare(kind.codeField, Qt::CaseInsensitive) == 0 || f.compare(kind.nameField, Qt::CaseInsensitive) == 0)
            && !row.at(c).trimmed().isEmpty())
            return false;
    }
    return true;
}
} // namespace

// A function-local static, so the pointers handed out by importKindForAction stay valid. Kinds 3
// and 4 share t_client and differ by F_operFlag 1 and 0.
const QList<ImportKind> &importKinds()
{
    static const QList<ImportKind> kinds = {
        {1, 106, QStringLiteral("t_goods"), QStringLiteral("F_code"), QStringLiteral("F_name"), QStringLiteral("sample1"), -1,
         catalogue::CategoryKind::Goods},
        {2, 107, QStringLiteral("Product"), QStringLiteral("F_code"), QStringLiteral("F_name"), QStringLiteral("sample2"), -1,
         catalogue::CategoryKind::Products},
        {3, 111, QStringLiteral("t_client"), QStringLiteral("F_Code"), QStringLiteral("F_Name"), QStringLiteral("sample3"), 1},
        {4, 112, QStringLiteral("t_client"), QStringLiteral("F_Code"), QStringLiteral("F_Name"), QStringLiteral("sample4"), 0},
    };
    return kinds;
}

// Linear search; nullptr when no kind has this action.
const ImportKind *importKindForAction(int action)
{
    for (const ImportKind &k : importKinds())
        if (k.action == action)
            return &k;
    return nullptr;
}

// Only rows with F_iFlag 1 take part, ordered by F_ID, which fixes the preview's column order. A
// failed query gives the same empty list as a table with no mapping rows.
QList<ImportMapping> loadImportMapping(data::DataModule &dm, const QString &table)
{
    QList<ImportMapping> mapping;
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    if (!data::DataModule::run(q,
                               QStringLiteral("select S_Field, F_FieldName, F_Field from cfg_import "
                                              "where F_tablename = ? and F_iFlag = 1 order by F_ID"),
                               {table}))
        return mapping;
    while (q.next())
        mapping << ImportMapping{q.value(0).toString().trimmed(), q.value(1).toString(), q.value(2).toString().trimmed()};
    return mapping;
}

// A mapping row with an empty source gets -2, so its preview column exists but stays empty. A
// source heading the sheet lacks gives -1 from indexOf, and the build stops with ok false at the
// first sheet row.
PreviewFill buildImportPreview(const Worksheet &sheet, const QList<ImportMapping> &mapping)
{
    PreviewFill fill;
    for (const ImportMapping &m : mapping) {
        fill.preview.fields << m.field;
        fill.preview.titles << m.fieldName;
    }
    QList<qsizetype> sourceColumn;
    for (const ImportMapping &m : mapping)
        sourceColumn << (m.source.isEmpty() ? -2 : sheet.headings.indexOf(m.source));
    for (const QStringList &line : sheet.rows) {
        // One cell per mapping row, empty until filled.
        QStringList row(mapping.size());
        bool applied = false;
        for (qsizetype i = 0; i < mapping.size(); ++i) {
            if (sourceColumn.at(i) == -2)
                continue;
            if (sourceColumn.at(i) < 0) {
                fill.ok = false;
                fill.message = QStringLiteral("字段“") + mapping.at(i).source + QStringLiteral("”出错，导入失败！");
                return fill;
            }
            // value() gives an empty string when the sheet row is shorter than the column index.
            row[i] = line.value(sourceColumn.at(i));
            applied = true;
        }
        // applied stays false only when every mapping row has an empty source, and then no row is
        // added.
        if (applied)
            fill.preview.rows << row;
    }
    return fill;
}

// The same check that writeImport repeats inside its transaction.
ImportResult checkImport(data::DataModule &dm, const ImportKind &kind, const ImportPreview &preview)
{
    return checkRows(dm, kind, preview);
}

ImportResult writeImport(data::DataModule &dm, const ImportKind &kind, const ImportPreview &preview)
{
    // Every failure below reuses this message; the database text goes into detail.
    const ImportResult failed{false, QStringLiteral("导入失败，请联系管理人员....."), MsgError, {}, 0, {}};
    data::Transaction tx(dm.db());
    if (!tx.isActive()) {
        ImportResult r = failed;
        r.detail = tx.lastError();
        return r;
    }
    // Another workstation importing into the same table waits here, so the
    // code check below sees its rows.
    const QString lock = data::transactionLockStatement(dm.engine());
    // On engines with no lock statement, the check and the inserts run without this lock.
    if (!lock.isEmpty()) {
        QSqlQuery q(dm.db());
        // The key is built from the table name, so imports into different tables do not wait for
        // each other. Kinds 3 and 4 both write t_client and therefore share one key.
        if (!data::DataModule::run(q, lock, {data::transactionLockKey(QStringLiteral("import:") + kind.table)})) {
            ImportResult r = failed;
            r.detail = q.lastError().text();
            return r;
        }
    }
    // Checked again inside the transaction so that codes written since checkImport are seen. A
    // failing check returns its own warning with the bad rows.
    ImportResult checked = checkRows(dm, kind, preview);
    if (!checked.ok)
        return checked;
    // Only kinds with a category tree treat F_type as a category; for the others typeAt is -1 and
    // F_type is written as plain text.
    const qsizetype typeAt = kind.categories ? columnOf(preview, QStringLiteral("F_type")) : -1;
    QStringList paths;
    QSet<QString> named;
    // Collects distinct category paths in first-seen order, only from rows that will be written,
    // so a blank row adds no category.
    for (const QStringList &row : preview.rows) {
        const QString path = typeAt >= 0 ? catalogue::categoryPathFromText(row.value(typeAt)) : QString();
        if (!path.isEmpty() && !blankRow(kind, preview, row) && !named.contains(path)) {
            named.insert(path);
            paths << path;
        }
    }
    // The tree is left untouched when no row names a category.
    const catalogue::CategoriesAdded categories = paths.isEmpty()
        ? catalogue::CategoriesAdded{true, {}, {}, {}}
        : catalogue::addMissingCategories(dm, *kind.categories, paths);
    if (!categories.ok) {
        ImportResult r = failed;
        r.message = categories.error;
        return r;
    }

    // Columns are named as the database spells them, so the insert matches the table's own names
    // whatever case the mapping used.
    const QHash<QString, QSqlField> fields = tableFields(dm.db(), kind.table);
    QStringList columns;
    for (const QString &f : preview.fields)
        columns << fields.value(f.toLower()).name();
    if (kind.operFlag >= 0)
        columns << QStringLiteral("F_operFlag");
    // One placeholder per column: three preview fields plus F_operFlag give four.
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(kind.table, columns.join(QStringLiteral(", ")),
                                 QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    QSqlQuery insert(dm.db());
    if (!insert.prepare(sql)) {
        ImportResult r = failed;
        r.detail = insert.lastError().text();
        return r;
    }
    int written = 0;
    // Values are bound in column order: one per preview field, then the flag when the kind has
    // one.
    for (const QStringList &row : preview.rows) {
        if (blankRow(kind, preview, row))
            continue;
        for (qsizetype c = 0; c < preview.fields.size(); ++c) {
            const QString text = row.value(c).trimmed();
            double v = 0;
            // The category cell is stored as the path the tree returned for it, or as the typed
            // text when the tree returned no entry for that path.
            if (c == typeAt)
                insert.addBindValue(categories.stored.value(catalogue::categoryPathFromText(text), text));
            else if (isNumeric(fields.value(preview.fields.at(c).toLower())))
                insert.addBindValue(text.isEmpty() || !parseNumber(text, &v) ? 0.0 : v);
            else
                insert.addBindValue(text);
        }
        if (kind.operFlag >= 0)
            insert.addBindValue(kind.operFlag);
        // The first failing insert returns before commit, so none of this import's rows is kept.
        if (!insert.exec()) {
            ImportResult r = failed;
            r.detail = insert.lastError().text();
            return r;
        }
        ++written;
    }
    if (!tx.commit()) {
        ImportResult r = failed;
        r.detail = tx.lastError();
        return r;
    }
    // written counts inserted rows only, not the blank rows skipped.
    return ImportResult{true, QStringLiteral("导入非常成功，请检查资料表核对！"), MsgInfo, {}, written, {}, categories.added};
}

// Deletes rows whose code and name are both null or empty; coalesce makes a null compare like an
// empty string. Returns ExecSql's result.
bool cleanUpAfterImport(data::DataModule &dm, const ImportKind &kind)
{
    return dm.ExecSql(QStringLiteral("delete from %1 where coalesce(%2, '') = '' and coalesce(%3, '') = ''")
                          .arg(kind.table, kind.codeField, kind.nameField));
}

} // namespace velmora::maintenance
