#pragma once
#include <QDialog>

class QAction;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace velmora::ui {

// Lists operators and roles and opens the editor on them.
class TFrmOperGl : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmOperGl(QWidget *parent = nullptr);

    void refreshOperators();
    void refreshRoles();

private:
    QTableWidget *makeList(const char *name, const QStringList &headers);
    bool onOperatorTab() const;
    QTableWidget *currentList() const;
    // Code and name of the selected row; false without one.
    bool selected(QString *code, QString *name) const;
    void addNew();
    void editSelected();
    void deleteSelected();
    void openEditor(int mode, const QString &code);

    QTabWidget *m_tabs;
    QTableWidget *m_operators;
    QTableWidget *m_roles;
    QAction *m_new;
    QAction *m_edit;
    QAction *m_del;
    QPushButton *m_delButton;
};

} // namespace velmora::ui
