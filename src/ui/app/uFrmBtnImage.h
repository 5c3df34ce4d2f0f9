#pragma once
#include <QWidget>

class QAction;
class QTabWidget;

namespace velmora::ui {

class TFrmMain;

// The desktop: large buttons bound to the main window's actions, grouped in
// tabs that follow the visibility of the menus.
class TFrmBtnImage : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmBtnImage(TFrmMain *main);
    void followMenus();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *page(const QList<int> &actions, const QStringList &groupTitles = {}, const QList<int> &groupStarts = {});
    TFrmMain *m_main;
    QTabWidget *m_tabs;
};

} // namespace velmora::ui
