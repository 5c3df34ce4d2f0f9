#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

namespace velmora::bench {

// How a generation keeps the stock journal, where the database has one.
enum class JournalUpkeep {
    Paused,     // row upkeep paused while loading, the bills booked set-based after
    RowByRow,   // every inserted row kept by the triggers as it comes
    Without,    // paused and never booked: the same load with no journal kept
};

// Shape of a generated stock history. The defaults give about a million
// bill lines over three years: every kind of bill, popular items that
// occur in many lines and rare ones that occur in few, and one busy day.
struct BillDataSpec
{
    int materials = 3000;
    int products = 600;
    int lines = 1000000;
    int years = 3;
    QDate lastDay = QDate::currentDate().addDays(-1);
    int busyDayReceipts = 500;   // raw-material receipts made out on busyDay
    quint32 seed = 20240315;
    JournalUpkeep journal = JournalUpkeep::Paused;
    bool cached = true;          // kept between runs under VELMORA_BENCH_CACHE
};

// The history the benchmarks run on: a million lines over three years, or
// the count given (argument, else VELMORA_BENCH_LINES). From five million
// lines on the history spans ten years of a larger catalogue.
BillDataSpec benchSpec(int argc = 0, char **argv = nullptr);

// Where the generation's time went, in milliseconds (zero when the history
// came from the cache).
struct GenerateTimings
{
    double loadMillis = 0;      // catalogues, headers and lines inserted
    double indexMillis = 0;     // bill indexes built over the loaded lines
    double bookMillis = 0;      // journal booked set-based after the load
    double analyseMillis = 0;   // planner statistics
    double totalMillis = 0;     // everything, the cache included
    // This process's processor time over the same (all of SQLite's work,
    // none of the PostgreSQL server's), steadier than wall time on a
    // shared machine.
    double processMillis = 0;
    bool fromCache = false;
};

struct BillData
{
    QStringList materialCodes;   // most used first
    QStringList productCodes;    // most used first
    QString popularMaterial;
    QString rareMaterial;        // in the catalogue, in a handful of lines
    QString popularProduct;
    QString rareProduct;
    QDate busyDay;               // the day with busyDayReceipts receipts
    int bills = 0;
    int lines = 0;
    GenerateTimings timings;
};

// Fills catalogues (t_goods, Product, ProductDetail), launches and bills
// (depotM, depotD) on an installed, empty database, deterministic for one
// seed. Statements use bound values and batches; the database is analysed
// at the end so the planner knows the sizes. With VELMORA_BENCH_CACHE set the
// history is kept for the next run: a SQLite file in that folder, on
// PostgreSQL a database named for the shape, copied as a template.
BillData generateBillData(QSqlDatabase db, const BillDataSpec &spec = {});

// Whether the database keeps a stock journal.
bool hasStockJournal(QSqlDatabase db);

// The middle of the values (the upper one of an even count); 0 for none.
double median(QList<double> values);

// Median wall time of runs calls, in milliseconds, after one warm-up call.
double medianMillis(int runs, const std::function<void()> &call);

// The baseline of the list and statistics benchmarks: the plain header/line
// join over every bill line, every row read into memory the way the lists
// read theirs (median of runs). rows, when given, gets the number read.
double readJoinMillis(QSqlDatabase db, int runs, int *rows = nullptr);

} // namespace velmora::bench
