/*
 * Checks how openDataModule finds its database at start-up. It can come from a Config.ini setting
 * beside the program, from a default data/Velmora.db, or, for a program installed under usr/bin,
 * from the user's XDG config and data folders. Each test builds a folder tree in a QTemporaryDir
 * and passes hooks whose file pick is scripted. It then checks which folders were offered, what
 * was written back, and whether a module came back at all. The SQLite helpers reopen the file
 * under their own connection name to inspect or alter its schema, after the module has been
 * released.
 */
#include "TestDb.h"
#include "app/Startup.h"
#include "data/IniFile.h"
#include <QSqlQuery>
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
    void installedProgramKeepsItsDatabaseInTheUsersFolder();
    void installedProgramAsksForANamedFileThatHasGone();
};

namespace {
// Status texts are dropped. Each file pick appends the offered folder to asked and returns answer,
// and an empty answer acts as a cancelled pick. The list behind asked must outlive the returned
// hooks.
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
// A program installed under root/usr, whose user's XDG folders are under
// root/home; the environment is put back when it goes.
struct InstalledTree
{
    QTemporaryDir root;
    // Member initialisers run before the constructor body, so these hold the caller's values
    // before the body overrides them.
    QByteArray config = qgetenv("XDG_CONFIG_HOME"), data = qgetenv("XDG_DATA_HOME");
    InstalledTree()
    {
        QDir(root.path()).mkpath("usr/bin");
        QDir(root.path()).mkpath("usr/share/velmora/Qr");
        qputenv("XDG_CONFIG_HOME", root.filePath("home/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", root.filePath("home/data").toLocal8Bit());
    }
    ~InstalledTree()
    {
        // A value that was empty when saved is unset rather than put back as an empty variable.
        for (auto [name, value] : {std::pair{"XDG_CONFIG_HOME", config}, std::pair{"XDG_DATA_HOME", data}}) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    // The program folder is usr/bin itself, which lets a test check that start-up writes nothing
    // into it.
    QString program() const { return root.filePath("usr/bin"); }
    QString database() const { return root.filePath("home/data/velmora/data/Velmora.db"); }
};

bool hasIndex(const QString &file, const QString &index)
{
    bool found = false;
    {
        // The handle lives in an inner scope so that it is destroyed before removeDatabase, as Qt
        // requires for a named connection. Both helpers share the name "look", so they must not be
        // nested.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "look");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare("select 1 from sqlite_master where name = ?");
            q.addBindValue(index);
            found = q.exec() && q.next();
        }
    }
    QSqlDatabase::removeDatabase("look");
    return found;
}

bool dropIndex(const QString &file, const QString &index)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "look");
        db.setDatabaseName(file);
        // The index name is pasted into the statement because DDL takes no bound parameters.
        ok = db.open() && QSqlQuery(db).exec("drop index " + index);
    }
    QSqlDatabase::removeDatabase("look");
    return ok;
}
} // namespace

void TstStartup::blankSettingOpensDefaultFile()
{
    test::TestDb db;
    QTemporaryDir program;
    QDir(program.path()).mkpath("data");
    // The test's own connection is closed, so the copy is taken from a file that no connection
    // holds open.
    QSqlDatabase::database(db.connection().connectionName()).close();
    QVERIFY(QFile::copy(db.dataSource(), program.filePath("data/Velmora.db")));
    // A setting of only spaces counts as blank, so the default file under data is opened without
    // any pick.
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
    // Written as Config/DS and read back below as config/ds, so the check relies on the setting
    // being found whatever the letter case.
    data::IniFile(program.filePath("Config.ini")).writeString("Config", "DS", program.filePath("gone.db"));
    QStringList asked;
    auto dm = openDataModule(program.path(), hooks(&asked, db.dataSource()));
    QVERIFY(dm);
    QCOMPARE(asked, QStringList{program.path()});
    QCOMPARE(data::IniFile(program.filePath("Config.ini")).readString("config", "ds"),
             QFileInfo(db.dataSource()).absoluteFilePath());
    // The pick takes the place of the missing file, and start-up does not create the file that was
    // named.
    QVERIFY(!QFile::exists(program.filePath("gone.db")));
}

void TstStartup::cancelledPickEndsStartup()
{
    QTemporaryDir program;
    QStringList asked;
    // With neither a setting nor a default file, start-up offers one pick and returns no module
    // when it is cancelled.
    QVERIFY(!openDataModule(program.path(), hooks(&asked, {})));
    QCOMPARE(asked.size(), 1);
}

void TstStartup::installedProgramKeepsItsDatabaseInTheUsersFolder()
{
    InstalledTree tree;
    QStringList asked;
    // First start: the embedded database is made in the user's data folder.
    auto dm = openDataModule(tree.program(), hooks(&asked, {}));
    QVERIFY(dm);
    QVERIFY(asked.isEmpty());
    QCOMPARE(dm->QueryInteger("select count(*) from OperList where F_Code = ?", {"000"}), 1);
    // The module is released first, so the file can be measured and reopened by the helpers.
    dm.reset();
    QVERIFY(QFileInfo(tree.database()).size() > 0);
    QVERIFY(QDir(tree.program()).isEmpty());
    // A database of an earlier version is brought up to date at the next start.
    QVERIFY(dropIndex(tree.database(), "ix_t_client_name"));
    dm = openDataModule(tree.program(), hooks(&asked, {}));
    QVERIFY(dm);
    dm.reset();
    QVERIFY(hasIndex(tree.database(), "ix_t_client_name"));
    QVERIFY(asked.isEmpty());
}

void TstStartup::installedProgramAsksForANamedFileThatHasGone()
{
    InstalledTree tree;
    QDir().mkpath(tree.root.filePath("home/config/velmora"));
    data::IniFile(tree.root.filePath("home/config/velmora/Config.ini")).writeString("config", "ds", "gone.db");
    QStringList asked;
    QVERIFY(!openDataModule(tree.program(), hooks(&asked, {})));
    // For an installed program the pick starts in the user's data folder, not in the program
    // folder.
    QCOMPARE(asked, QStringList{tree.root.filePath("home/data/velmora")});
    QVERIFY(!QFile::exists(tree.root.filePath("home/data/velmora/gone.db")));
}

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
