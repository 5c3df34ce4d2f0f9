/*
 * Fills a database with a reproducible history of stock bills for benchmarks and keeps that
 * history between runs. Generator draws every random value from one engine seeded by the spec. It
 * writes material and product catalogues with their parts lists, then walks day by day writing
 * bill headers and lines through BatchInsert, which gathers rows into multi-row statements. Bill
 * indexes are dropped before loading and rebuilt afterwards, and the stock journal's upkeep runs,
 * pauses or is skipped as the spec asks. generateBillData first tries a cached copy keyed by spec
 * and schema (a SQLite file restored with the backup API, or a PostgreSQL template database),
 * generates only on a miss, and then stores the result with an ini of the BillData summary.
 */
#include "BillDataGenerator.h"
#include <QElapsedTimer>
#include <algorithm>
#include "bills/BillKinds.h"
#include "data/Connection.h"
#include "data/Dialect.h"
#include "data/RowReader.h"
#include "stock/StockJournal.h"
#include <QHash>
#include <QSet>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>
#include "data/SqliteHandle.h"
#include <QSqlQuery>
#include <QUrl>
#include <cmath>
#include <ctime>
#include <random>

namespace velmora::bench {

using data::sqliteHandle;

namespace {

// Multi-row inserts with bound values. SQLite takes one prepared statement
// of many rows, reused for every full batch; PostgreSQL takes one array per
// column unnested on the server, so ten million rows need a few thousand
// round trips and parses rather than millions.
class BatchInsert
{
public:
    // On PostgreSQL the batch is 5000 rows whatever rowsPerStatement asks, since a batch binds one
    // array per column rather than one value per cell; on SQLite each statement binds
    // rowsPerStatement times the column count, e.g. 400 rows of 12 columns bind 4800 values.
    BatchInsert(QSqlDatabase db, const QString &table, const QStringList &columns, int rowsPerStatement)
        : m_db(std::move(db)), m_table(table), m_columns(columns),
          m_pg(data::engineOf(m_db) == data::Engine::PostgreSQL), m_rows(m_pg ? 5000 : rowsPerStatement)
    {
        // Column types are read once so the prepared statement can cast each bound array to its
        // column's array type.
        if (m_pg)
            readColumnTypes();
        m_arrays.resize(m_columns.size());
    }
    // Writes any partly filled batch when the inserter goes out of scope; a failing insert there
    // still ends the process through qFatal.
    ~BatchInsert() { flush(); }

    // Each row must hold one value per column, in column order. On PostgreSQL every value is
    // appended as text to its column's array; on SQLite the row is appended to one flat list of
    // values.
    void add(const QVariantList &row)
    {
        if (m_pg) {
            for (int i = 0; i < row.size(); ++i)
                m_arrays[i] << arrayElement(row.at(i));
            if (++m_count >= m_rows)
                flush();
            return;
        }
        // m_pending is flat, row after row, so positional index i is row i / columns, column i %
        // columns.
        m_pending << row;
        if (++m_count >= m_rows)
            flush();
    }

    // Does nothing when no rows are held; otherwise binds the held rows to a statement sized for
    // exactly m_count rows.
    void flush()
    {
        if (m_count == 0)
            return;
        QSqlQuery &q = statement(m_count);
        if (m_pg) {
            for (int i = 0; i < m_arrays.size(); ++i) {
                // Builds a PostgreSQL array literal such as {1,"a",NULL}; elements arrive already
                // quoted by arrayElement.
                q.bindValue(i, u'{' + m_arrays[i].join(u',') + u'}');
                m_arrays[i].clear();
            }
        } else {
            for (int i = 0; i < m_pending.size(); ++i)
                q.bindValue(i, m_pending.at(i));
            m_pending.clear();
        }
        // Any failed insert aborts the whole process, so a benchmark never runs over a half-filled
        // table.
        if (!q.exec())
            qFatal("generating %s failed: %s", qPrintable(m_table), qPrintable(q.lastError().text()));
        // The count is reset only after a successful insert.
        m_count = 0;
    }

private:
    // Looks up udt_name for each column in the current schema; the table name is lower-cased
    // because PostgreSQL stores unquoted identifiers in lower case. A column not found falls back
    // to text.
    void readColumnTypes()
    {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("select column_name, udt_name from information_schema.columns "
                                 "where table_schema = current_schema() and table_name = ?"));
        q.addBindValue(m_table.toLower());
        q.exec();
        QHash<QString, QString> types;
        while (q.next())
            types.insert(q.value(0).toString(), q.value(1).toString());
        for (const QString &c : std::as_const(m_columns))
            m_types << types.value(c.toLower(), QStringLiteral("text"));
    }

    // Null and null-string values become an unquoted NULL; doubles keep 17 significant digits so
    // they read back exactly; bools become t or f and dates ISO text. Anything else is
    // double-quoted with backslash escapes, so a comma or the word NULL stays inside one element:
    // a"b becomes "a\"b".
    static QString arrayElement(const QVariant &v)
    {
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull()))
            return QStringLiteral("NULL");
        switch (v.typeId()) {
        case QMetaType::Double:
            return QString::number(v.toDouble(), 'g', 17);
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("t") : QStringLiteral("f");
        case QMetaType::QDate:
            return v.toDate().toString(Qt::ISODate);
        case QMetaType::Int:
            return QString::number(v.toInt());
        default: {
            QString t = v.toString();
            // Backslashes are escaped before quotes; the other order would double the backslash
            // just added for each quote.
            t.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
            return u'"' + t + u'"';
        }
        }
    }

    // The statement for a batch of rows: the full batch is prepared once,
    // the last, shorter one on its own.
    QSqlQuery &statement(int rows)
    {
        // A full batch uses m_full, any shorter count uses m_tail.
        QSqlQuery &q = rows == m_rows ? m_full : m_tail;
        // Only the full statement is kept prepared; the tail is prepared afresh each time, as its
        // row count may differ from call to call.
        if (rows == m_rows && m_fullPrepared)
            return q;
        q = QSqlQuery(m_db);
        QString sql;
        if (m_pg) {
            QStringList arrays;
            for (const QString &type : std::as_const(m_types))
                arrays << QStringLiteral("?::%1[]").arg(type);
            sql = QStringLiteral("insert into %1 (%2) select * from unnest(%3)")
                      .arg(m_table, m_columns.join(u','), arrays.join(u','));
        } else {
            // One placeholder group per row: 3 columns and 2 rows give values (?,?,?),(?,?,?).
            const QString one = u'(' + QStringList(m_columns.size(), QStringLiteral("?")).join(u',') + u')';
            sql = QStringLiteral("insert into %1 (%2) values %3")
                      .arg(m_table, m_columns.join(u','), QStringList(rows, one).join(u','));
        }
        if (!q.prepare(sql))
            qFatal("generating %s failed: %s", qPrintable(m_table), qPrintable(q.lastError().text()));
        if (rows == m_rows)
            m_fullPrepared = true;
        return q;
    }

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    // Parallel to m_columns; filled only on PostgreSQL.
    QStringList m_types;
    bool m_pg;
    int m_rows;
    // Rows held since the last flush.
    int m_count = 0;
    QVariantList m_pending;
    QList<QStringList> m_arrays;
    QSqlQuery m_full;
    QSqlQuery m_tail;
    bool m_fullPrepared = false;
};

// A catalogue entry whose fields are copied into every bill line that uses it; price is the list
// price that line prices vary around.
struct Item
{
    QString code;
    QString name;
    QString type;
    QString spec;
    QString unit;
    double price = 0;
};

// Writes the whole history in one run; every random draw comes from m_rng, seeded with spec.seed.
class Generator
{
public:
    Generator(QSqlDatabase db, const BillDataSpec &spec) : m_db(std::move(db)), m_spec(spec), m_rng(spec.seed) {}

    BillData run()
    {
        const bool sqlite = data::engineOf(m_db) == data::Engine::SQLite;
        // A large page cache only while filling; the timings that follow
        // run with the connection's own.
        int cacheSize = 0;
        // SQLite settings are widened only for the fill and restored after the commit.
        if (sqlite) {
            QSqlQuery q(m_db);
            q.exec(QStringLiteral("PRAGMA cache_size"));
            // The current cache size is kept for restoring; -2000 is used when it cannot be read.
            cacheSize = q.next() ? q.value(0).toInt() : -2000;
            q.exec(QStringLiteral("PRAGMA cache_size = -524288"));
            // Written once into the file, not first into the write-ahead log.
            q.exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
            // Index builds sort in memory rather than in temporary files.
            q.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
        } else {
            // Index builds over ten million lines sort in memory.
            QSqlQuery(m_db).exec(QStringLiteral("SET maintenance_work_mem = '512MB'"));
        }
        QElapsedTimer t;
        t.start();
        // The catalogues are written before BEGIN, outside the transaction that holds the bills.
        makeCatalogues();
        // All bills go into one transaction, committed once after booking.
        exec(QStringLiteral("BEGIN"));
        const bool journal = hasStockJournal(m_db);
        // Row-by-row upkeep only applies when a stock journal exists.
        const bool rowByRow = journal && m_spec.journal == JournalUpkeep::RowByRow;
        // Bill indexes are built once over the sorted lines rather than kept
        // row by row: at ten million lines that is the larger part of the
        // time. Row-by-row upkeep of the journal needs them while loading.
        // The set-based booking builds the journal's own after its rows.
        const QList<QPair<QString, QString>> indexes =
            rowByRow ? QList<QPair<QString, QString>>() : indexesOn(m_db, {"depotm", "depotd"});
        for (const auto &ix : indexes)
            exec(QStringLiteral("DROP INDEX %1").arg(ix.first));
        // Writes the bills, stores load time, recreates the dropped indexes, stores index time and
        // restarts t so what follows counts as booking; it returns true because
        // loadWithUpkeepPaused takes it as its load callback.
        const auto load = [&] {
            makeBills();
            m_data.timings.loadMillis = t.nsecsElapsed() / 1e6;
            t.start();
            for (const auto &ix : indexes)
                exec(ix.second);
            m_data.timings.indexMillis = t.nsecsElapsed() / 1e6;
            t.start();
            return true;
        };
        // Three cases: with no journal or with row-by-row upkeep the bills simply load; with
        // Without the upkeep row is marked paused around the load and unpaused after; otherwise
        // the stock module runs the load with upkeep paused and books the journal itself.
        if (!journal || rowByRow) {
            load();
        } else if (m_spec.journal == JournalUpkeep::Without) {
            // An upsert, so the paused flag is set whether or not row 1 already exists.
            exec(QStringLiteral("insert into stockUpkeep (F_ID, F_Paused) values (1, 1) "
                                "on conflict (F_ID) do update set F_Paused = 1"));
            load();
            exec(QStringLiteral("update stockUpkeep set F_Paused = 0"));
        } else {
            QString error;
            if (!stock::loadWithUpkeepPaused(m_db, load, &error))
                qFatal("booking the generated bills failed: %s", qPrintable(error));
        }
        // Covers whatever ran after the load callback last restarted t; when the bills loaded
        // directly that is only the step from there to here.
        m_data.timings.bookMillis = t.nsecsElapsed() / 1e6;
        exec(QStringLiteral("COMMIT"));
        // Production launches are written after the commit, outside the bill transaction and its
        // timings.
        makeLaunches();
        t.start();
        if (sqlite) {
            QSqlQuery(m_db).exec(QStringLiteral("PRAGMA cache_size = %1").arg(cacheSize));
            // The journal mode is set to WAL here whatever mode the connection had before the
            // fill.
            QSqlQuery(m_db).exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            QSqlQuery(m_db).exec(QStringLiteral("PRAGMA temp_store = DEFAULT"));
            // ANALYZE refreshes planner statistics so timed queries plan over the new data.
            QSqlQuery(m_db).exec(QStringLiteral("ANALYZE"));
        } else {
            QSqlQuery(m_db).exec(QStringLiteral("VACUUM ANALYZE"));
            QSqlQuery(m_db).exec(QStringLiteral("RESET maintenance_work_mem"));
        }
        // Covers the launches too only if they ran after the restart; here t restarts after them,
        // so only the settings and statistics count.
        m_data.timings.analyseMillis = t.nsecsElapsed() / 1e6;
        return m_data;
    }

private:
    // Any failing statement aborts the process, naming the SQL in the message.
    void exec(const QString &sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            qFatal("generating failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }

    // Name and definition of the indexes on the tables (lower-case names)
    // that no constraint holds.
    static QList<QPair<QString, QString>> indexesOn(QSqlDatabase db, const QStringList &tables)
    {
        // Constraint indexes are left out: on SQLite automatic ones have no sql, on PostgreSQL
        // those that pg_constraint owns are excluded. Table names are compared in lower case on
        // both engines, so callers pass them lower-cased.
        QSqlQuery q(db);
        const QString in = QStringList(tables.size(), QStringLiteral("?")).join(u',');
        if (data::engineOf(db) == data::Engine::SQLite)
            q.prepare(QStringLiteral("select name, sql from sqlite_master where type = 'index' and sql is not null "
                                     "and lower(tbl_name) in (%1) order by name").arg(in));
        else
            q.prepare(QStringLiteral("select i.indexname, i.indexdef from pg_indexes i "
                                     "where i.schemaname = current_schema() and i.tablename in (%1) "
                                     "and not exists (select 1 from pg_constraint c where c.conindid = "
                                     "(quote_ident(i.schemaname) || '.' || quote_ident(i.indexname))::regclass) "
                                     "order by 1").arg(in));
        for (const QString &t : tables)
            q.addBindValue(t);
        q.exec();
        QList<QPair<QString, QString>> indexes;
        while (q.next())
            indexes << qMakePair(q.value(0).toString(), q.value(1).toString());
        return indexes;
    }

    // Uniform draw in [0, 1).
    double uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_rng); }
    // Uniform integer draw with both ends included.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    // Most lines go to a few popular items; the last twentieth of the
    // catalogue is rare and turns up only now and then.
    int pick(int n)
    {
        // Example with n = 100: rareFrom = 95, so one draw in 2000 lands on 95..99; otherwise
        // floor(95 * u²), which skews towards 0, half of all draws landing at 23 or below.
        const int rareFrom = n - std::max(1, n / 20);
        if (uniform() < 0.0005)
            return between(rareFrom, n - 1);
        return std::min(rareFrom - 1, int(std::floor(rareFrom * std::pow(uniform(), 2.0))));
    }

    void makeCatalogues()
    {
        // Names are built from two-character slices of this string picked by i % 20 and (i / 20) %
        // 20, followed by the number, which keeps them distinct.
        const QString hanzi = QStringLiteral("钢板螺丝铜线铝管塑料橡胶玻璃纸箱木材油漆胶水布料电机轴承齿轮弹簧阀门");
        BatchInsert goods(m_db, QStringLiteral("t_goods"),
                          {"F_code", "F_name", "F_type", "F_spec", "F_unit", "F_address", "F_amount", "F_price",
                           "F_totalprice", "F_Flag"},
                          400);
        // Example i = 49: code M00049, spec 49x19, unit from i % 3, price 1 + 49 / 10.0 = 5.9, and
        // the flag is true because every fiftieth material (i % 50 == 49) is flagged.
        for (int i = 0; i < m_spec.materials; ++i) {
            Item it{QStringLiteral("M%1").arg(i, 5, 10, QChar(u'0')),
                    hanzi.mid((i % 20) * 2, 2) + hanzi.mid(((i / 20) % 20) * 2, 2) + QString::number(i),
                    QStringLiteral("\\原材料\\类%1").arg(i % 13), QStringLiteral("%1x%2").arg(i % 50).arg(i % 30),
                    i % 3 ? QStringLiteral("个") : QStringLiteral("公斤"), 1 + (i % 997) / 10.0};
            // Opening stock 0..500 units, valued at opening times list price.
            const double opening = between(0, 500);
            goods.add({it.code, it.name, it.type, it.spec, it.unit, QStringLiteral("产地%1").arg(i % 7), opening,
                       it.price, opening * it.price, i % 50 == 49});
            m_materials << it;
            m_data.materialCodes << it.code;
        }
        BatchInsert products(m_db, QStringLiteral("Product"),
                             {"F_code", "F_name", "F_type", "F_spec", "F_unit", "F_amount", "F_price", "F_totalprice",
                              "F_flag"},
                             400);
        BatchInsert bom(m_db, QStringLiteral("ProductDetail"),
                        {"F_mainCode", "F_goodCode", "F_goodName", "F_Type", "F_Spec", "F_Unit", "F_Price", "F_amount",
                         "F_totalprice"},
                        400);
        for (int i = 0; i < m_spec.products; ++i) {
            // Product codes run P0000 upwards with prices 50 + i % 311, e.g. product 7 costs 57.
            Item it{QStringLiteral("P%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("成品%1").arg(i),
                    QStringLiteral("\\产成品\\系列%1").arg(i % 9), QStringLiteral("型号%1").arg(i % 40),
                    QStringLiteral("台"), double(50 + i % 311)};
            const double opening = between(0, 50);
            products.add({it.code, it.name, it.type, it.spec, it.unit, opening, it.price, opening * it.price, false});
            QList<int> parts;
            // Each product lists 3 to 8 parts drawn through pick, so popular materials appear in
            // many parts lists, and the same part can be drawn twice.
            for (int k = between(3, 8); k > 0; --k)
                parts << pick(m_spec.materials);
            for (int m : parts) {
                const Item &g = m_materials[m];
                // Part quantities step by halves from 0.5 to 4.
                const double amount = between(1, 8) / 2.0;
                bom.add({it.code, g.code, g.name, g.type, g.spec, g.unit, g.price, amount, amount * g.price});
            }
            // m_bom stays parallel to m_products: entry p holds the material indexes production
            // bills for product p use.
            m_bom << parts;
            m_products << it;
            m_data.productCodes << it.code;
        }
        // The first and last catalogue entries are the most and least often picked, matching
        // pick's skew; this relies on both catalogues being non-empty.
        m_data.popularMaterial = m_materials.first().code;
        m_data.rareMaterial = m_materials.last().code;
        m_data.popularProduct = m_products.first().code;
        m_data.rareProduct = m_products.last().code;
    }

    struct KindShare
    {
        int flag;
        double share;
    };

    // Walks the cumulative shares, which add up to 1.0. Example u = 0.40: past receipts (0.22
    // left), past issues (0.04 left), and 0.04 < 0.22 selects requisitions. The final return
    // covers rounding that leaves u just above the last share.
    int pickKind()
    {
        static const QList<KindShare> mix{{bills::kMaterialReceipt, 0.18}, {bills::kMaterialIssue, 0.18},
                                          {bills::kRequisition, 0.22},     {bills::kRequisitionReturn, 0.03},
                                          {bills::kProductReceipt, 0.14},  {bills::kProductIssue, 0.07},
                                          {bills::kSalesIssue, 0.15},      {bills::kSalesReturn, 0.03}};
        double u = uniform();
        for (const KindShare &k : mix) {
            if (u < k.share)
                return k.flag;
            u -= k.share;
        }
        return bills::kMaterialReceipt;
    }

    void addLine(BatchInsert &lines, const QString &bill, const Item &it, double amount, int flag, double *sumAmount,
                 double *sumTotal)
    {
        // Line price is within ten percent of list price, rounded to cents: list 1.7 with u = 0.5
        // gives 1.70.
        const double price = std::round(it.price * (0.9 + 0.2 * uniform()) * 100) / 100;
        const double total = amount * price;
        // F_CBprice holds the line total only for flag-1 lines, the product made on production
        // bills.
        lines.add({bill, it.code, it.name, it.type, it.spec, it.unit, QString(), amount, price, total,
                   flag == 1 ? total : 0.0, flag});
        ++m_data.lines;
        // Header totals add up flag-0 lines only, so a production bill's header counts the
        // materials, not the product.
        if (flag == 0) {
            *sumAmount += amount;
            *sumTotal += total;
        }
    }

    void makeBill(BatchInsert &headers, BatchInsert &lines, int flag, QDate day, int lineCount)
    {
        const bills::BillKind *kind = bills::billKind(flag);
        // Counters run per bill kind and day, so codes are kind prefix, yyyyMMdd and a three-digit
        // number, e.g. the third such bill of a day ends in 003.
        const int counter = ++m_counters[qMakePair(flag, day.toJulianDay())];
        const QString code = kind->prefix + day.toString(QStringLiteral("yyyyMMdd"))
            + QString::number(counter).rightJustified(3, u'0');
        double amount = 0;
        double total = 0;
        QString production;
        // A production bill holds one flag-1 product line, one line per part scaled by the made
        // quantity, then random materials up to lineCount; when the parts list is longer than
        // lineCount - 1 the filler loop does not run and the bill simply has 1 + parts lines.
        if (kind->hasProductLine) {
            const int p = pick(m_products.size());
            production = QStringLiteral("JH%1-%2").arg(day.toString(QStringLiteral("yyyyMM"))).arg(p);
            // Launches are kept as a set, so the same product in the same month is launched once
            // however many bills name it.
            m_launches.insert(qMakePair(production, p));
            const double made = between(1, 40);
            addLine(lines, code, m_products[p], made, 1, &amount, &total);
            for (int m : std::as_const(m_bom[p]))
                addLine(lines, code, m_materials[m], made * between(1, 4), 0, &amount, &total);
            for (int k = lineCount - 1 - int(m_bom[p].size()); k > 0; --k)
                addLine(lines, code, m_materials[pick(m_materials.size())], between(1, 20), 0, &amount, &total);
        } else {
            for (int k = 0; k < lineCount; ++k) {
                const bool materials = kind->holdsMaterials();
                const int n = materials ? m_materials.size() : m_products.size();
                const Item &it = materials ? m_materials[pick(n)] : m_products[pick(n)];
                // Quantities reach 200 for kinds whose operFlag is positive, 60 for the rest.
                addLine(lines, code, it, between(1, kind->operFlag > 0 ? 200 : 60), 0, &amount, &total);
            }
            // Product bills without a product line name a launch 60% of the time, but these
            // launches are not added to m_launches.
            if (!kind->holdsMaterials() && uniform() < 0.6) {
                const int p = pick(m_products.size());
                production = QStringLiteral("JH%1-%2").arg(day.toString(QStringLiteral("yyyyMM"))).arg(p);
            }
        }
        // Bills more than 60 days before the last day are written audited, with an auditor name
        // and the check flag set.
        const bool old = day < m_spec.lastDay.addDays(-60);
        // A material bill carries the launch in F_OLDcode and a product bill in F_SCcode; the
        // other field stays empty.
        headers.add({code, flag, kind->operFlag, day, day, QStringLiteral("经手人%1").arg(between(1, 12)),
                     kind->partner == bills::PartnerKind::None ? QString() : QStringLiteral("单位%1").arg(between(1, 300)),
                     QStringLiteral("部门%1").arg(between(1, 6)), QString(),
                     kind->holdsMaterials() ? production : QString(), kind->holdsMaterials() ? QString() : production,
                     QString(), amount, total, QStringLiteral("制单员"), old ? QStringLiteral("审核员") : QString(),
                     old});
        ++m_data.bills;
    }

    void makeBills()
    {
        BatchInsert headers(m_db, QStringLiteral("depotM"),
                            {"F_Code", "F_Flag", "F_OperFlag", "F_MakeDate", "F_date", "F_EmpName", "F_client",
                             "F_depot", "F_CLtype", "F_OLDcode", "F_SCcode", "F_Mem", "F_amount", "F_TotalPrice",
                             "F_Maker", "F_Auditer", "F_CheckFlag"},
                            200);
        BatchInsert lines(m_db, QStringLiteral("depotD"),
                          {"F_Code", "F_GoodCode", "F_GoodName", "F_Type", "F_Spec", "F_Unit", "F_Address",
                           "F_Amount", "F_Price", "F_TotalPrice", "F_CBprice", "F_flag"},
                          400);
        // Years count 365 days each; first is chosen so the loop spans exactly that many days,
        // last day included.
        const int days = m_spec.years * 365;
        const QDate first = m_spec.lastDay.addDays(-days + 1);
        m_data.busyDay = m_spec.lastDay.addDays(-30);
        // Each busy-day receipt has two lines, so busyLines is set aside from the even spread.
        const int busyLines = m_spec.busyDayReceipts * 2;
        // About seven lines a bill; spread the rest evenly over the days.
        const double linesPerDay = double(m_spec.lines - busyLines) / days;
        double owed = 0;
        for (QDate day = first; day <= m_spec.lastDay; day = day.addDays(1)) {
            if (day == m_data.busyDay) {
                for (int i = 0; i < m_spec.busyDayReceipts; ++i)
                    makeBill(headers, lines, bills::kMaterialReceipt, day, 2);
            }
            // owed carries the remainder: bills are written until it drops to zero or below, and
            // the overshoot of the last bill is taken off the next day, so the total stays close
            // to spec.lines.
            owed += linesPerDay;
            while (owed > 0) {
                const int before = m_data.lines;
                makeBill(headers, lines, pickKind(), day, between(1, 13));
                owed -= m_data.lines - before;
            }
        }
        // Flushing here puts the last rows in the database inside the load timing and before the
        // indexes are recreated, rather than when the inserters are destroyed.
        headers.flush();
        lines.flush();
    }

    // One ProductTC row per distinct launch, with a random planned amount, zero finished amount
    // and a flag from 0 to 3.
    void makeLaunches()
    {
        BatchInsert launches(m_db, QStringLiteral("ProductTC"),
                             {"F_JHcode", "F_code", "F_name", "F_type", "F_spec", "F_unit", "F_TCamount",
                              "F_WGamount", "F_TCflag"},
                             400);
        for (const auto &l : std::as_const(m_launches)) {
            const Item &p = m_products[l.second];
            launches.add({l.first, p.code, p.name, p.type, p.spec, p.unit, double(between(10, 400)), 0.0,
                          between(0, 3)});
        }
    }

    QSqlDatabase m_db;
    BillDataSpec m_spec;
    std::mt19937 m_rng;
    BillData m_data;
    QList<Item> m_materials;
    QList<Item> m_products;
    QList<QList<int>> m_bom;
    // Keyed by bill kind and Julian day number.
    QHash<QPair<int, qint64>, int> m_counters;
    QSet<QPair<QString, int>> m_launches;
};

} // namespace

namespace {

// A generated history kept between benchmark runs: generating ten million
// lines takes minutes, copying them back seconds. Keyed by the shape and
// the installed tables, triggers and functions; SQLite indexes are brought
// in line after loading, so trying an index costs its creation, not a new
// history (on PostgreSQL indexes are part of the key).
QString historyKey(QSqlDatabase db, const BillDataSpec &spec)
{
    // The schema text is hashed with SHA-1 and its first 12 hex characters end the key. SQLite
    // hashes tables, triggers and views; PostgreSQL hashes columns, indexes, user triggers and
    // function sources, so any change there forces a new history.
    QSqlQuery q(db);
    QCryptographicHash schema(QCryptographicHash::Sha1);
    if (data::engineOf(db) == data::Engine::SQLite) {
        q.exec(QStringLiteral("select sql from sqlite_master where type in ('table', 'trigger', 'view') "
                              "and sql is not null order by name"));
    } else {
        q.exec(QStringLiteral(
            "select table_name || '.' || column_name || ' ' || data_type from information_schema.columns "
            "where table_schema = current_schema() "
            "union all select indexdef from pg_indexes where schemaname = current_schema() "
            "union all select tgname || ' ' || tgrelid::regclass::text from pg_trigger where not tgisinternal "
            "union all select proname || ' ' || md5(prosrc) from pg_proc "
            "where pronamespace = to_regnamespace(current_schema()) order by 1"));
    }
    while (q.next())
        schema.addData(q.value(0).toString().toUtf8());
    return QStringLiteral("bills-%1-%2-%3-%4-%5-%6-%7")
        .arg(spec.lines)
        .arg(spec.materials)
        .arg(spec.products)
        .arg(spec.years)
        .arg(spec.lastDay.toString(QStringLiteral("yyyyMMdd")))
        .arg(spec.seed)
        .arg(QString::fromLatin1(schema.result().toHex().left(12)));
}

QString cacheDir()
{
    // An unset or empty VELMORA_BENCH_CACHE turns caching off; otherwise the directory is created
    // if needed.
    const QString dir = qEnvironmentVariable("VELMORA_BENCH_CACHE");
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}

void writeIni(const QString &file, const BillData &data)
{
    // The summary goes next to the cached history, since reading it back from the tables would
    // cost a scan.
    QSettings ini(file, QSettings::IniFormat);
    ini.setValue("materialCodes", data.materialCodes);
    ini.setValue("productCodes", data.productCodes);
    ini.setValue("popularMaterial", data.popularMaterial);
    ini.setValue("rareMaterial", data.rareMaterial);
    ini.setValue("popularProduct", data.popularProduct);
    ini.setValue("rareProduct", data.rareProduct);
    ini.setValue("busyDay", data.busyDay);
    ini.setValue("bills", data.bills);
    ini.setValue("lines", data.lines);
}

bool readIni(const QString &file, BillData &data)
{
    // A missing file or a line count of zero or below counts as a miss.
    if (!QFile::exists(file))
        return false;
    QSettings ini(file, QSettings::IniFormat);
    data.materialCodes = ini.value("materialCodes").toStringList();
    data.productCodes = ini.value("productCodes").toStringList();
    data.popularMaterial = ini.value("popularMaterial").toString();
    data.rareMaterial = ini.value("rareMaterial").toString();
    data.popularProduct = ini.value("popularProduct").toString();
    data.rareProduct = ini.value("rareProduct").toString();
    data.busyDay = ini.value("busyDay").toDate();
    data.bills = ini.value("bills").toInt();
    data.lines = ini.value("lines").toInt();
    return data.lines > 0;
}

QHash<QString, QString> indexesOf(QSqlDatabase db)
{
    QHash<QString, QString> sql;
    QSqlQuery q(db);
    // Only indexes with stored sql, so automatic constraint indexes are left alone.
    q.exec(QStringLiteral("select name, sql from sqlite_master where type = 'index' and sql is not null"));
    while (q.next())
        sql.insert(q.value(0).toString(), q.value(1).toString());
    return sql;
}

bool alignIndexes(QSqlDatabase db, const QHash<QString, QString> &wanted)
{
    // Drops every index whose definition differs from wanted or is not wanted at all, then creates
    // each wanted one missing or different; a changed definition is thus dropped and recreated.
    const QHash<QString, QString> have = indexesOf(db);
    bool changed = false;
    for (auto it = have.cbegin(); it != have.cend(); ++it)
        if (wanted.value(it.key()) != it.value()) {
            QSqlQuery(db).exec(QStringLiteral("DROP INDEX \"%1\"").arg(it.key()));
            changed = true;
        }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if (have.value(it.key()) != it.value()) {
            QSqlQuery q(db);
            if (!q.exec(it.value()))
                qFatal("index %s: %s", qPrintable(it.key()), qPrintable(q.lastError().text()));
            changed = true;
        }
    // Statistics are refreshed only when some index changed.
    if (changed)
        QSqlQuery(db).exec(QStringLiteral("ANALYZE"));
    return changed;
}

void storeSqlite(QSqlDatabase db, const QString &file, const BillData &data)
{
    // VACUUM INTO needs a target that does not yet exist, so any old copy is removed first; the
    // ini is written only after a successful copy.
    QFile::remove(file);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(file);
    if (q.exec())
        writeIni(file + QStringLiteral(".ini"), data);
}

bool loadSqlite(QSqlDatabase db, const QString &file, BillData &data)
{
    // The wanted indexes are read before the restore, because the backup replaces the whole schema
    // with the cached one.
    const QHash<QString, QString> wanted = indexesOf(db);
    if (!QFile::exists(file) || !readIni(file + QStringLiteral(".ini"), data))
        return false;
    sqlite3 *from = nullptr;
    // The cached file opens read-only; a failed open may still leave a handle, which is closed.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(from);
        return false;
    }
    sqlite3_backup *copy = sqlite3_backup_init(sqliteHandle(db), "main", from, "main");
    // Step -1 copies every page in one call; only SQLITE_DONE counts as complete.
    const bool ok = copy && sqlite3_backup_step(copy, -1) == SQLITE_DONE;
    sqlite3_backup_finish(copy);
    sqlite3_close(from);
    if (!ok)
        return false;
    // When the indexes had to change, the cache is rewritten so the next load needs no rebuild.
    if (alignIndexes(db, wanted))
        storeSqlite(db, file, data);
    return true;
}

// PostgreSQL: the history is kept as a database of its own and copied file
// by file as the template of the benchmark's database, faster than a dump
// and its restore, which rebuilds every index.
QSqlDatabase pgConnection(const QString &name, const QString &database)
{
    // A named connection is reused when it exists, closed, and pointed at the VELMORA_TEST_PG URL;
    // a non-empty database replaces the URL's path, an empty one keeps it.
    QSqlDatabase c = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    c.close();
    QUrl url(qEnvironmentVariable("VELMORA_TEST_PG"));
    if (!database.isEmpty())
        url.setPath(u'/' + database);
    data::setConnectionTarget(c, url.toString(), false);
    if (!c.open())
        qFatal("cannot reach the PostgreSQL server: %s", qPrintable(c.lastError().text()));
    return c;
}

void pgAdmin(const QString &sql)
{
    // Runs on its own admin connection to the URL's database, apart from the two databases a copy
    // touches.
    QSqlQuery q(pgConnection(QStringLiteral("bench-admin"), {}));
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

QString currentDatabase(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("select current_database()"));
    // Empty when the query yields no row.
    return q.next() ? q.value(0).toString() : QString();
}

// Copies a database while db, which is one end of the copy, is closed.
void copyPgDatabase(QSqlDatabase db, const QString &from, const QString &to)
{
    // The version is read while db is still open, and the query is dropped before closing it,
    // since CREATE DATABASE ... TEMPLATE needs the source to have no sessions.
    QSqlQuery v(db);
    v.exec(QStringLiteral("show server_version_num"));
    // Servers whose server_version_num is at least 150000 get the STRATEGY FILE_COPY clause.
    const bool fileCopy = v.next() && v.value(0).toInt() >= 150000;
    v = QSqlQuery();
    db.close();
    // WITH (FORCE) ends any sessions still on the target before dropping it.
    pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(to));
    pgAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3")
                .arg(to, from, fileCopy ? QStringLiteral(" STRATEGY FILE_COPY") : QString()));
    if (!db.open())
        qFatal("cannot reopen the benchmark database: %s", qPrintable(db.lastError().text()));
    // The reopened connection is tuned again, as the settings of its earlier session are gone.
    data::tuneConnection(db);
}

QString keptPgName(const QString &key)
{
    // Hashing the key gives a fixed 30-character lower-case name whatever the key's length.
    return QStringLiteral("velmora_bench_")
        + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

bool loadPg(QSqlDatabase db, const QString &kept, const QString &ini, BillData &data)
{
    // Needs the ini, then the kept database, then a full count before copying anything.
    if (!readIni(ini, data))
        return false;
    {
        QSqlQuery q(pgConnection(QStringLiteral("bench-admin"), {}));
        q.prepare(QStringLiteral("select 1 from pg_database where datname = ?"));
        q.addBindValue(kept);
        if (!q.exec() || !q.next())
            return false;
    }
    {
        // Only a complete copy: a run broken off while storing leaves less.
        QSqlQuery q(pgConnection(QStringLiteral("bench-kept"), kept));
        // The kept tables must hold exactly the line and bill counts the ini records.
        q.exec(QStringLiteral("select (select count(*) from depotD), (select count(*) from depotM)"));
        const bool complete = q.next() && q.value(0).toInt() == data.lines && q.value(1).toInt() == data.bills;
        // The query is released and the kept connection closed, so the kept database has no
        // session when used as a template.
        q = QSqlQuery();
        QSqlDatabase::database(QStringLiteral("bench-kept"), false).close();
        if (!complete)
            return false;
    }
    copyPgDatabase(db, kept, currentDatabase(db));
    return true;
}

void storePg(QSqlDatabase db, const QString &kept, const QString &ini, const BillData &data)
{
    // The ini goes first and is rewritten only after the copy, so an interrupted store leaves no
    // ini and loadPg treats it as a miss.
    QFile::remove(ini);
    copyPgDatabase(db, currentDatabase(db), kept);
    writeIni(ini, data);
}

} // namespace

BillDataSpec benchSpec(int argc, char **argv)
{
    BillDataSpec spec;
    // The first argument wins over VELMORA_BENCH_LINES; non-numeric text makes toInt give 0.
    const QString lines = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("VELMORA_BENCH_LINES");
    if (!lines.isEmpty())
        spec.lines = lines.toInt();
    // Five million lines or more switch to ten years, 10000 materials and 2000 products.
    if (spec.lines >= 5000000) {
        spec.years = 10;
        spec.materials = 10000;
        spec.products = 2000;
    }
    return spec;
}

BillData generateBillData(QSqlDatabase db, const BillDataSpec &spec)
{
    QElapsedTimer t;
    t.start();
    const std::clock_t processStart = std::clock();
    const bool sqlite = data::engineOf(db) == data::Engine::SQLite;
    const QString dir = cacheDir();
    // The key is empty when there is no cache directory or spec.cached is false; then the history
    // is always generated and never stored.
    const QString key = dir.isEmpty() || !spec.cached ? QString() : historyKey(db, spec);
    const QString file = QDir(dir).filePath(key + QStringLiteral(".db"));
    const QString kept = keptPgName(key);
    const QString pgIni = QDir(dir).filePath(QStringLiteral("pg-%1.ini").arg(kept));
    BillData data;
    // Loading from cache sets fromCache and leaves the generation timings at their defaults.
    if (!key.isEmpty() && (sqlite ? loadSqlite(db, file, data) : loadPg(db, kept, pgIni, data))) {
        data.timings.fromCache = true;
    } else {
        data = Generator(db, spec).run();
        if (!key.isEmpty()) {
            if (sqlite)
                storeSqlite(db, file, data);
            else
                storePg(db, kept, pgIni, data);
        }
    }
    data.timings.totalMillis = t.nsecsElapsed() / 1e6;
    // std::clock gives the processor time of this process, reported beside the wall time in
    // totalMillis.
    data.timings.processMillis = 1000.0 * double(std::clock() - processStart) / CLOCKS_PER_SEC;
    return data;
}

bool hasStockJournal(QSqlDatabase db)
{
    QSqlQuery q(db);
    // The journal is detected by its stockUpkeep table; to_regclass gives null when the table does
    // not exist.
    q.exec(data::engineOf(db) == data::Engine::SQLite
               ? QStringLiteral("select 1 from sqlite_master where name = 'stockUpkeep'")
               : QStringLiteral("select 1 where to_regclass('stockupkeep') is not null"));
    return q.next();
}

double median(QList<double> values)
{
    // Empty input gives 0; for even counts the upper middle value is taken, e.g. {1, 2, 3, 4}
    // gives 3. The list is taken by value, so sorting leaves the caller's list alone.
    if (values.isEmpty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double medianMillis(int runs, const std::function<void()> &call)
{
    // The first call warms caches and is not timed.
    call();
    QList<double> times;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        call();
        times << t.nsecsElapsed() / 1e6;
    }
    return median(times);
}

double readJoinMillis(QSqlDatabase db, int runs, int *rows)
{
    // Times a full read of every line joined to its header; rows, when given, receives the row
    // count of the last run.
    return medianMillis(runs, [&] {
        data::RowSet read;
        data::readRows(db,
                       QStringLiteral("select m.F_Flag, m.F_MakeDate, d.F_GoodCode, d.F_Amount, d.F_TotalPrice "
                                      "from depotD d join depotM m on d.F_Code = m.F_Code"),
                       {}, read);
        if (rows)
            *rows = read.rowCount();
    });
}

} // namespace velmora::bench
