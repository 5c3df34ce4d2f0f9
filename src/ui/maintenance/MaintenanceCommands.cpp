/*
 * Carries out two menu commands by number: 108 compacts the open database and 109 picks the
 * database file for the next start. Compaction first closes the MDI windows, newest first, and
 * gives up with an error if one of them refuses to close. It then compacts under a wait cursor and
 * reports the result.
 */
#include "MaintenanceCommands.h"
#include "app/DialogSeam.h"
#include "app/uFrmMain.h"
#include "data/DataModule.h"
#include "data/IniFile.h"
#include "data/Messages.h"
#include "data/Places.h"
#include "maintenance/Backup.h"
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace velmora::ui {

namespace {
void compact(TFrmMain *main)
{
    data::DataModule &dm = *data::dmData();
    // Windows go first, the last opened first, so none keeps a query open.
    QList<QMdiSubWindow *> open = main->mdiArea()->subWindowList(QMdiArea::CreationOrder);
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        // A window whose widget has the velmoraClass property TFrmBtnImage stays open and does not
        // block compaction.
        if ((*it)->widget() && (*it)->widget()->property("velmoraClass").toString() == QLatin1String("TFrmBtnImage"))
            continue;
        // A window that refuses to close stops the command before anything is compacted; windows
        // already closed stay closed.
        if (!(*it)->close()) {
            showMessage(QStringLiteral("压缩数据库失败！"), MsgError);
            return;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const maintenance::BackupResult r = maintenance::compactDatabase(dm.db(), dm.databasePassword());
    QApplication::restoreOverrideCursor();
    // A successful compaction with a stock warning shows the message and the warning together in
    // one warning box; every other result is shown with its own message kind.
    if (r.ok && !r.stockWarning.isEmpty())
        showMessage(r.message + u'\n' + r.stockWarning, MsgWarning);
    else
        showMessage(r.message, r.kind);
}

void chooseDatabase(TFrmMain *main)
{
    QFileDialog dialog(main, QStringLiteral("连接网络数据库"), data::programPlaces().home,
                       data::sAppTitle + QStringLiteral("数据库 (*.db);;所有文件 (*)"));
    dialog.setObjectName(QStringLiteral("dlgConnectData"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Cancelling, or selecting nothing, leaves the configuration untouched.
    if (execDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Takes effect at the next start; this run keeps its database.
    if (data::IniFile *config = data::dmData()->config())
        config->writeString(QStringLiteral("config"), QStringLiteral("ds"),
                            QFileInfo(dialog.selectedFiles().first()).absoluteFilePath());
}
} // namespace

bool runMaintenanceCommand(int number, TFrmMain *main)
{
    switch (number) {
    case 108:
        compact(main);
        return true;
    case 109:
        chooseDatabase(main);
        return true;
    // Any other number returns false so the caller can handle it elsewhere.
    default:
        return false;
    }
}

} // namespace velmora::ui
