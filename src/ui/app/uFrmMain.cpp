/*
 * Runs the main window. It builds the menus from the action catalogue, plus a window menu and a
 * status bar, and sends every catalogue action through runAction to either a maintenance command
 * or OpenForm. OpenForm looks windows up in the window table, reuses an open child by its class
 * property, or creates a new MDI child or modal dialog. SetLimits hides the actions and menus the
 * logged-in operator's role does not permit and tells the desktop to follow. Relogin and close
 * first close child windows, and each CloseGuard can veto that. data::dmData() must return a
 * module before the window is first shown.
 */
#include "uFrmMain.h"
#include "CommandIcons.h"
#include "DialogSeam.h"
#include "Library.h"
#include "WindowTable.h"
#include "uFrmBtnImage.h"
#include "access/uFrmModPass.h"
#include "access/uFrmOperLogin.h"
#include "access/Login.h"
#include "app/ActionCatalog.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include "maintenance/AutoBackup.h"
#include "maintenance/MaintenanceCommands.h"
#include "maintenance/uFrmDataBack.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

namespace velmora::ui {

namespace {
// Each opened window carries its class name in this property; OpenForm finds an already open child
// by it.
const char *kClassProperty = "velmoraClass";
// Holds the action number a window was opened for. closeWindowsOutside closes windows whose number
// the new role lacks; windows where it is 0 or unset, such as the desktop, are never closed that
// way.
const char *kActionProperty = "velmoraAction";
const QString kWebsite = QStringLiteral("https://velmora.example.com");
// The application's own title, for the task bar.
const QString kApplicationTitle = QStringLiteral("Quindar生产管理软件(企业版)");

// Local time to the second, in the form the status bar shows.
QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// First program of the list the desktop has.
bool startFirstOf(const QStringList &programs)
{
    // Tries the candidates in order and stops at the first one that is found on the search path
    // and also starts; returns false when none could be started.
    for (const QString &p : programs) {
        const QString path = QStandardPaths::findExecutable(p);
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return true;
    }
    return false;
}
} // namespace

TFrmMain::~TFrmMain()
{
    // Clears the shared action host only if it still points at this window, so a host set by
    // another window is left alone.
    if (actionHost() == this)
        setActionHost(nullptr);
}

TFrmMain::TFrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TFrmMain"));
    setWindowTitle(data::sAppTitle + data::sAppVersion);
    setWindowIconText(kApplicationTitle);
    m_mdi = new QMdiArea;
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setBackground(QColor(0xe7, 0xed, 0xf4));
    setCentralWidget(m_mdi);
    buildMenus();
    buildStatusBar();
    setActionHost(this);
    dispFormPos(this, 2);

    // Ticks once a second to refresh the clock label; m_clock already exists because
    // buildStatusBar ran above.
    auto *clock = new QTimer(this);
    clock->setObjectName(QStringLiteral("tmClock"));
    connect(clock, &QTimer::timeout, this, [this] { m_clock->setText(u' ' + now()); });
    clock->start(1000);
}

void TFrmMain::buildMenus()
{
    QMenu *current = nullptr;
    for (const app::ActionInfo &info : app::actionCatalog()) {
        // Menus are keyed by caption and created by the first catalogue entry that names them, so
        // the catalogue's order sets the menu bar's order. For example, action 305 creates a menu
        // with the object name menu300.
        QMenu *&menu = m_menus[info.menu];
        if (!menu) {
            menu = menuBar()->addMenu(info.menu);
            menu->setObjectName(QStringLiteral("menu%1").arg(info.number / 100 * 100));
        }
        QMenu *target = menu;
        // Import entries go into one submenu, created under the menu of the first import entry,
        // and never get a separator.
        if (info.importSubmenu) {
            if (!m_importMenu) {
                m_importMenu = menu->addMenu(QStringLiteral("Excel 导入数据"));
                m_importMenu->setObjectName(QStringLiteral("menuImport"));
            }
            target = m_importMenu;
        } else if (info.separatorBefore) {
            menu->addSeparator();
        }
        auto *action = new QAction(info.caption, this);
        action->setObjectName(QStringLiteral("Action%1").arg(info.number));
        // The icon is looked up by the action's object name, for example Action305, and the action
        // number is stored as its data.
        action->setIcon(commandIcon(action->objectName()));
        action->setData(info.number);
        connect(action, &QAction::triggered, this, [this, n = info.number] { runAction(n); });
        target->addAction(action);
        m_actions.insert(info.number, action);
        current = menu;
    }
    Q_UNUSED(current);

    // Expects the catalogue to contain a 系统管理 menu; relogin and exit are appended after its
    // catalogue actions.
    QMenu *sys = m_menus.value(QStringLiteral("系统管理"));
    sys->addSeparator();
    m_relogin = sys->addAction(QStringLiteral("重新登录"), this, [this] { relogin(); });
    m_relogin->setObjectName(QStringLiteral("actRelogin"));
    m_exit = sys->addAction(QStringLiteral("退出系统"), this, &QWidget::close);
    m_exit->setObjectName(QStringLiteral("actExit"));

    m_windowMenu = menuBar()->addMenu(QStringLiteral("窗体"));
    m_windowMenu->setObjectName(QStringLiteral("menuWindow"));
    m_windowMenu->addAction(QStringLiteral("重叠"), m_mdi, &QMdiArea::cascadeSubWindows);
    m_windowMenu->addAction(QStringLiteral("横向重排"), m_mdi, &QMdiArea::tileSubWindows);
    m_windowMenu->addAction(QStringLiteral("纵向重排"), this, &TFrmMain::tileVertically);
    m_windowMenu->addSeparator();
    m_windowMenu->addAction(QStringLiteral("切换"), m_mdi, &QMdiArea::activateNextSubWindow);
    m_windowMenu->addAction(QStringLiteral("关闭"), m_mdi, &QMdiArea::closeActiveSubWindow);
    m_windowMenu->addAction(QStringLiteral("全部关闭"), this, [this] {
        // Closes the windows newest first.
        QList<QMdiSubWindow *> list = m_mdi->subWindowList(QMdiArea::CreationOrder);
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            (*it)->close();
    });
    // The window menu is rebuilt each time it opens, so its list of windows is current.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TFrmMain::fillWindowMenu);

    QMenu *aux = menuBar()->addMenu(QStringLiteral("辅助"));
    aux->setObjectName(QStringLiteral("menuAux"));
    aux->addAction(QStringLiteral("计算器"), this, [] {
        if (!startFirstOf({QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
                           QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")}))
            showMessage(QStringLiteral("系统中没有找到计算器程序。"), MsgInfo);
    });
    aux->addAction(QStringLiteral("笔记本"), this, [] {
        if (!startFirstOf({QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kate"),
                           QStringLiteral("mousepad"), QStringLiteral("xed"), QStringLiteral("leafpad")}))
            showMessage(QStringLiteral("系统中没有找到文本编辑程序。"), MsgInfo);
    });
    aux->addSeparator();
    aux->addAction(QStringLiteral("帮助文件"), this, [] {
        const QString help = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help.CHM"));
        // Uses the help file next to the executable when it exists; otherwise it hands the bare
        // file name to the desktop.
        QDesktopServices::openUrl(QFileInfo::exists(help) ? QUrl::fromLocalFile(help) : QUrl(QStringLiteral("help.CHM")));
    });
    aux->addAction(QStringLiteral("关于我们"), this, [this] {
        QMessageBox about(QMessageBox::Information, QStringLiteral("关于我们"),
                          QStringLiteral("%1%2\n\n联系：%3").arg(data::sAppTitle, data::sAppVersion, kWebsite),
                          QMessageBox::Ok, this);
        execDialog(&about);
    });
    aux->addAction(QStringLiteral("访问我们的网站"), this, [] { QDesktopServices::openUrl(QUrl(kWebsite)); });

    QAction *desk = menuBar()->addAction(QStringLiteral("导航图"));
    desk->setObjectName(QStringLiteral("actDesktop"));
    connect(desk, &QAction::triggered, this, &TFrmMain::openDesktop);
}

void TFrmMain::buildStatusBar()
{
    // A width of 0 makes the label stretch over the remaining space; fixed-width labels get
    // stretch 0.
    auto label = [this](const QString &text, int width, const char *name) {
        auto *l = new QLabel(text);
        l->setObjectName(QLatin1String(name));
        if (width > 0)
            l->setFixedWidth(width);
        l->setFrameShape(QFrame::StyledPanel);
        statusBar()->addWidget(l, width > 0 ? 0 : 1);
        return l;
    };
    label(QStringLiteral(" 当前用户"), 60, "stUserCaption");
    m_operator = label(QString(), 80, "stUser");
    label(QStringLiteral(" 当前日期时间"), 100, "stDateCaption");
    m_clock = label(u' ' + now(), 140, "stDate");
    // Only the host part of the site address is shown.
    QLabel *vendor = label(data::sAppTitle + QStringLiteral("  联系：") + QUrl(kWebsite).host(), 0, "stVendor");
    vendor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

bool TFrmMain::menuVisible(const QString &caption) const
{
    const QMenu *menu = m_menus.value(caption);
    // Returns false for a caption that has no menu, as well as for a hidden menu.
    return menu && menu->menuAction()->isVisible();
}

void TFrmMain::runAction(int number)
{
    const app::ActionInfo *info = app::findAction(number);
    // Maintenance commands are matched by number first and take precedence over any catalogue
    // target.
    if (runMaintenanceCommand(number, this))
        return;
    // An unknown number, or a catalogue entry without a target class, gets the not-yet-available
    // message.
    if (!info || info->target.isEmpty()) {
        showMessage(QStringLiteral("此功能将在后续版本中提供。"), MsgInfo);
        return;
    }
    OpenForm(info->target, number);
}

QList<QMdiSubWindow *> TFrmMain::childWindows() const { return m_mdi->subWindowList(QMdiArea::CreationOrder); }

QWidget *TFrmMain::OpenForm(const QString &className, int action)
{
    // Reuse: the first open child whose class property matches is restored, activated and focused
    // instead of making a second copy.
    for (QMdiSubWindow *sub : childWindows()) {
        if (sub->widget() && sub->widget()->property(kClassProperty).toString() == className) {
            if (sub->isMinimized())
                sub->showNormal();
            sub->show();
            m_mdi->setActiveSubWindow(sub);
            sub->widget()->setFocus();
            // A nonzero action is recorded on the reused window and passed on to ActionAware
            // windows; action 0 leaves the window's current action unchanged.
            if (action) {
                sub->widget()->setProperty(kActionProperty, action);
                if (auto *aware = dynamic_cast<ActionAware *>(sub->widget()))
                    aware->applyAction(action);
            }
            return sub->widget();
        }
    }
    const WindowEntry *entry = findWindow(className);
    if (!entry) {
        showMessage(QStringLiteral("此功能将在后续版本中提供。"), MsgInfo);
        return nullptr;
    }
    // The properties are set before the window is shown, so the reuse lookup and
    // closeWindowsOutside can find it.
    QWidget *w = entry->create(this, action);
    w->setProperty(kClassProperty, className);
    w->setProperty(kActionProperty, action);
    // Children are freed on close together with their subwindow and open at 798 by 572 pixels;
    // ActionAware ones learn their action before they are added.
    if (entry->kind == WindowKind::Child) {
        w->setAttribute(Qt::WA_DeleteOnClose);
        if (auto *aware = dynamic_cast<ActionAware *>(w))
            aware->applyAction(action);
        QMdiSubWindow *sub = m_mdi->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(798, 572);
        sub->show();
        return w;
    }
    // Modal entries, and ModalPlain ones without dispFormPos, are run here and deleted afterwards,
    // so the caller always gets null for them.
    auto *dialog = qobject_cast<QDialog *>(w);
    if (entry->kind == WindowKind::Modal)
        dispFormPos(w, 1);
    if (dialog)
        execDialog(dialog);
    delete w;
    return nullptr;
}

void TFrmMain::SetLimits()
{
    data::DataModule &dm = *data::dmData();
    // The super user, matched after trimming the operator code, sees every action; permissions are
    // read only for other operators.
    const bool super = dm.login.sOperCode.trimmed() == access::kSuperUser;
    const QSet<int> permitted = super ? QSet<int>() : access::rolePermissions(dm, dm.login.sPartCode);
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setVisible(super || permitted.contains(it.key()));
    // The import submenu is shown only to the super user, whatever the role grants.
    m_importMenu->menuAction()->setVisible(super);
    // A menu stays visible when at least one visible action falls in its number range. For
    // example, a menu whose range is 301 to 311 shows when only 305 is permitted.
    for (const app::MenuInfo &m : app::menuCatalog()) {
        bool any = false;
        for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
            any = any || (it.key() >= m.firstAction && it.key() <= m.lastAction && it.value()->isVisible());
        m_menus.value(m.caption)->menuAction()->setVisible(any);
    }
    // Relogin and exit follow the 系统管理 menu, so an operator without that menu cannot reach them
    // from the menu bar.
    const bool sys = menuVisible(QStringLiteral("系统管理"));
    m_relogin->setVisible(sys);
    m_exit->setVisible(sys);
    if (m_desktop)
        m_desktop->followMenus();
    updateStatus();
}

bool TFrmMain::closeWindowsOutside(const QSet<int> &permitted, bool superUser)
{
    // The super user keeps every window.
    if (superUser)
        return true;
    QList<QMdiSubWindow *> closing;
    for (QMdiSubWindow *sub : childWindows()) {
        const int action = sub->widget() ? sub->widget()->property(kActionProperty).toInt() : 0;
        if (action != 0 && !permitted.contains(action))
            closing << sub;
    }
    return closeWindows(closing);
}

// Returns false, closing nothing, as soon as one guard refuses; returns true once every listed
// window has been sent close.
bool TFrmMain::closeWindows(const QList<QMdiSubWindow *> &closing)
{
    // Every window is asked before any closes: one that refuses keeps them all.
    for (QMdiSubWindow *sub : closing)
        if (auto *guard = dynamic_cast<CloseGuard *>(sub->widget()); guard && !guard->confirmClose())
            return false;
    // Each window is marked with the forced-close property only after every guard has agreed.
    for (QMdiSubWindow *sub : closing) {
        if (sub->widget())
            sub->widget()->setProperty("velmoraForcedClose", true);
        sub->close();
    }
    return true;
}

bool TFrmMain::relogin()
{
    TfrmOperLogin dialog(TfrmOperLogin::Relogin, this);
    // The login dialog calls this with the code of the operator being switched to. It closes the
    // windows the new role does not permit and reports whether they all agreed.
    dialog.setSwitchGuard([this](const QString &code) {
        data::DataModule &dm = *data::dmData();
        return closeWindowsOutside(access::rolePermissions(dm, access::operatorRole(dm, code)),
                                   code == access::kSuperUser);
    });
    // Cancelling leaves the limits and the status bar as they were.
    if (execDialog(&dialog) != QDialog::Accepted)
        return false;
    SetLimits();
    promptForPassword();
    return true;
}

void TFrmMain::promptForPassword()
{
    data::DataModule &dm = *data::dmData();
    // Only an operator whose stored password is empty is asked to set one.
    if (!access::hasEmptyPassword(dm, dm.login.sOperCode))
        return;
    TfrmModPass dialog(this);
    dialog.setPrompt(QStringLiteral("您的登录密码为空，为了数据安全，请设置一个新密码。"));
    dispFormPos(&dialog, 1);
    execDialog(&dialog);
}

void TFrmMain::updateStatus()
{
    m_operator->setText(u' ' + data::dmData()->login.sOperName);
    m_clock->setText(u' ' + now());
}

void TFrmMain::openDesktop()
{
    // The desktop is a single window: if it is still open it is activated; otherwise a new
    // frameless, maximized one is made.
    for (QMdiSubWindow *sub : childWindows()) {
        if (sub->widget() == m_desktop) {
            m_mdi->setActiveSubWindow(sub);
            return;
        }
    }
    m_desktop = new TFrmBtnImage(this);
    m_desktop->setProperty(kClassProperty, QStringLiteral("TFrmBtnImage"));
    QMdiSubWindow *sub = m_mdi->addSubWindow(m_desktop, Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
}

void TFrmMain::tileVertically()
{
    const QList<QMdiSubWindow *> list = childWindows();
    if (list.isEmpty())
        return;
    // Stacks the windows top to bottom in equal full-width bands. A 600-pixel viewport with 4
    // windows gives bands 150 high at 0, 150, 300 and 450. Pixels left over from the division stay
    // empty, for example 5 pixels with 7 windows.
    const QRect area = m_mdi->viewport()->rect();
    const int h = area.height() / int(list.size());
    int y = 0;
    for (QMdiSubWindow *sub : list) {
        sub->showNormal();
        sub->setGeometry(0, y, area.width(), h);
        y += h;
    }
}

void TFrmMain::fillWindowMenu()
{
    // Entries from the previous opening are deleted first, so the fixed commands stay and only the
    // list of windows is rebuilt.
    qDeleteAll(m_windowEntries);
    m_windowEntries.clear();
    for (QMdiSubWindow *sub : childWindows()) {
        QAction *a = m_windowMenu->addAction(sub->windowTitle(), this, [this, sub] { m_mdi->setActiveSubWindow(sub); });
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->activeSubWindow());
        m_windowEntries << a;
    }
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The set-up below runs on the first show only.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    setWindowTitle(data::sAppTitle + data::sAppVersion);
    openDesktop();
    updateStatus();
    data::DataModule &dm = *data::dmData();
    // Display settings are read before the backup check, and number formats are built last.
    dm.ReadDisplaySettings();
    // What a backup killed midway left behind goes at the next start.
    maintenance::sweepPartialBackups(maintenance::backupFolder(dm));
    if (maintenance::autoBackupDue(dm.settings.ibak, QDate::currentDate()))
        runAutoBackup(this);
    dm.BuildNumberFormats();
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    // Any answer but OK cancels the exit; after OK, a guarded child that refuses also cancels it.
    if (showMessage(QStringLiteral("真的要退出“") + data::sAppTitle + QStringLiteral("”软件吗？"), MsgQuestion)
        != AnswerOk) {
        event->ignore();
        return;
    }
    if (!closeWindows(childWindows())) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace velmora::ui
