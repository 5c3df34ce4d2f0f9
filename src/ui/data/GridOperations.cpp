/*
 * Implements the grid commands that screens call: loading and saving column layouts through the
 * data module, ticking the visible columns in a dialog, exporting to an xlsx workbook and opening
 * it, print preview, number formats and pick lists. Dialogs run through execDialog. The file
 * opener is a replaceable function held in a function-local static. By default it prefers xdg-open
 * on X11 and Wayland and otherwise falls back to QDesktopServices. The last export folder is
 * remembered for the session in another static.
 */
#include "GridOperations.h"
#include "DataGrid.h"
#include "GridPrinter.h"
#include "uFrmDispFieldXz.h"
#include "app/DialogSeam.h"
#include "data/DataModule.h"
#include "data/GridLayoutStore.h"
#include "data/Messages.h"
#include "data/XlsxWriter.h"
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace velmora::ui {

namespace {
void openOnDesktop(const QString &path, const std::function<void()> &failed)
{
    // The platform's own opening answers as soon as xdg-open starts, whether
    // or not a program then takes the file; xdg-open's exit code tells.
    const QString platform = QGuiApplication::platformName();
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // Both conditions are needed; on any other platform, or without xdg-open on the path,
    // openUrl's boolean result is the only failure signal.
    if (!xdgOpen.isEmpty() && (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))))
        openWithLauncher(xdgOpen, path, failed);
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        failed();
}

FileOpener &opener()
{
    // Set up on first use; setFileOpener replaces it for the rest of the process.
    static FileOpener current = openOnDesktop;
    return current;
}
} // namespace

void LoadGridLayout(DataGrid *grid, const QString &name)
{
    // The name is stored even when no layout is found, so a later save writes under it.
    grid->setLayoutName(name);
    if (auto columns = data::LoadGridLayout(*data::dmData(), name))
        grid->setColumns(*columns);
}

bool SaveGridLayout(DataGrid *grid, const QString &name)
{
    return data::SaveGridLayout(*data::dmData(), name, grid->currentColumns());
}

bool ChooseGridColumns(DataGrid *grid)
{
    const QList<data::GridColumn> columns = grid->currentColumns();
    QStringList captions;
    QList<bool> shown;
    for (const data::GridColumn &c : columns) {
        captions << c.caption;
        shown << c.visible;
    }
    TFrmDispFieldXz dialog(grid->window());
    dialog.setFields(captions, shown);
    if (execDialog(&dialog) != QDialog::Accepted)
        return false;
    const QList<bool> chosen = dialog.shownFields();
    // The dialog lists fields in currentColumns' order, which is the shown order, so each position
    // v is mapped back to its logical column before it is hidden or shown.
    for (int v = 0; v < chosen.size(); ++v)
        grid->setColumnVisible(grid->logicalColumn(v), chosen.at(v));
    return true;
}

QString exportFileName(const QString &caption, QDate day)
{
    // Characters that cannot appear in a Windows file name become underscores: a caption of
    // "Sales/Q1" gives the stem "Sales_Q1", followed by a space, the day as yyyy-MM-dd and
    // ".xlsx".
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|]"));
    QString stem = caption.trimmed();
    stem.replace(unsafe, QStringLiteral("_"));
    // A caption that is empty or only blanks falls back to a fixed stem, so the name never starts
    // with the space before the day.
    if (stem.isEmpty())
        stem = QStringLiteral("导出");
    return stem + u' ' + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".xlsx");
}

namespace {
QString &lastExportFolder()
{
    static QString folder;
    return folder;
}

// The caption of the window the grid sits in (its MDI child, not the frame).
QString windowCaptionOf(const QWidget *grid)
{
    // Walks up from the grid itself; the first non-blank title wins, so an inner window's caption
    // comes before the main frame's.
    for (const QWidget *w = grid; w; w = w->parentWidget())
        if (!w->windowTitle().trimmed().isEmpty())
            return w->windowTitle();
    return {};
}

QString askExportPath(DataGrid *grid, const QString &title)
{
    QString caption = windowCaptionOf(grid);
    if (caption.isEmpty())
        caption = title;
    // Fallback order is last folder, then Documents, then home; each is checked for existence
    // because a remembered folder may have been removed since.
    QString folder = lastExportFolder();
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    QFileDialog dialog(grid->window(), QStringLiteral("导出到 Excel 表格"));
    dialog.setObjectName(QStringLiteral("dlgExport"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Excel 工作簿 (*.xlsx)"));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setDirectory(folder);
    dialog.selectFile(exportFileName(caption, QDate::currentDate()));
    if (execDialog(&dialog) != QDialog::Accepted)
        return {};
    QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty())
        return {};
    // Adds the extension only to a name with no suffix at all; a name typed with another suffix
    // keeps it.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    // Remembered only once a path has been accepted; a cancelled dialog leaves the previous
    // folder.
    lastExportFolder() = QFileInfo(path).absolutePath();
    return path;
}
} // namespace

QString ExportGridToExcel(DataGrid *grid, const QString &title, bool show)
{
    const QString path = askExportPath(grid, title);
    if (path.isEmpty())
        return {};
    QString error;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = data::writeGridWorkbook(path, title, grid->currentColumns(), *grid->rowSet(), &error);
    // Restored before any message box, so the message is not shown under the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!written) {
        // Removes whatever the failed write left at the path, so a failed export leaves no
        // workbook behind.
        QFile::remove(path);
        showMessage(QStringLiteral("导出失败：") + error, MsgError);
        return {};
    }
    const QString shown = QDir::toNativeSeparators(path);
    // The path is returned whether or not opening works; with the launcher, the failure message
    // may appear later, from the process's finished signal.
    if (show)
        opener()(path, [shown] {
            showMessage(QStringLiteral("表格已导出，保存为：\n") + shown
                            + QStringLiteral("\n系统中没有能打开表格的程序，请用表格软件打开它。"),
                        MsgInfo);
        });
    return path;
}

void openWithLauncher(const QString &launcher, const QString &path, const std::function<void()> &failed)
{
    // Parented to the application so the process outlives this call; every ending path releases it
    // with deleteLater.
    auto *process = new QProcess(qApp);
    QObject::connect(process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        // A crash or a nonzero exit code means no program took the file.
        if (status != QProcess::NormalExit || code != 0)
            failed();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        // Only a failure to start is handled here, because a process that never started emits no
        // finished signal.
        if (error == QProcess::FailedToStart) {
            process->deleteLater();
            failed();
        }
    });
    process->start(launcher, {path});
}

// An empty function puts the desktop default back instead of leaving a null callable.
void setFileOpener(FileOpener o) { opener() = o ? std::move(o) : FileOpener(openOnDesktop); }

void PrintGrid(DataGrid *grid, const QString &title, int kind, const QString &footer, const QString &header)
{
    const GridPrintJob job(grid, title, kind, footer, header);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    // Orientation is chosen before the preview opens, from whether the visible columns fit a
    // portrait page; print reads the printer's page layout again each time it runs.
    printer.setPageOrientation(job.needsLandscape(printer.pageLayout()) ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
    QPrintPreviewDialog preview(&printer, grid->window());
    preview.setObjectName(QStringLiteral("pDBGgrid"));
    // The lambda captures job by reference; job lives until this function returns, after the modal
    // preview has closed.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&job](QPrinter *target) { job.print(target); });
    execDialog(&preview);
}

void ApplyNumberFormats(DataGrid *grid, int kind)
{
    const data::DataModule &dm = *data::dmData();
    const data::RowSetModel *model = grid->rowSet();
    for (int c = 0; c < model->columnCount(); ++c) {
        // An empty picture leaves the column's current format in place.
        const QString picture = dm.NumberFormatFor(model->column(c).fieldName, kind);
        if (!picture.isEmpty())
            grid->setColumnFormat(c, picture);
    }
}

void FillPickList(const QString &sql, DataGrid *grid, const QString &field, const QVariantList &binds)
{
    const QStringList values = data::dmData()->FillPickList(sql, binds);
    if (!values.isEmpty())
        grid->setPickList(field, values);
}

} // namespace velmora::ui
