#include "Startup.h"
#include "DialogSeam.h"
#include "Library.h"
#include "uFrmMain.h"
#include "uFrmSplash.h"
#include "access/uFrmOperLogin.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/IniFile.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDatabase>
#include <QThread>
#include <memory>

namespace velmora::ui {

namespace {
const QString kConnection = QStringLiteral("velmora");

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

// Opens the database named in Config.ini; when that fails, lets the user
// pick a file and tries again. Null when the user gives up.
std::unique_ptr<data::DataModule> openDataModule(const QString &programDir, std::unique_ptr<TfrmSplash> &splash)
{
    auto config = std::make_shared<data::IniFile>(QDir(programDir).filePath(QStringLiteral("Config.ini")));
    for (;;) {
        const QString ds = data::resolveDataSource(
            config->readString(QStringLiteral("config"), QStringLiteral("ds")), programDir);
        splash->setStatus(QStringLiteral("正在连接数据库 ....."));
        QSqlDatabase db = data::openDatabase(ds, kConnection);
        if (db.isValid() && db.isOpen()) {
            splash->setStatus(QStringLiteral("连接成功，正在登录 ..."));
            return std::make_unique<data::DataModule>(db, config);
        }
        splash.reset();
        const QString file = QFileDialog::getOpenFileName(nullptr, QString(), programDir);
        if (file.isEmpty())
            return nullptr;
        config->writeString(QStringLiteral("config"), QStringLiteral("ds"), QFileInfo(file).absoluteFilePath());
        splash = std::make_unique<TfrmSplash>();
        splash->show();
        QApplication::processEvents();
    }
}
} // namespace

int runProgram(QApplication &app)
{
    QElapsedTimer started;
    started.start();
    app.setApplicationName(QStringLiteral("VelmoraGL"));
    app.setApplicationDisplayName(QString());
    chooseFont(app);
    installLibraryMessages();

    auto splash = std::make_unique<TfrmSplash>();
    splash->show();
    QApplication::processEvents();
    app.setApplicationDisplayName(QStringLiteral("Quindar生产管理软件(企业版)"));

    std::unique_ptr<data::DataModule> dm = openDataModule(app.applicationDirPath(), splash);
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
        qInfo("start-up to login dialog: %lld ms", static_cast<long long>(started.elapsed()));
    if (execDialog(&login) != QDialog::Accepted)
        return 0;
    main.SetLimits();
    main.show();
    main.promptForPassword();
    return app.exec();
}

} // namespace velmora::ui
