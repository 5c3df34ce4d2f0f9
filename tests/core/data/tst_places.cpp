/*
 * Tests placesFor and resolveDataSource against folder layouts built in a temporary directory.
 * init points the XDG config and data homes into that directory. Each case makes some folders,
 * looks up the places for a program folder and checks the config file, data source, template and
 * sample paths. cleanup restores the environment and empties the directory for the next case. The
 * rows show that a share/velmora folder with its Qr templates makes an installation, while one
 * without them does not.
 */
#include "data/Connection.h"
#include "data/Places.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora::data;

// Where the program's files are, run from a build folder and installed.
class TstPlaces : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layouts_data();
    void layouts();
    void savedTemplateHidesTheDeliveredOne();

private:
    // One directory for the whole test object; cleanup empties and recreates it rather than making
    // a new one per case.
    QTemporaryDir m_root;
    // The XDG values from before each case. An empty saved value is restored by unsetting the
    // variable.
    QByteArray m_config, m_data;
    // Cleaned paths, so the comparisons ignore doubled or trailing separators.
    QString path(const QString &relative) const { return QDir::cleanPath(m_root.filePath(relative)); }
};

void TstPlaces::init()
{
    m_config = qgetenv("XDG_CONFIG_HOME");
    m_data = qgetenv("XDG_DATA_HOME");
    // The installed row expects the per-user files under home/config and home/data inside the
    // root.
    qputenv("XDG_CONFIG_HOME", path("home/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", path("home/data").toLocal8Bit());
}

void TstPlaces::cleanup()
{
    for (auto [name, value] : {std::pair{"XDG_CONFIG_HOME", m_config}, std::pair{"XDG_DATA_HOME", m_data}}) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QDir(m_root.path()).removeRecursively();
    QDir().mkpath(m_root.path());
}

void TstPlaces::layouts_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("folders");  // made before the look-up
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("configFile");
    QTest::addColumn<QString>("database");     // an empty ds
    QTest::addColumn<QString>("relative");     // ds "other.db"
    QTest::addColumn<QString>("delivered");
    QTest::addColumn<QString>("samples");

    // A build folder keeps everything beside the binary.
    QTest::newRow("build folder") << "build/bin" << QStringList{"build/bin/Qr"} << false
                                  << "build/bin/Config.ini" << "build/bin/data/Velmora.db" << "build/bin/other.db"
                                  << "build/bin/Qr" << "build/bin";
    // Installed: config and data go under the XDG homes in a velmora folder, while delivered
    // templates and samples come from usr/share/velmora.
    QTest::newRow("installed") << "usr/bin" << QStringList{"usr/bin", "usr/share/velmora/Qr"} << true
                               << "home/config/velmora/Config.ini" << "home/data/velmora/data/Velmora.db"
                               << "home/data/velmora/other.db" << "usr/share/velmora/Qr" << "usr/share/velmora/samples";
    // A share folder of another program beside the build's bin/ is no installation.
    QTest::newRow("share without templates") << "build/bin" << QStringList{"build/share/velmora"} << false
                                             << "build/bin/Config.ini" << "build/bin/data/Velmora.db"
                                             << "build/bin/other.db" << "build/bin/Qr" << "build/bin";
}

void TstPlaces::layouts()
{
    QFETCH(QString, program);
    QFETCH(QStringList, folders);
    for (const QString &f : folders)
        QVERIFY(QDir().mkpath(path(f)));
    const Places p = placesFor(path(program));
    QTEST(p.installed, "installed");
    QFETCH(QString, configFile);
    QCOMPARE(QDir::cleanPath(p.configFile), path(configFile));
    QFETCH(QString, database);
    // A blank data source resolves to data/Velmora.db under home; a relative one is joined to
    // home.
    QCOMPARE(QDir::cleanPath(resolveDataSource(QStringLiteral("  "), p.home)), path(database));
    QFETCH(QString, relative);
    QCOMPARE(QDir::cleanPath(resolveDataSource(QStringLiteral("other.db"), p.home)), path(relative));
    QFETCH(QString, delivered);
    QCOMPARE(QDir::cleanPath(p.deliveredTemplates), path(delivered));
    QFETCH(QString, samples);
    QCOMPARE(QDir::cleanPath(p.samples), path(samples));
    // Whatever the layout, the templates the user saves go where the user may write.
    QCOMPARE(p.templates == p.deliveredTemplates, !p.installed);
    QVERIFY(!p.installed || p.templates.startsWith(path("home/data/velmora")));
}

// templateFile prefers a template the user saved over the delivered one of the same name, and
// falls back to the delivered file otherwise. The files are left empty, since only the returned
// paths are compared.
void TstPlaces::savedTemplateHidesTheDeliveredOne()
{
    QVERIFY(QDir().mkpath(path("usr/share/velmora/Qr")));
    QVERIFY(QDir().mkpath(path("usr/bin")));
    const Places p = placesFor(path("usr/bin"));
    QVERIFY(p.installed);
    for (const QString &name : {QStringLiteral("frGoodGl"), QStringLiteral("frcltMan")}) {
        QFile f(p.deliveredTemplates + u'/' + name + QStringLiteral(".json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir().mkpath(p.templates));
    QFile saved(p.templates + QStringLiteral("/frGoodGl.json"));
    QVERIFY(saved.open(QIODevice::WriteOnly));
    QCOMPARE(p.templateFile(QStringLiteral("frGoodGl")), p.templates + QStringLiteral("/frGoodGl.json"));
    QCOMPARE(p.templateFile(QStringLiteral("frcltMan")), p.deliveredTemplates + QStringLiteral("/frcltMan.json"));
}

QTEST_GUILESS_MAIN(TstPlaces)
#include "tst_places.moc"
