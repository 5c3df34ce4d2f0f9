// A workstation saving bills in a loop is killed (SIGKILL) at random
// moments; every time, check-stock must find the stored journal and
// balances equal to the bills, no bill may have landed half, and the
// database must pass its engine's integrity check (on PostgreSQL: take the
// next workstation). VELMORA_STOCK_SEED replays the moments.
#include "CommandLine.h"
#include "StockTesting.h"
#include "TestDb.h"
#include <QSqlError>
#include <QThread>
#include <QtTest>

using namespace velmora;
using namespace velmora::test::stockprobe;

class TstStockCrash : public QObject
{
    Q_OBJECT
private slots:
    void killedWhileSavingLeavesJournalEqualToBills();
};

void TstStockCrash::killedWhileSavingLeavesJournalEqualToBills()
{
    constexpr int kRounds = 24;
    const quint32 seed = chosenSeed();
    QRandomGenerator rng(seed);
    test::TestDb db;
    QVERIFY(addCatalogue(db.dm()));
    for (int round = 1; round <= kRounds; ++round) {
        const QString where = QStringLiteral("seed %1 (VELMORA_STOCK_SEED=%1 replays it), round %2: ").arg(seed).arg(round);
        QProcess child;
        startSavingChild(child, db.dataSource(), rng.generate(), 0);
        QVERIFY2(child.waitForReadyRead(30000),
                 qPrintable(where + QStringLiteral("child not ready: ") + QString::fromUtf8(child.readAllStandardError())));
        QThread::msleep(rng.bounded(10, 400));
        QVERIFY2(child.state() == QProcess::Running,
                 qPrintable(where + QStringLiteral("child ended: ") + QString::fromUtf8(child.readAllStandardError())));
        child.kill();
        QVERIFY(child.waitForFinished(30000));

        if (db.engine() == data::Engine::SQLite) {
            QSqlQuery integrity(db.connection());
            QVERIFY(integrity.exec(QStringLiteral("PRAGMA integrity_check")) && integrity.next());
            QCOMPARE(integrity.value(0).toString(), QStringLiteral("ok"));
        } else {
            // The server is still there for a workstation that comes next.
            QSqlDatabase next = db.openSecond(QStringLiteral("next%1").arg(round));
            QVERIFY2(next.isOpen(), qPrintable(where + next.lastError().text()));
            QSqlQuery q(next);
            QVERIFY(q.exec(QStringLiteral("select count(*) from depotM")) && q.next());
            next.close();
        }
        QString said;
        QTextStream out(&said);
        const int status = cli::runCommandLine(
            {QStringLiteral("check-stock"), QStringLiteral("--database"), db.dataSource()}, db.scratchDir(), out, out);
        out.flush();
        QVERIFY2(status == 0, qPrintable(where + said));
        const QStringList half = halfBills(db.connection());
        QVERIFY2(half.isEmpty(), qPrintable(where + half.join(QStringLiteral("; "))));
    }
    // The rounds saved something to be killed in the middle of.
    QVERIFY(db.dm().QueryInteger(QStringLiteral("select count(*) from depotD")) > 0);
}

int main(int argc, char **argv) { return runTestOrChild<TstStockCrash>(argc, argv); }

#include "tst_stockcrash.moc"
