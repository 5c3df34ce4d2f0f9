#pragma once
#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QTreeView;

namespace velmora::ui {

// Folder picker: a drive, a folder tree and the chosen path.
class TDlgSelectPath : public QDialog
{
    Q_OBJECT
public:
    explicit TDlgSelectPath(const QString &path, QWidget *parent = nullptr);
    QString chosenPath() const;

    // The chosen folder, or path itself when cancelled.
    static QString selectPath(QWidget *parent, const QString &path);

private:
    void showDrive(const QString &drive);
    void showFolder(const QString &folder);

    QComboBox *m_drive;
    QTreeView *m_tree;
    QFileSystemModel *m_model;
    QLabel *m_path;
};

} // namespace velmora::ui
