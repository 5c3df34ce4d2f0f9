/*
 * Reads a delivered schema script into plain definitions and answers questions about it.
 * parseSchema strips comments from each statement and matches it against CREATE patterns. Table
 * bodies are cut with leadingGroup and splitTopLevel into columns and keys, and a second pass adds
 * unique plain-column indexes as keys. The resulting SchemaScript is then queried by name,
 * ignoring case, to tell whether columns identify a row or whether a database object is accounted
 * for. normalisedSql and parseSeedInsert use the same comment stripping to compare stored
 * statement text and to read seed inserts.
 */
#include "SchemaScript.h"
#include <QRegularExpression>
#include <algorithm>

namespace velmora::data {

namespace {

// Every pattern below matches keywords in any letter case, and '.' also spans line breaks, so
// multi-line statement bodies are captured whole.
constexpr auto kPattern = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

// The text inside the parentheses that open text, or a null string.
QString leadingGroup(const QString &text, QString *after = nullptr)
{
    // Depth counts parentheses outside single quotes, and the group ends at the ')' that brings
    // depth back to zero. The result starts after the first character, which callers pass as the
    // opening '('. Example: for "(a, f(b)) WHERE x" depth goes 1, 2, 1, 0, the result is "a, f(b)"
    // and after receives " WHERE x".
    int depth = 0;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')' && --depth == 0) {
            if (after)
                *after = text.mid(i + 1);
            return text.mid(1, i - 1);
        }
    }
    // With no balancing ')' the result is a null string, which splitTopLevel turns into no parts.
    return {};
}

// Plain column names of a key, lower case; empty when the key indexes an expression.
QSet<QString> keyColumns(const QString &list)
{
    // Each part must be one word, optionally followed by ASC or DESC. Any other part, such as
    // lower(name) or "name COLLATE NOCASE", empties the whole key, so that key is never used to
    // identify rows.
    static const QRegularExpression plain(QStringLiteral("^(\\w+)(\\s+(ASC|DESC))?$"), kPattern);
    QSet<QString> columns;
    for (const QString &part : splitTopLevel(list)) {
        const auto m = plain.match(part);
        if (!m.hasMatch())
            return {};
        // Lower case lets identifiesRows compare column names without regard to case.
        columns << m.captured(1).toLower();
    }
    return columns;
}

// sql without its "--" comments.
QString withoutComments(const QString &sql)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // A "--" outside quotes skips ahead to just before the newline, so the newline itself is
        // kept and the lines stay apart. A "--" inside a quoted literal is kept as text.
        if (!quoted && c == u'-' && i + 1 < sql.size() && sql.at(i + 1) == u'-') {
            while (i + 1 < sql.size() && sql.at(i + 1) != u'\n')
                ++i;
            continue;
        }
        if (c == u'\'')
            quoted = !quoted;
        out += c;
    }
    return out;
}

} // namespace

QStringList splitTopLevel(const QString &text)
{
    // Commas split the text only at depth zero outside quotes, and quote and parenthesis
    // characters stay in the parts. Each part is trimmed and an empty last part is dropped, so "a,
    // b," gives a and b, while an empty text gives an empty list.
    QStringList parts;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')')
            --depth;
        else if (!quoted && depth == 0 && c == u',') {
            parts << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        parts << current.trimmed();
    return parts;
}

SchemaScript parseSchema(const QStringList &statements)
{
    // Captures the table name and everything from the opening parenthesis on, skipping UNLOGGED
    // and IF NOT EXISTS.
    static const QRegularExpression createTable(
        QStringLiteral("^CREATE\\s+(?:UNLOGGED\\s+)?TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\\w+)\\s*(\\(.*)$"), kPattern);
    static const QRegularExpression createIndex(
        QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\\w+)\\s+ON\\s+(\\w+)\\s*(\\(.*)$"),
        kPattern);
    static const QRegularExpression tableConstraint(QStringLiteral("^(CONSTRAINT|PRIMARY|UNIQUE|CHECK|FOREIGN)\\b"),
                                                    kPattern);
    static const QRegularExpression tableKey(QStringLiteral("^(?:PRIMARY\\s+KEY|UNIQUE)\\s*(\\(.*)$"), kPattern);
    static const QRegularExpression columnKey(QStringLiteral("\\b(PRIMARY\\s+KEY|UNIQUE)\\b"), kPattern);
    static const QRegularExpression createView(QStringLiteral("^CREATE\\s+VIEW\\s+(\\w+)\\b"), kPattern);
    static const QRegularExpression createTrigger(
        QStringLiteral("^CREATE\\s+(?:CONSTRAINT\\s+)?TRIGGER\\s+(\\w+)\\s.*?\\bON\\s+(\\w+)"), kPattern);
    static const QRegularExpression createFunction(QStringLiteral("^CREATE\\s+FUNCTION\\s+(\\w+)\\s*\\("), kPattern);

    SchemaScript schema;
    for (const QString &text : statements) {
        // Comments are removed before matching, so a leading comment does not hide the CREATE
        // keyword.
        const QString statement = withoutComments(text).trimmed();
        // The tests run as table, index, view, trigger, then function, and the first match wins.
        // Any other statement, such as ALTER or INSERT, adds nothing.
        if (const auto m = createTable.match(statement); m.hasMatch()) {
            TableDef t{m.captured(1), statement, {}, {}};
            for (const QString &part : splitTopLevel(leadingGroup(m.captured(2)))) {
                // A part that begins with a constraint keyword is not a column. Only a part
                // starting PRIMARY KEY or UNIQUE adds its column list as a key, so CHECK, FOREIGN
                // and CONSTRAINT parts add nothing.
                if (tableConstraint.match(part).hasMatch()) {
                    if (const auto k = tableKey.match(part); k.hasMatch())
                        t.keys << keyColumns(leadingGroup(k.captured(1)));
                    continue;
                }
                // The column name is the part's first word, and the whole part is kept as the
                // definition that addableInPlace inspects.
                const QString name = part.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
                t.columns << ColumnDef{name, part};
                // A column-level PRIMARY KEY or UNIQUE makes that one column a key; "id INTEGER
                // PRIMARY KEY" adds column id and key {id}.
                if (columnKey.match(part).hasMatch())
                    t.keys << QSet<QString>{name.toLower()};
            }
            schema.tables << t;
        } else if (const auto i = createIndex.match(statement); i.hasMatch()) {
            // captured(1) is non-empty only for UNIQUE. body keeps the column list and any WHERE
            // after it.
            schema.indexes << IndexDef{i.captured(2), i.captured(3), statement, !i.captured(1).isEmpty(), i.captured(4)};
        } else if (const auto v = createView.match(statement); v.hasMatch()) {
            schema.objects << ObjectDef{QStringLiteral("view"), v.captured(1), {}, statement, {}};
        } else if (const auto g = createTrigger.match(statement); g.hasMatch()) {
            // The lazy match takes the table after the first ON that follows the trigger name.
            schema.objects << ObjectDef{QStringLiteral("trigger"), g.captured(1), g.captured(2), statement, {}};
        } else if (const auto f = createFunction.match(statement); f.hasMatch()) {
            // The body is the text between the first and last $$, and it is a null string when
            // there are fewer than two markers.
            const qsizetype open = statement.indexOf(QLatin1String("$$"));
            const qsizetype close = statement.lastIndexOf(QLatin1String("$$"));
            schema.objects << ObjectDef{QStringLiteral("function"), f.captured(1), {}, statement,
                                        open >= 0 && close > open ? statement.mid(open + 2, close - open - 2) : QString()};
        }
    }
    // A unique index over plain columns, without a WHERE, identifies a row too.
    for (const IndexDef &index : std::as_const(schema.indexes)) {
        QString after;
        // after receives what follows the column list. A WHERE there makes a partial index, which
        // does not identify rows. Example: "CREATE UNIQUE INDEX ux_a ON t (a, b)" adds key {a, b}
        // to table t, while "(a) WHERE b IS NULL" adds nothing.
        const QSet<QString> columns = keyColumns(leadingGroup(index.body, &after));
        if (!index.unique || columns.isEmpty() || !after.trimmed().isEmpty())
            continue;
        // Table names are compared ignoring case, so an index on a table the script does not
        // create adds no key.
        for (TableDef &t : schema.tables)
            if (t.name.compare(index.table, Qt::CaseInsensitive) == 0)
                t.keys << columns;
    }
    return schema;
}

QString normalisedSql(const QString &sql)
{
    // Whitespace collapses to one space only between two characters outside this set; a space next
    // to any of them is dropped. Text outside quotes is lowered and text inside is copied as
    // written. Example: "CREATE  TABLE T ( a INT )" becomes "create table t(a int)".
    static const QString punctuation = QStringLiteral("(),=<>!+-*/|;");
    const QString text = withoutComments(sql);
    QString out;
    bool quoted = false;
    bool space = false;
    for (const QChar c : text) {
        if (quoted) {
            out += c;
            // quoted stays set until the closing quote is copied. A doubled quote closes the
            // literal and opens it again at once, so both quote characters are copied.
            quoted = c != u'\'';
            continue;
        }
        if (c.isSpace()) {
            space = true;
            continue;
        }
        if (space && !out.isEmpty() && !punctuation.contains(c) && !punctuation.contains(out.back()))
            out += u' ';
        space = false;
        quoted = c == u'\'';
        out += quoted ? c : c.toLower();
    }
    // After lowering, dropping " if not exists " makes a statement compare equal whether or not it
    // carries that phrase.
    return out.replace(QStringLiteral(" if not exists "), QStringLiteral(" "));
}

std::optional<SeedInsert> parseSeedInsert(const QString &statement)
{
    // The column list is whatever lies inside the first parentheses after the table name, and body
    // runs from VALUES or SELECT to the end. Any other shape, such as an INSERT without a column
    // list, gives nullopt.
    static const QRegularExpression insert(
        QStringLiteral("^INSERT\\s+INTO\\s+(\\w+)\\s*\\(([^)]*)\\)\\s*((VALUES|SELECT)\\b.*)$"), kPattern);
    const QString text = withoutComments(statement).trimmed();
    const auto m = insert.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return SeedInsert{m.captured(1), splitTopLevel(m.captured(2)), m.captured(3),
                      m.captured(4).compare(QLatin1String("VALUES"), Qt::CaseInsensitive) == 0, text};
}

bool ColumnDef::addableInPlace() const
{
    // A key, reference, identity, autoincrement or check keyword rules the column out. Otherwise
    // the column is addable unless it is NOT NULL without a DEFAULT: "qty INT NOT NULL DEFAULT 0"
    // is addable, "qty INT NOT NULL" is not.
    static const QRegularExpression blocking(
        QStringLiteral("\\b(PRIMARY|UNIQUE|REFERENCES|GENERATED|AUTOINCREMENT|CHECK)\\b"), kPattern);
    static const QRegularExpression notNull(QStringLiteral("\\bNOT\\s+NULL\\b"), kPattern);
    static const QRegularExpression withDefault(QStringLiteral("\\bDEFAULT\\b"), kPattern);
    if (blocking.match(definition).hasMatch())
        return false;
    return !notNull.match(definition).hasMatch() || withDefault.match(definition).hasMatch();
}

const TableDef *SchemaScript::table(const QString &name) const
{
    // The first table whose name matches, ignoring case, is returned. The pointer points into
    // tables and is only good while that list is unchanged.
    for (const TableDef &t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

bool SchemaScript::identifiesRows(const QString &name, const QStringList &columns) const
{
    const TableDef *t = table(name);
    if (!t)
        return false;
    // A key counts only when all of its columns are among those given. An empty key would be
    // contained in any set, so it is excluded. Example: with keys {id} and {code, branch}, the
    // columns (CODE, Branch, qty) identify rows.
    QSet<QString> given;
    for (const QString &c : columns)
        given << c.toLower();
    return std::any_of(t->keys.cbegin(), t->keys.cend(),
                       [&](const QSet<QString> &key) { return !key.isEmpty() && given.contains(key); });
}

const ObjectDef *SchemaScript::object(QStringView kind, const QString &name) const
{
    // kind must match exactly, while the name may differ in letter case.
    for (const ObjectDef &o : objects)
        if (o.kind == kind && o.name.compare(name, Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

bool SchemaScript::accounts(QStringView kind, const QString &name, const QString &tableName) const
{
    const QString lower = name.toLower();
    // owner stays null when no table is given or when the named table is not delivered.
    const TableDef *owner = tableName.isEmpty() ? nullptr : table(tableName);
    // A view or function is accounted for only as a delivered object of that kind, and the table
    // argument is not used.
    if (kind == u"view" || kind == u"function")
        return object(kind, name);
    if (kind == u"trigger") {
        const ObjectDef *o = object(kind, name);
        return o && (tableName.isEmpty() || o->table.compare(tableName, Qt::CaseInsensitive) == 0);
    }
    // PostgreSQL names a view's rule _RETURN; it counts only when tableName names a delivered
    // view.
    if (kind == u"rule")
        return name == QLatin1String("_RETURN") && object(u"view", tableName);
    if (kind == u"table")
        return table(name) || lower.startsWith(QLatin1String("sqlite_"));
    if (kind == u"index") {
        // These prefixes count by name alone, as long as the named table, if one is given, is
        // delivered. An undelivered table returns false here without the other checks.
        if (lower.startsWith(QLatin1String("ix_")) || lower.startsWith(QLatin1String("ux_"))
            || lower.startsWith(QLatin1String("sqlite_autoindex_")))
            return tableName.isEmpty() || owner;
        if (std::any_of(indexes.cbegin(), indexes.cend(),
                        [&](const IndexDef &i) { return i.name.compare(name, Qt::CaseInsensitive) == 0; }))
            return true;
    }
    if (kind == u"index" || kind == u"constraint") {
        // PostgreSQL names a key "<table>_pkey" or "<table>_<column>_key".
        for (const TableDef &t : tables) {
            const QString prefix = t.name.toLower() + u'_';
            // When owner is set, only that table's prefix is tried; otherwise every delivered
            // table's is. Example: for table bill, bill_pkey and bill_code_key both match.
            if ((!owner || owner == &t) && lower.startsWith(prefix)
                && (lower == prefix + QLatin1String("pkey") || lower.endsWith(QLatin1String("_key"))))
                return true;
        }
        return false;
    }
    if (kind == u"sequence") {
        for (const TableDef &t : tables)
            for (const ColumnDef &c : t.columns)
                if (lower == QStringLiteral("%1_%2_seq").arg(t.name.toLower(), c.name.toLower()))
                    return true;
    }
    return false;
}

} // namespace velmora::data
