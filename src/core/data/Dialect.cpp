/*
 * Turns each engine-neutral request into the SQL text, function or error test that fits SQLite or
 * PostgreSQL, chosen by driver name through engineOf. Most helpers wrap a caller's expression with
 * QString::arg and return engine-specific SQL for the caller to splice in. Text folding has two
 * halves that must agree: foldText runs in the program, and foldedExpression runs in statements.
 * On SQLite, foldedExpression calls a function that installTextFold must register on each
 * connection before any statement uses it.
 */
#include "Dialect.h"
#include "DialectDates.h"
#include "SqliteHandle.h"
#include <QList>
#include <sqlite3.h>

namespace velmora::data {

Engine engineOf(const QSqlDatabase &db)
{
    // Any driver other than QPSQL counts as SQLite.
    return db.driverName() == QLatin1String("QPSQL") ? Engine::PostgreSQL : Engine::SQLite;
}

QString driverFor(Engine engine)
{
    return engine == Engine::PostgreSQL ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
}

QString beginWriteStatement(Engine engine)
{
    return engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
}

QString transactionLockStatement(Engine engine)
{
    return engine == Engine::PostgreSQL ? QStringLiteral("select pg_advisory_xact_lock(?)") : QString();
}

qint64 transactionLockKey(const QString &name)
{
    // FNV-1a over UTF-8: qHash is seeded per process.
    quint64 h = 1469598103934665603ull;
    // Each byte goes through quint8 so a signed char never sign-extends into the xor.
    for (char c : name.toUtf8()) {
        h ^= quint8(c);
        h *= 1099511628211ull;
    }
    // The unsigned hash is reinterpreted as signed 64 bits for the bigint key, so high hashes
    // become negative keys.
    return qint64(h);
}

QString lockRowsClause(Engine engine)
{
    return engine == Engine::PostgreSQL ? QStringLiteral(" for update nowait") : QString();
}

bool isRowLockConflict(Engine engine, const QSqlError &error)
{
    // lock_not_available
    return engine == Engine::PostgreSQL && error.nativeErrorCode() == QLatin1String("55P03");
}

bool isUniqueViolation(Engine engine, const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    // 23505 is PostgreSQL's unique_violation SQLSTATE.
    if (engine == Engine::PostgreSQL)
        return code == QLatin1String("23505");
    // SQLITE_CONSTRAINT_UNIQUE (2067), or the primary result code with its text.
    return code == QLatin1String("2067")
        || (code == QLatin1String("19") && error.databaseText().contains(QLatin1String("UNIQUE")))
        || error.databaseText().contains(QLatin1String("UNIQUE constraint failed"));
}

QString caseInsensitiveLike(Engine engine)
{
    // SQLite's plain LIKE already ignores the case of ASCII letters.
    return engine == Engine::PostgreSQL ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
}

QString foldText(const QString &text)
{
    // One case per letter the way PostgreSQL's lower(upper()) gives it: the
    // simple mappings, so a character never turns into two.
    const QList<uint> points = text.normalized(QString::NormalizationForm_KC).toUcs4();
    QString out;
    // The reserve assumes one UTF-16 unit per code point; code points above U+FFFF append two
    // units below.
    out.reserve(points.size());
    for (const uint c : points) {
        const char32_t folded = QChar::toLower(QChar::toUpper(char32_t(c)));
        if (QChar::requiresSurrogates(folded)) {
            out += QChar(QChar::highSurrogate(folded));
            out += QChar(QChar::lowSurrogate(folded));
        } else {
            out += QChar(char16_t(folded));
        }
    }
    return out;
}

namespace {

constexpr const char *kFoldFunction = "velmora_fold";

// Code points the fold leaves alone: ASCII other than capitals, and the CJK
// ideographs of most names, which have neither case nor a compatibility form
// and combine with nothing.
bool foldsToItself(char32_t c)
{
    // Covers the two main CJK ideograph blocks; other multibyte characters take the slow path.
    return (c < 0x80 && !(c >= u'A' && c <= u'Z')) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF);
}

// The filters fold a column of every row; the usual names and codes (ASCII
// and CJK ideographs) are folded on their UTF-8 bytes without a detour
// through QString.
void foldFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3_value *value = argv[0];
    // Null in, null out, so a folded nullable column still compares as null.
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = sqlite3_value_text(value);
    const int size = sqlite3_value_bytes(value);
    bool capitals = false;
    bool simple = true;
    // The scan stops at the first byte outside the fast cases. Only three-byte sequences are
    // decoded, and only to test them with foldsToItself.
    for (int i = 0; i < size && simple;) {
        const unsigned char b = text[i];
        if (b < 0x80) {
            capitals = capitals || (b >= 'A' && b <= 'Z');
            ++i;
        } else if ((b & 0xF0) == 0xE0 && i + 2 < size) {
            const char32_t c = char32_t(b & 0x0F) << 12 | char32_t(text[i + 1] & 0x3F) << 6 | char32_t(text[i + 2] & 0x3F);
            simple = foldsToItself(c);
            i += 3;
        } else {
            simple = false;
        }
    }
    // Nothing changes, so the input goes back as is; SQLITE_TRANSIENT makes SQLite copy it before
    // the argument goes away.
    if (simple && !capitals) {
        sqlite3_result_text(context, reinterpret_cast<const char *>(text), size, SQLITE_TRANSIENT);
        return;
    }
    if (simple) {
        // ASCII lowercasing keeps the byte length, so size bytes suffice: "AB中" (5 bytes) becomes
        // "ab中". Passing sqlite3_free hands the buffer to SQLite.
        auto *out = static_cast<char *>(sqlite3_malloc(size > 0 ? size : 1));
        if (!out) {
            sqlite3_result_error_nomem(context);
            return;
        }
        for (int i = 0; i < size; ++i)
            out[i] = char(text[i] >= 'A' && text[i] <= 'Z' ? text[i] + ('a' - 'A') : text[i]);
        sqlite3_result_text(context, out, size, sqlite3_free);
        return;
    }
    // Everything else goes through foldText, so the column folds exactly as the program folds a
    // value; SQLITE_TRANSIENT copies out of the temporary QByteArray.
    const QByteArray folded = foldText(QString::fromUtf8(reinterpret_cast<const char *>(text), size)).toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

} // namespace

QString foldedExpression(Engine engine, const QString &expr)
{
    // The PostgreSQL chain mirrors foldText step for step: NFKC, then upper, then lower.
    return engine == Engine::PostgreSQL ? QStringLiteral("lower(upper(normalize(%1, NFKC)))").arg(expr)
                                        : QStringLiteral("%1(%2)").arg(QLatin1String(kFoldFunction), expr);
}

bool installTextFold(const QSqlDatabase &db)
{
    // PostgreSQL folds with built-in functions, so nothing is registered and the call counts as
    // success.
    if (engineOf(db) != Engine::SQLite)
        return true;
    sqlite3 *handle = sqliteHandle(db);
    // Registered per connection as a one-argument UTF-8 function marked deterministic. Returns
    // false on a missing handle or a refused registration.
    return handle
        && sqlite3_create_function_v2(handle, kFoldFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      nullptr, foldFunction, nullptr, nullptr, nullptr)
        == SQLITE_OK;
}

QString nullsFirst(Engine engine, const QString &expr)
{
    // SQLite already sorts nulls before every value.
    return engine == Engine::PostgreSQL ? expr + QStringLiteral(" NULLS FIRST") : expr;
}

QString escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // For example, 50%_! becomes 50!%!_!!, so each literal wildcard or escape matches itself
        // in a LIKE that names kLikeEscape as its escape.
        if (c == kLikeEscape || c == u'%' || c == u'_')
            out += kLikeEscape;
        out += c;
    }
    return out;
}

QString dateOnlyExpression(Engine engine, const QString &expr)
{
    // Both drop the time of day and keep the calendar date.
    return engine == Engine::PostgreSQL ? QStringLiteral("CAST(%1 AS date)").arg(expr)
                                        : QStringLiteral("date(%1)").arg(expr);
}

QString dateTextExpression(Engine engine, const QString &expr)
{
    // Both give YYYY-MM-DD text, so results compare as equal strings on either engine.
    return engine == Engine::PostgreSQL ? QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(expr)
                                        : QStringLiteral("date(%1)").arg(expr);
}

QString tenDayStartExpression(Engine engine, const QString &expr)
{
    // Buckets days 1–10, 11–20 and 21 onward. Day 15 gives the 11th, day 25 the 21st, and day 31
    // also the 21st.
    if (engine == Engine::PostgreSQL)
        return QStringLiteral("CAST(date_trunc('month', %1) AS date) + (CASE WHEN extract(day FROM %1) <= 10 THEN 0 "
                              "WHEN extract(day FROM %1) <= 20 THEN 10 ELSE 20 END)")
            .arg(expr);
    return QStringLiteral("date(%1, 'start of month', (CASE WHEN CAST(strftime('%d', %1) AS integer) <= 10 THEN "
                          "'+0 days' WHEN CAST(strftime('%d', %1) AS integer) <= 20 THEN '+10 days' ELSE '+20 days' "
                          "END))")
        .arg(expr);
}

QString monthStartExpression(Engine engine, const QString &expr)
{
    return engine == Engine::PostgreSQL ? QStringLiteral("CAST(date_trunc('month', %1) AS date)").arg(expr)
                                        : QStringLiteral("date(%1, 'start of month')").arg(expr);
}

QString dateParameter(Engine engine)
{
    // PostgreSQL casts the bound value to date so it compares as a date; SQLite has no date type,
    // so the placeholder stays bare.
    return engine == Engine::PostgreSQL ? QStringLiteral("CAST(? AS date)") : QStringLiteral("?");
}

} // namespace velmora::data
