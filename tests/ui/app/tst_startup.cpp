#include "TestDb.h"
#include "app/Startup.h"
#include "data/IniFile.h"
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace velmora::ui;

class TstStartup : public QObject
{
    Q_OBJECT
private slots:
    void blankSettingOpensDefaultFile();
    void missingFileAsksAndRemembersThePick();
    void cancelledPickEndsStartup();
};

namespace {
StartupHooks hooks(QStringList *asked, QString answer)
{
    StartupHooks h;
    h.status = [](const QString &) {};
    h.pickFile = [asked, answer](const QString &dir) {
        asked->append(dir);
        return answer;
    };
    return h;
}
} // namespace

void TstStartup::blankSettingOpensDefaultFile()
{
    test::TestDb db;
    QTemporaryDir program;
    QDir(program.path()).mkpath("data");
    QSqlDatabase::database(db.connection().connectionName()).close();
    QVERIFY(QFile::copy(db.dataSource(), program.filePath("data/Velmora.db")));
    data::IniFile(program.filePath("Config.ini")).writeString("config", "ds", "  ");
    QStringList asked;
    auto dm = openDataModule(program.path(), hooks(&asked, {}));
    QVERIFY(dm);
    QVERIFY(asked.isEmpty());
    QCOMPARE(dm->QueryInteger("select count(*) from OperList where F_Code = ?", {"000"}), 1);
}

void TstStartup::missingFileAsksAndRemembersThePick()
{
    test::TestDb db;
    QTemporaryDir program;
    data::IniFile(program.filePath("Config.ini")).writeString("Config", "DS", program.filePath("gone.db"));
    QStringList asked;
    auto dm = openDataModule(program.path(), hooks(&asked, db.dataSource()));
    QVERIFY(dm);
    QCOMPARE(asked, QStringList{program.path()});
    QCOMPARE(data::IniFile(program.filePath("Config.ini")).readString("config", "ds"),
             QFileInfo(db.dataSource()).absoluteFilePath());
    QVERIFY(!QFile::exists(program.filePath("gone.db")));
}

void TstStartup::cancelledPickEndsStartup()
{
    QTemporaryDir program;
    QStringList asked;
    QVERIFY(!openDataModule(program.path(), hooks(&asked, {})));
    QCOMPARE(asked.size(), 1);
}

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
