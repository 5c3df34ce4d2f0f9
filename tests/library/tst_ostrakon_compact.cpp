// Database compaction through the exported CompactDatabase. Fixtures talk to
// the same SQLite the library's driver uses, so locks between the two
// connections behave as between two connections of one program.
#include "../../library/include/Ostrakon.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>
#include <sqlite3.h>

namespace {

// Each member has the type of the sqlite3 function it stands for. All stay null until initTestCase
// binds them from the loaded library.
struct SqliteApi
{
    decltype(&sqlite3_open) open = nullptr;
    decltype(&sqlite3_close) close = nullptr;
    decltype(&sqlite3_exec) exec = nullptr;
    decltype(&sqlite3_errmsg) errmsg = nullptr;
    decltype(&sqlite3_prepare_v2) prepare = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_column_int64) columnInt64 = nullptr;
    decltype(&sqlite3_column_text) columnText = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
};

// Shared by every Connection; it must be bound before the first Connection is made.
SqliteApi api;

// One connection of the fixture; stays open until destroyed.
class Connection
{
public:
    explicit Connection(const QString &path)
    {
        // The path goes through QFile::encodeName, so names like the one with 数据 reach SQLite as
        // file-system bytes. A failed open aborts the whole run.
        if (api.open(QFile::encodeName(path).constData(), &m_db) != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
    }
    ~Connection() { api.close(m_db); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // May run several statements. On failure it prints SQLite's message and returns false.
    bool exec(const char *sql)
    {
        char *error = nullptr;
        const int rc = api.exec(m_db, sql, nullptr, nullptr, &error);
        if (rc != SQLITE_OK)
            qWarning("%s: %s", sql, error ? error : "");
        return rc == SQLITE_OK;
    }
    // Returns the first column of the first row as bytes. On an error, or when there is no row, it
    // prints a warning and returns an empty array.
    QByteArray text(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        QByteArray value;
        if (api.prepare(m_db, sql, -1, &statement, nullptr) == SQLITE_OK && api.step(statement) == SQLITE_ROW)
            value = reinterpret_cast<const char *>(api.columnText(statement, 0));
        else
            qWarning("%s: %s", sql, api.errmsg(m_db));
        // Called on both paths; sqlite3_finalize accepts a null statement.
        api.finalize(statement);
        return value;
    }
    // An empty or non-numeric text parses as 0.
    qint64 number(const char *sql) { return text(sql).toLongLong(); }

private:
    sqlite3 *m_db = nullptr;
};

// An unreadable or missing file gives an empty array.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Looks in the system temp directory for ~CP* entries, hidden ones included. Tests compare this
// list with the one taken in init.
QStringList compactionLeftovers()
{
    return QDir::temp().entryList({QStringLiteral("~CP*")}, QDir::Files | QDir::Hidden);
}

// 2000 rows of 512 bytes, of which ids 1..1900 are then deleted.
void fillAndThin(Connection &db)
{
    QVERIFY(db.exec("CREATE TABLE t_goods (F_ID INTEGER PRIMARY KEY, F_Name TEXT, F_Blob BLOB)"));
    QVERIFY(db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                    "INSERT INTO t_goods (F_ID, F_Name, F_Blob) SELECT i, 'item ' || i, randomblob(512) FROM n"));
    // Leaves ids 1901–2000, 100 rows. The pages of the deleted rows stay inside the file, which
    // gives compaction something to reclaim.
    QVERIFY(db.exec("DELETE FROM t_goods WHERE F_ID <= 1900"));
}

} // namespace

class TstOstrakonCompact : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void shrinksAndKeepsData_data();
    void shrinksAndKeepsData();
    void keepsLogContent();
    void refusesWhatIsNoDatabase_data();
    void refusesWhatIsNoDatabase();
    void refusesFileHeldOpen_data();
    void refusesFileHeldOpen();

private:
    void *m_library = nullptr;
    void *m_sqlite = nullptr;
    decltype(&CompactDatabase) m_compact = nullptr;
    QTemporaryDir m_dir;
    QStringList m_leftoversBefore;
};

void TstOstrakonCompact::initTestCase()
{
    // OSTRAKON_PATH comes from the build.
    m_library = dlopen(OSTRAKON_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(m_library, dlerror());
    // A missing symbol leaves m_compact null, which fails here.
    m_compact = reinterpret_cast<decltype(&CompactDatabase)>(dlsym(m_library, "CompactDatabase"));
    QVERIFY(m_compact);

    // Loaded by its so-name, the same library name the header says the driver uses.
    m_sqlite = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(m_sqlite, dlerror());
    // The generic lambda casts dlsym's result to the member's own pointer type. A missing symbol
    // aborts the run.
    const auto bind = [this](auto &fn, const char *name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(m_sqlite, name));
        if (!fn)
            qFatal("%s missing", name);
    };
    bind(api.open, "sqlite3_open");
    bind(api.close, "sqlite3_close");
    bind(api.exec, "sqlite3_exec");
    bind(api.errmsg, "sqlite3_errmsg");
    bind(api.prepare, "sqlite3_prepare_v2");
    bind(api.step, "sqlite3_step");
    bind(api.columnInt64, "sqlite3_column_int64");
    bind(api.columnText, "sqlite3_column_text");
    bind(api.finalize, "sqlite3_finalize");
    QVERIFY(m_dir.isValid());
}

void TstOstrakonCompact::cleanupTestCase()
{
    // Each handle is closed only if it was opened.
    if (m_library)
        dlclose(m_library);
    if (m_sqlite)
        dlclose(m_sqlite);
}

void TstOstrakonCompact::init()
{
    // Taken before every test, so leftovers from outside this test are not counted against it.
    m_leftoversBefore = compactionLeftovers();
}

void TstOstrakonCompact::shrinksAndKeepsData_data()
{
    QTest::addColumn<QByteArray>("journalMode");
    QTest::newRow("rollback journal") << QByteArray("DELETE");
    QTest::newRow("write-ahead log") << QByteArray("WAL");
}

void TstOstrakonCompact::shrinksAndKeepsData()
{
    QFETCH(QByteArray, journalMode);
    // The name holds a space and non-ASCII characters, so the path must survive its UTF-8
    // encoding.
    const QString path = m_dir.filePath(QStringLiteral("数据 %1.db").arg(QString::fromLatin1(journalMode)));
    {
        Connection db(path);
        QCOMPARE(db.text("PRAGMA journal_mode=" + journalMode), journalMode.toLower());
        fillAndThin(db);
    }
    // Owner read/write plus group read, checked again after compaction to show the permissions are
    // kept.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const qint64 before = QFileInfo(path).size();

    // The second argument is a string the test does not rely on; 1 means compacted.
    QCOMPARE(m_compact(path.toUtf8().constData(), "ignored"), 1);

    // About 1 MB of blobs (2000 × 512 bytes) shrinks to about 100 rows. The file must end up less
    // than a quarter of its old size.
    QVERIFY2(QFileInfo(path).size() * 4 < before, qPrintable(QString::number(QFileInfo(path).size())));
    QVERIFY(!QFileInfo::exists(path + "-wal"));
    QVERIFY(!QFileInfo::exists(path + "-shm"));
    // 0x7077 selects Qt's owner (0x7000), group (0x0070) and other (0x0007) bits. It leaves out
    // the user bits, which mirror owner.
    const auto ownerGroupOther = QFile::Permissions(0x7077);
    QCOMPARE(QFileInfo(path).permissions() & ownerGroupOther,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QCOMPARE(compactionLeftovers(), m_leftoversBefore);
    // Only one file in the directory may contain the database's name, so no journal, log or copy
    // is left beside it.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QFileInfo(path).fileName()),
             QStringList(QFileInfo(path).fileName()));

    Connection db(path);
    QCOMPARE(db.text("PRAGMA integrity_check"), QByteArray("ok"));
    QCOMPARE(db.number("SELECT COUNT(*) FROM t_goods"), 100);
    // Sums the ids 1901 to 2000: 100 × 3901 / 2 = 195050.
    QCOMPARE(db.number("SELECT SUM(F_ID) FROM t_goods"), (1901 + 2000) * 100 / 2);
    QCOMPARE(db.text("SELECT F_Name FROM t_goods WHERE F_ID = 1950"), QByteArray("item 1950"));
    // The compacted file still takes writes.
    QVERIFY(db.exec("INSERT INTO t_goods (F_Name) VALUES ('after')"));
}

void TstOstrakonCompact::keepsLogContent()
{
    // A file whose last writes are still only in its log, as a crash leaves it.
    const QString source = m_dir.filePath(QStringLiteral("source.db"));
    const QString path = m_dir.filePath(QStringLiteral("crashed.db"));
    {
        Connection db(source);
        QCOMPARE(db.text("PRAGMA journal_mode=WAL"), QByteArray("wal"));
        // With automatic checkpoints off, the log keeps what fillAndThin and the insert of 5000
        // wrote.
        QVERIFY(db.exec("PRAGMA wal_autocheckpoint=0"));
        fillAndThin(db);
        QVERIFY(db.exec("INSERT INTO t_goods (F_ID, F_Name) VALUES (5000, 'only in the log')"));
        // Both files are copied while the source is still open, so the copy's main file lacks what
        // only the log holds.
        QVERIFY(QFile::copy(source, path));
        QVERIFY(QFile::copy(source + "-wal", path + "-wal"));
    }
    QVERIFY(QFileInfo(path + "-wal").size() > 0);

    QCOMPARE(m_compact(path.toUtf8().constData(), ""), 1);

    QVERIFY(!QFileInfo::exists(path + "-wal"));
    Connection db(path);
    QCOMPARE(db.text("PRAGMA integrity_check"), QByteArray("ok"));
    // 101 rows: the 100 survivors plus row 5000, which existed only in the log.
    QCOMPARE(db.number("SELECT COUNT(*) FROM t_goods"), 101);
    QCOMPARE(db.text("SELECT F_Name FROM t_goods WHERE F_ID = 5000"), QByteArray("only in the log"));
}

void TstOstrakonCompact::refusesWhatIsNoDatabase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    // "missing" and "folder" create no file; "folder" is made as a directory in the test itself.
    QTest::newRow("missing") << QStringLiteral("missing.db") << QByteArray() << false;
    QTest::newRow("text file") << QStringLiteral("notes.db") << QByteArray("not a database\n").repeated(300) << true;
    QTest::newRow("empty file") << QStringLiteral("empty.db") << QByteArray() << true;
    // 15 bytes of text, a NUL, then 4080 bytes of 0x7f, 4096 bytes in all.
    QTest::newRow("damaged header") << QStringLiteral("damaged.db")
                                    << QByteArray("SQLite format 3").append('\0').append(QByteArray(4080, '\x7f'))
                                    << true;
    QTest::newRow("folder") << QStringLiteral("folder.db") << QByteArray() << false;
}

void TstOstrakonCompact::refusesWhatIsNoDatabase()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    const QString path = m_dir.filePath(name);
    if (name == QLatin1String("folder.db"))
        QVERIFY(QDir().mkpath(path));
    if (create) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QCOMPARE(m_compact(path.toUtf8().constData(), ""), 0);

    // A refused path is never removed; files and the folder stay where they were.
    QCOMPARE(QFileInfo::exists(path), create || name == QLatin1String("folder.db"));
    // A refused file must keep its bytes exactly.
    if (create)
        QCOMPARE(contents(path), content);
    QCOMPARE(compactionLeftovers(), m_leftoversBefore);
    // Null and empty paths are refused as well.
    QCOMPARE(m_compact(nullptr, nullptr), 0);
    QCOMPARE(m_compact("", ""), 0);
}

void TstOstrakonCompact::refusesFileHeldOpen_data()
{
    QTest::addColumn<QByteArray>("journalMode");
    QTest::newRow("write-ahead log") << QByteArray("WAL");
    QTest::newRow("rollback journal") << QByteArray("DELETE");
}

void TstOstrakonCompact::refusesFileHeldOpen()
{
    QFETCH(QByteArray, journalMode);
    const QString path = m_dir.filePath(QStringLiteral("held-%1.db").arg(QString::fromLatin1(journalMode)));
    QByteArray before;
    {
        Connection holder(path);
        QCOMPARE(holder.text("PRAGMA journal_mode=" + journalMode), journalMode.toLower());
        fillAndThin(holder);
        QCOMPARE(holder.number("SELECT COUNT(*) FROM t_goods"), 100);
        // Captured while the holder's connection is still open.
        before = contents(path);

        // Refused while another connection holds the file, in either journal mode.
        QCOMPARE(m_compact(path.toUtf8().constData(), ""), 0);

        QCOMPARE(contents(path), before);
        QCOMPARE(compactionLeftovers(), m_leftoversBefore);
        // The holder goes on working on the same file.
        QVERIFY(holder.exec("INSERT INTO t_goods (F_Name) VALUES ('still here')"));
        QCOMPARE(holder.number("SELECT COUNT(*) FROM t_goods"), 101);
    }
    // Once let go, the same file compacts.
    QCOMPARE(m_compact(path.toUtf8().constData(), ""), 1);
    Connection db(path);
    // 101 rows: the 100 survivors plus the holder's 'still here'.
    QCOMPARE(db.number("SELECT COUNT(*) FROM t_goods"), 101);
}

QTEST_GUILESS_MAIN(TstOstrakonCompact)
#include "tst_ostrakon_compact.moc"
