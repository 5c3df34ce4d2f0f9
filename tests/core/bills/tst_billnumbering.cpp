// Two programs saving receipts of one kind at the same time: every save
// is stored under a number of its own, none is refused, none is lost.
#include "TestDb.h"
#include "bills/Bills.h"
#include "data/Connection.h"
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>
#include <cstdio>

using namespace velmora;
using namespace velmora::bills;

namespace {

const char *const kWorkerArg = "--save-loop";
constexpr int kSeconds = 5;
// Two workers together stay below the 999 numbers of one kind and day.
constexpr int kMaxSavesEach = 450;

// The worker: saves receipts for the given time, one line each marked with
// the worker's tag, and prints "saved refused".
int saveLoop(const QString &dataSource, const QString &tag, int seconds)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(
        data::driverFor(data::isPostgresAddress(dataSource) ? data::Engine::PostgreSQL : data::Engine::SQLite),
        QStringLiteral("worker"));
    data::setConnectionTarget(db, dataSource, true);
    if (!data::isPostgresAddress(dataSource))
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    if (!db.open())
        return 2;
    data::DataModule dm(db);
    dm.login.sOperName = tag;
    int saved = 0;
    int refused = 0;
    QStringList messages;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000 && saved + refused < kMaxSavesEach) {
        BillDraft d;
        d.flag = kMaterialReceipt;
        d.code = NextSerialCode(dm, kMaterialReceipt);
        d.makeDate = QDate::currentDate();
        d.dateText = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        BillLine l;
        l.goodCode = QStringLiteral("M1");
        l.amount = 1;
        l.mem = tag;
        d.lines = {l};
        const BillResult r = saveBill(dm, d);
        if (r.ok)
            ++saved;
        else {
            ++refused;
            messages << r.message;
        }
    }
    std::printf("%d %d\n", saved, refused);
    for (const QString &m : messages.mid(0, 3))
        std::fprintf(stderr, "%s\n", qPrintable(m));
    return 0;
}

} // namespace

class TestBillNumbering : public QObject
{
    Q_OBJECT

private slots:
    void twoProgramsSavingAtOnce()
    {
        test::TestDb db;
        QList<QProcess *> workers;
        for (const QString &tag : {QStringLiteral("A"), QStringLiteral("B")}) {
            auto *p = new QProcess(this);
            p->setProgram(QCoreApplication::applicationFilePath());
            p->setArguments({QString::fromLatin1(kWorkerArg), db.dataSource(), tag, QString::number(kSeconds)});
            p->start();
            workers << p;
        }
        int saved = 0;
        for (QProcess *p : workers) {
            QVERIFY(p->waitForFinished((kSeconds + 60) * 1000));
            QCOMPARE(p->exitCode(), 0);
            const QStringList counts = QString::fromLatin1(p->readAllStandardOutput()).split(u' ');
            QCOMPARE(counts.size(), 2);
            qInfo() << "worker saved" << counts[0].toInt() << "refused" << counts[1].trimmed().toInt()
                    << p->readAllStandardError().left(400);
            QCOMPARE(counts[1].trimmed().toInt(), 0);
            QVERIFY(counts[0].toInt() > 0);
            saved += counts[0].toInt();
        }
        data::DataModule &dm = db.dm();
        QCOMPARE(dm.QueryInteger("select count(*) from depotM"), saved);
        QCOMPARE(dm.QueryInteger("select count(distinct F_Code) from depotM"), saved);
        // Every bill kept its own line: one line per number, each header's.
        QCOMPARE(dm.QueryInteger("select count(*) from depotD d join depotM m on m.F_Code = d.F_Code"), saved);
        QCOMPARE(dm.QueryInteger("select count(*) from depotM m where m.F_amount <> 1"), 0);
        // Both workers' bills are there, and numbers run 001.. without gaps.
        QVERIFY(dm.QueryInteger("select count(*) from depotD where F_Mem = 'A'") > 0);
        QVERIFY(dm.QueryInteger("select count(*) from depotD where F_Mem = 'B'") > 0);
        const QString last = dm.QueryText("select max(F_Code) from depotM");
        QCOMPARE(last.right(3).toInt(), saved);
    }
};

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], kWorkerArg) == 0) {
        QCoreApplication app(argc, argv);
        return saveLoop(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    }
    QCoreApplication app(argc, argv);
    TestBillNumbering t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_billnumbering.moc"
