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
#include <QLibraryInfo>
#include <QPainter>
#include <QThread>
#include <QTranslator>
#include <QTimer>
#include <memory>

namespace velmora::ui {

namespace {
const QString kConnection = QStringLiteral("velmora");

QIcon programIcon()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1f, 0x4e, 0x79));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    QFont f = p.font();
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("V"));
    return QIcon(pm);
}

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

} // namespace

std::unique_ptr<data::DataModule> openDataModule(const QString &programDir, const StartupHooks &hooks)
{
    auto config = std::make_shared<data::IniFile>(QDir(programDir).filePath(QStringLiteral("Config.ini")));
    for (;;) {
        const QString ds = data::resolveDataSource(
            config->readString(QStringLiteral("config"), QStringLiteral("ds")), programDir);
        hooks.status(QStringLiteral("正在连接数据库 ....."));
        QSqlDatabase db = data::openDatabase(ds, kConnection);
        if (db.isValid() && db.isOpen()) {
            hooks.status(QStringLiteral("连接成功，正在登录 ..."));
            return std::make_unique<data::DataModule>(db, config);
        }
        const QString file = hooks.pickFile(programDir);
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
