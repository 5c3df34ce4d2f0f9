/*
 * Holds the backup dialog and two free helpers that start-up also uses: ensureBackupFolder asks
 * before creating a missing folder, and runAutoBackup writes one backup file in the background
 * unless that file already exists. The dialog edits the backup folder and the automatic mode,
 * which confirm saves, while backup and restore act at once on the open database. Long calls run
 * inside a scoped WaitCursor, so any message box shown afterwards has the normal cursor. The
 * restore-password button is added for the super user only.
 */
#include "uFrmDataBack.h"
#include "uDlgSelectPath.h"
#include "app/DialogButtons.h"
#include "access/uFrmModPass.h"
#include "app/DialogSeam.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include "maintenance/AutoBackup.h"
#include "maintenance/Backup.h"
#include "maintenance/RestorePassword.h"
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {
const QString kCaption = QStringLiteral("系统备份及恢复");

// The override cursor is set on construction and restored in the destructor, so it is also undone
// on an early return from the enclosing scope.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

bool ensureBackupFolder(const QString &folder, bool fromConfirm)
{
    // The trimmed folder counts as present only if it is an existing directory; an empty or blank
    // folder also goes to the question.
    if (!folder.trimmed().isEmpty() && QFileInfo(folder.trimmed()).isDir())
        return true;
    // Any answer other than OK returns false without creating anything.
    if (showMessage(QStringLiteral("当前目录") + folder + QStringLiteral(" 不存在，是否创建！"), MsgQuestion) != AnswerOk)
        return false;
    if (maintenance::createBackupFolder(folder))
        return true;
    // fromConfirm only decides whether a blank goes before the failure text.
    showMessage(QStringLiteral("目录") + folder + (fromConfirm ? QString() : QStringLiteral(" "))
                    + QStringLiteral("创建失败,请检测路径是否合法!"),
                MsgError);
    return false;
}

void runAutoBackup(QObject *context)
{
    data::DataModule &dm = *data::dmData();
    const QString folder = maintenance::backupFolder(dm);
    // With no backup folder configured, nothing is attempted and a failure is shown.
    if (folder.isEmpty()) {
        showMessage(QStringLiteral("数据备份失败！"), MsgError);
        return;
    }
    if (!ensureBackupFolder(folder))
        return;
    const QString file = maintenance::backupFilePath(folder);
    // If the backup file at that path already exists, nothing is written.
    if (QFileInfo::exists(file))
        return;
    // The callback reports only a failure; a successful background backup stays silent.
    maintenance::startBackupInBackground(dm.db(), file, context, [](const maintenance::BackupResult &r) {
        if (!r.ok)
            showMessage(QStringLiteral("数据备份失败！"), MsgError);
    });
}

TFrmDataBack::TFrmDataBack(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmDataBack"));
    setWindowTitle(kCaption);
    data::DataModule &dm = *data::dmData();

    m_path = new QLineEdit(maintenance::backupFolder(dm));
    m_path->setObjectName(QStringLiteral("edtBackPath"));
    auto *folder = dialogButton(QStringLiteral("..."), "btnPath");
    folder->setFixedWidth(32);
    connect(folder, &QPushButton::clicked, this, &TFrmDataBack::pickFolder);
    auto *pathBox = new QGroupBox(QStringLiteral("备份路径"));
    pathBox->setObjectName(QStringLiteral("gbBackPath"));
    auto *pathLayout = new QVBoxLayout(pathBox);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(folder);
    pathLayout->addLayout(pathRow);
    auto *note = new QLabel(QStringLiteral("注意：路径指的是数据库所在机器上的目录"));
    note->setObjectName(QStringLiteral("lblNote"));
    note->setStyleSheet(QStringLiteral("color: #a33;"));
    pathLayout->addWidget(note);

    auto *modeBox = new QGroupBox(QStringLiteral("自动备份"));
    modeBox->setObjectName(QStringLiteral("rgAutoBak"));
    auto *modeLayout = new QVBoxLayout(modeBox);
    const QStringList modes = {QStringLiteral("不备份"), QStringLiteral("每次系统启动备份"),
                               QStringLiteral("每周星期一备份"), QStringLiteral("每月一号备份")};
    for (int i = 0; i < modes.size(); ++i) {
        auto *r = new QRadioButton(modes.at(i));
        r->setObjectName(QStringLiteral("rbBak%1").arg(i));
        modeLayout->addWidget(r);
        m_modes << r;
    }
    // The stored mode is clamped to the four buttons, so an out-of-range setting of 7 checks the
    // last one and -1 checks the first.
    m_modes.value(qBound(0, dm.settings.ibak, 3))->setChecked(true);

    auto *backup = dialogButton(QStringLiteral("备份"), "btnBackup");
    m_restore = dialogButton(QStringLiteral("恢复"), "btnRestore");
    auto *ok = dialogButton(QStringLiteral("确定"), "btnOK");
    auto *close = dialogButton(QStringLiteral("关闭"), "btnClose");
    connect(backup, &QPushButton::clicked, this, &TFrmDataBack::backup);
    connect(m_restore, &QPushButton::clicked, this, &TFrmDataBack::restore);
    connect(ok, &QPushButton::clicked, this, &TFrmDataBack::confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    QList<QPushButton *> buttons{backup, m_restore};
    // Who may restore decides the password that guards it.
    if (dm.login.isSuperUser()) {
        auto *password = dialogButton(QStringLiteral("恢复密码"), "btnRestorePass");
        connect(password, &QPushButton::clicked, this, &TFrmDataBack::changeRestorePassword);
        buttons << password;
    }
    buttons << ok << close;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pathBox);
    layout->addWidget(modeBox);
    layout->addLayout(buttonRow(buttons));
    resize(420, sizeHint().height());
}

void TFrmDataBack::pickFolder()
{
    const QString given = m_path->text().trimmed();
    const QString chosen = TDlgSelectPath::selectPath(this, given);
    // selectPath returns the given text on cancel, so the line edit changes only when a different
    // folder is chosen.
    if (chosen != given)
        m_path->setText(chosen);
}

void TFrmDataBack::backup()
{
    const QString folder = m_path->text().trimmed();
    if (!ensureBackupFolder(folder))
        return;
    data::DataModule &dm = *data::dmData();
    const QString file = maintenance::backupFilePath(folder);
    // An existing backup file is overwritten only after the user agrees; declining ends the
    // backup.
    if (QFileInfo::exists(file)
        && showMessage(QStringLiteral("备份文件 \"") + file + QStringLiteral("\" 已经存在，\n真的要复盖当前备份吗？"),
                       MsgQuestion)
               != AnswerOk)
        return;
    maintenance::BackupResult r;
    {
        WaitCursor wait;
        r = maintenance::backupDatabase(dm.db(), folder);
    }
    if (!r.ok) {
        showMessage(r.message, r.kind);
        return;
    }
    // Compaction is offered only after a successful backup. A failed compaction is reported, but
    // the backup success message still follows, because the backup itself was written.
    if (showMessage(QStringLiteral("是否需要压缩当前数据库！"), MsgQuestion) == AnswerOk) {
        WaitCursor wait;
        const maintenance::BackupResult c = maintenance::compactDatabase(dm.db(), dm.databasePassword());
        if (!c.ok)
            showMessage(c.message, c.kind);
        else if (!c.stockWarning.isEmpty())
            showMessage(c.stockWarning, MsgWarning);
    }
    showMessage(QStringLiteral("数据备份成功！"), MsgInfo);
}

QString TFrmDataBack::pickBackupFile(const QString &folder)
{
    // The dialog opens in the backup folder and lists *.back files first.
    QFileDialog dialog(this, QString(), folder,
                       QStringLiteral("备份文件 (*.back);;所有文件 (*.*)"));
    dialog.setObjectName(QStringLiteral("dlgRestoreFile"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (execDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void TFrmDataBack::restore()
{
    data::DataModule &dm = *data::dmData();
    {
        QInputDialog ask(this);
        ask.setObjectName(QStringLiteral("dlgRestorePassword"));
        ask.setWindowTitle(QStringLiteral("密码提示"));
        ask.setLabelText(QStringLiteral("请输入恢复密码"));
        ask.setTextEchoMode(QLineEdit::Password);
        if (execDialog(&ask) != QDialog::Accepted)
            return;
        // A wrong password stops here, before the button or the title is touched.
        if (!maintenance::restorePasswordAccepted(dm, ask.textValue())) {
            showMessage(QStringLiteral("对不起,恢复密码错误，你没有恢复数据的权限！"), MsgError);
            return;
        }
    }
    // The restore button stays disabled and the title changed until the end of this method, on
    // every path that does not exit the application.
    m_restore->setEnabled(false);
    setWindowTitle(QStringLiteral("正在恢复数据...."));
    const QString folder = m_path->text().trimmed();
    const QString file = pickBackupFile(folder);
    if (!file.isEmpty()
        && showMessage(QStringLiteral("此操作将使上次备份以来的所有数据丢失，是否继续？"), MsgQuestion) == AnswerOk) {
        maintenance::BackupResult r;
        {
            WaitCursor wait;
            // The folder is passed only when it is an existing directory; otherwise an empty
            // string goes in its place.
            r = maintenance::restoreDatabase(dm.db(), file, QFileInfo(folder).isDir() ? folder : QString());
        }
        if (r.ok) {
            if (showMessage(QStringLiteral("数据恢复成功,重新启动当前程序吗？"), MsgQuestion) == AnswerOk) {
                // exit(0) ends the event loop, so the button and title are left as they are while
                // the application closes.
                QCoreApplication::exit(0);
                return;
            }
        } else if (r.kind == MsgWarning) {
            showMessage(r.message, MsgWarning);
            showMessage(QStringLiteral("恢复失败！"), MsgError);
        } else {
            showMessage(r.message, r.kind);
        }
    }
    m_restore->setEnabled(true);
    setWindowTitle(QStringLiteral("数据备份及恢复"));
}

void TFrmDataBack::changeRestorePassword()
{
    PasswordTarget target;
    target.windowTitle = QStringLiteral("更改恢复密码");
    target.groupTitle = QStringLiteral("更改恢复密码");
    // The fourth argument is ignored; the change is checked and saved through the data module.
    target.change = [](const QString &oldPassword, const QString &newPassword, const QString &confirmation, bool) {
        return maintenance::changeRestorePassword(*data::dmData(), oldPassword, newPassword, confirmation);
    };
    target.failedText = QStringLiteral("配置文件写入失败，恢复密码未更改！");
    TfrmModPass dialog(std::move(target), this);
    dialog.setObjectName(QStringLiteral("dlgRestorePass"));
    execDialog(&dialog);
}

void TFrmDataBack::confirm()
{
    // The untrimmed text goes to the folder check with fromConfirm set, and the trimmed text is
    // saved.
    const QString folder = m_path->text();
    if (!ensureBackupFolder(folder, true)) {
        m_path->setFocus();
        return;
    }
    // The last checked button wins and none checked means mode 0; the buttons share one group box,
    // so normally exactly one is checked.
    int mode = 0;
    for (int i = 0; i < m_modes.size(); ++i)
        if (m_modes.at(i)->isChecked())
            mode = i;
    const maintenance::BackupResult saved = maintenance::saveBackupSettings(*data::dmData(), folder.trimmed(), mode);
    // A failed save keeps the dialog open, so the settings can be corrected.
    if (!saved.ok) {
        showMessage(saved.message, saved.kind);
        return;
    }
    showMessage(QStringLiteral("当前软件设置更改成功！"), MsgInfo);
    // The dialog is accepted only after the settings have been saved.
    accept();
}

} // namespace velmora::ui
