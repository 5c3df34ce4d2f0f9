#pragma once
#include "ActionHost.h"
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace velmora::ui {

class TFrmBtnImage;

// The frame: menus of actions whose numbers are permission codes, the
// desktop, the status bar with its clock, and the child-window rules.
class TFrmMain : public QMainWindow, public ActionHost
{
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    QAction *action(int number) const override { return m_actions.value(number); }
    QWidget *openForm(const QString &className, int action) override { return OpenForm(className, action); }
    bool menuVisible(const QString &caption) const;
    QMdiArea *mdiArea() const { return m_mdi; }

    // Open-or-bring-to-front: one window per class; returns the window.
    QWidget *OpenForm(const QString &className, int action = 0);
    // Menus, actions and desktop follow the logged-in operator's role.
    void SetLimits();
    // Shows the login dialog in re-login mode; true when the operator changed.
    bool relogin();
    // Asks the operator who logged in with an empty password to set one.
    void promptForPassword();
    void openDesktop();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildStatusBar();
    void runAction(int number);
    void updateStatus();
    void fillWindowMenu();
    void tileVertically();
    // Closes the child windows the operator with this role may not use;
    // false when one of them refused.
    bool closeWindowsOutside(const QSet<int> &permitted, bool superUser);
    // Closes these child windows once each has agreed; false, and none
    // closed, when one refused.
    bool closeWindows(const QList<QMdiSubWindow *> &closing);
    QList<QMdiSubWindow *> childWindows() const;

    QMdiArea *m_mdi;
    QHash<int, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QMenu *m_importMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_windowEntries;
    QAction *m_relogin = nullptr;
    QAction *m_exit = nullptr;
    QLabel *m_operator = nullptr;
    QLabel *m_clock = nullptr;
    QPointer<TFrmBtnImage> m_desktop;
    bool m_shownOnce = false;
};

} // namespace velmora::ui
