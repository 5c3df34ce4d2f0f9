// Two workstations, each a process of its own, save, edit and delete bills
// of the same few items for five seconds at once. Afterwards the balances
// equal a recompute from the bills: both sides' movements landed, and a
// save that failed (a lock or a deadlock the engine broke) left nothing.
#include "StockTesting.h"
#include "TestDb.h"
#include <QtTest>

using namespace velmora;
using namespace velmora::test::stockprobe;

class TstStockConcurrency : public QObject
{
    Q_OBJECT
private slots:
    void twoSavingProcessesBothLandInTheBalances();
};

void TstStockConcurrency::twoSavingProcessesBothLandInTheBalances()
{
    const quint32 seed = chosenSeed();
    test::TestDb db;
    QVERIFY(addCatalogue(db.dm()));
    QProcess first, second;
    startSavingChild(first, db.dataSource(), seed, 5);
    startSavingChild(second, db.dataSource(), seed + 1, 5);
    for (QProcess *child : {&first, &second}) {
        QVERIFY(child->waitForFinished(120000));
        const QString said = QString::fromUtf8(child->readAllStandardOutput());
        qInfo().noquote() << said.trimmed();
        QCOMPARE(child->exitCode(), 0);
        // Each side saved bills, whatever the other held.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("saved (\\d+)")).match(said);
        QVERIFY2(m.hasMatch() && m.captured(1).toInt() > 0,
                 qPrintable(said + QString::fromUtf8(child->readAllStandardError())));
    }
    const QString where = QStringLiteral("seed %1 (VELMORA_STOCK_SEED=%1 replays it): ").arg(seed);
    const velmora::stock::StockCheck check = velmora::stock::checkStock(db.connection());
    QVERIFY2(check.clean(), qPrintable(where + describe(check)));
    const QStringList half = halfBills(db.connection());
    QVERIFY2(half.isEmpty(), qPrintable(where + half.join(QStringLiteral("; "))));
}

int main(int argc, char **argv) { return runTestOrChild<TstStockConcurrency>(argc, argv); }

#include "tst_stockconcurrency.moc"
