#include "Startup.h"
#include "DialogSeam.h"
#include "Library.h"
#include "uFrmMain.h"
#include "uFrmSplash.h"
#include "access/uFrmOperLogin.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/DatabaseSetup.h"
#include "data/IniFile.h"
#include "data/Places.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QThread>
#include <QTranslator>
#include <QTimer>
#include <memory>

namespace velmora::ui {

namespace {
const QString kConnection = QStringLiteral("velmora");

// The same picture as the desktop menu's icon.
QIcon programIcon() { return QIcon(QStringLiteral(":/img/velmora.svg")); }

void chooseFont(QApplication &app)
{
    // A font with the Chinese glyphs, so captions never show as boxes.
    for (const QString &family : {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
                                  QStringLiteral("Noto Sans CJK SC")}) {
        if (QFontDatabase::hasFamily(family)) {
            QFont f(family);
            f.setPointSize(10);
            app.setFont(f);
            return;
        }
    }
}

// Installed, each start does what VelmoraSetup does from a build folder: the
// embedded database is created on first start and brought up to the
// delivered schema after the package was replaced by a newer one. A
// PostgreSQL server is left to its administrator, and a file named in the
// settings that has gone is asked for rather than made anew.
void setUpEmbeddedDatabase(const data::Places &places, const QString &setting, const StartupHooks &hooks)
{
    const QString ds = data::resolveDataSource(setting, places.home);
    if (!places.installed || data::isPostgresAddress(ds) || (!setting.trimmed().isEmpty() && !QFileInfo::exists(ds)))
        return;
    hooks.status(QStringLiteral("正在连接数据库 ....."));
    const data::SetupResult r = data::setUpDatabase(ds);
    if (!r.ok)
        qWarning("%s", qPrintable(r.error));
}
} // namespace

std::unique_ptr<data::DataModule> openDataModule(const QString &programDir, const StartupHooks &hooks)
{
    const data::Places places = data::placesFor(programDir);
    auto config = std::make_shared<data::IniFile>(places.configFile);
    setUpEmbeddedDatabase(places, config->readString(QStringLiteral("config"), QStringLiteral("ds")), hooks);
    for (;;) {
        const QString ds = data::resolveDataSource(
            config->readString(QStringLiteral("config"), QStringLiteral("ds")), places.home);
        hooks.status(QStringLiteral("正在连接数据库 ....."));
        QSqlDatabase db = data::openDatabase(ds, kConnection);
        if (db.isValid() && db.isOpen()) {
            hooks.status(QStringLiteral("连接成功，正在登录 ..."));
            return std::make_unique<data::DataModule>(db, config);
        }
        const QString file = hooks.pickFile(places.home);
        if (file.isEmpty())
            return nullptr;
        config->writeString(QStringLiteral("config"), QStringLiteral("ds"), QFileInfo(file).absoluteFilePath());
    }
}

bool setProgramLanguage(QApplication &app)
{
    // Before any widget exists: widgets take their locale when they are made.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto *translator = new QTranslator(&app);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}

void setApplicationIdentity(QApplication &app)
{
    app.setApplicationName(QStringLiteral("VelmoraGL"));
    // Set, and empty: an unset one would be the application name.
    app.setApplicationDisplayName(QString());
    app.setWindowIcon(programIcon());
}

int runProgram(QApplication &app)
{
    QElapsedTimer started;
    started.start();
    setProgramLanguage(app);
    setApplicationIdentity(app);
    chooseFont(app);
    installLibraryMessages();

    auto splash = std::make_unique<TfrmSplash>();
    splash->show();
    QApplication::processEvents();

    StartupHooks hooks;
    hooks.status = [&splash](const QString &text) {
        if (!splash) {
            splash = std::make_unique<TfrmSplash>();
            splash->show();
        }
        splash->setStatus(text);
        QApplication::processEvents();
    };
    hooks.pickFile = [&splash](const QString &dir) {
        splash.reset();
        return QFileDialog::getOpenFileName(nullptr, QString(), dir);
    };
    // Installed, the first start makes the user's folders and settings.
    data::programPlaces();
    std::unique_ptr<data::DataModule> dm = openDataModule(app.applicationDirPath(), hooks);
    if (!dm)
        return 0;
    data::setDmData(dm.get());
    splash->setStatus(QStringLiteral("连接成功，正在登录 ....."));

    TFrmMain main;
    splash->setStatus(QStringLiteral("连接成功，正在登录 ..."));
    QThread::msleep(20);
    splash->setStatus(QStringLiteral("连接成功，正在登录 ....."));
    splash.reset();

    TfrmOperLogin login(TfrmOperLogin::FirstLogin);
    if (qEnvironmentVariableIsSet("VELMORA_STARTUP_TIMING"))
        QTimer::singleShot(0, &login, [&started] {
            qInfo("start-up to login dialog shown: %lld ms", static_cast<long long>(started.elapsed()));
        });
    if (execDialog(&login) != QDialog::Accepted)
        return 0;
    main.SetLimits();
    main.show();
    main.promptForPassword();
    return app.exec();
}

} // namespace velmora::ui
