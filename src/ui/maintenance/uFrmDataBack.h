#pragma once
#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmora::ui {

// Backup folder, automatic backup mode, backup and restore of the database
// in use.
class TFrmDataBack : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDataBack(QWidget *parent = nullptr);

private:
    void pickFolder();
    void backup();
    void restore();
    void confirm();
    // The super user only: asks for the present restore password first.
    void changeRestorePassword();
    // Path of the restore file; a file dialog unless a test answers.
    QString pickBackupFile(const QString &folder);

    QLineEdit *m_path;
    QList<QRadioButton *> m_modes;
    QPushButton *m_restore;
};

// Asks to create a missing backup folder; false when it is still missing.
// From "确定" the failure text has no blank before "创建失败".
bool ensureBackupFolder(const QString &folder, bool fromConfirm = false);

// The backup due at start-up, on a thread of its own; its failure is shown
// once and changes nothing else.
void runAutoBackup(QObject *context);

} // namespace velmora::ui
