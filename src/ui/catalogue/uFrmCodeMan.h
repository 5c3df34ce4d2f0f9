/*
 * Declares a dialog in which a group of tab buttons picks the list shown in a single DataGrid,
 * with actions to add, edit, delete, save, cancel, print, refresh and exit. m_tab holds the chosen
 * tab and m_editing whether the grid is being edited, and outside code can read both and reach the
 * grid.
 */
#pragma once
#include <QDialog>

class QAction;
class QButtonGroup;
class QLabel;

namespace velmora::ui {

class DataGrid;

// The short lists the drop-downs offer (salesmen, units, departments, ...),
// one tab each. Changes stay on screen until "保存" writes them together.
class TFrmCodeMan : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCodeMan(QWidget *parent = nullptr);

    int currentTab() const { return m_tab; }
    void setCurrentTab(int tab);
    bool isEditing() const { return m_editing; }
    DataGrid *grid() const { return m_grid; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Makes one action from its text, object name and shortcut, and ties it to the given member
    // function of this dialog.
    QAction *command(const QString &text, const char *name, const QKeySequence &key, void (TFrmCodeMan::*slot)());
    void showList();
    void setEditing(bool editing);
    void postEditor();
    void appendEditingRow();
    bool writeBatch();

    void addNew();
    void editList();
    void deleteCurrent();
    void save();
    void cancelEdit();
    void printList();
    void refresh();

    DataGrid *m_grid;
    QButtonGroup *m_tabs;
    QAction *m_new;
    QAction *m_edit;
    QAction *m_del;
    QAction *m_save;
    QAction *m_cancel;
    QAction *m_print;
    QAction *m_refresh;
    QAction *m_exit;
    int m_tab = 0;
    bool m_editing = false;
};

} // namespace velmora::ui
