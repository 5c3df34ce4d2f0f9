#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace velmora::ui {

class DataGrid;

// The grid operations every screen calls, on the program's data module.

// Rebuilds the grid's columns from the stored layout; a layout without rows
// leaves the screen's own columns. The name is remembered for saving.
void LoadGridLayout(DataGrid *grid, const QString &name);
// Writes the grid's columns, in the order shown, back to the layout.
bool SaveGridLayout(DataGrid *grid, const QString &name);
// "字段列表": the user ticks the columns to show. True when confirmed.
bool ChooseGridColumns(DataGrid *grid);
// Asks where to save (the file dialog goes through the dialog seam), writes
// the visible columns and every row to a workbook there and, when show is
// set, opens it in the desktop's spreadsheet program; when none takes it the
// user is told where the file is. Answers the file written, empty when
// nothing was written (the user cancelled, or the message said why).
QString ExportGridToExcel(DataGrid *grid, const QString &title, bool show = true);
// The name the save dialog proposes: the window's caption and the day.
QString exportFileName(const QString &caption, QDate day);
// Hands a written file to the desktop's program for it; failed runs, now or
// later, when no program took the file. Tests put their own opener in.
using FileOpener = std::function<void(const QString &path, const std::function<void()> &failed)>;
void setFileOpener(FileOpener opener);
// The desktop's opener through a launcher such as xdg-open, whose exit code
// tells whether a program took the file; one still running has it.
void openWithLauncher(const QString &launcher, const QString &path, const std::function<void()> &failed);
// Print preview of the grid; kind 0 lets rows grow to their text. A footer
// of "date" prints the day of printing.
void PrintGrid(DataGrid *grid, const QString &title, int kind, const QString &footer, const QString &header);
// Display formats by field name (kinds 1 to 3 of the data module).
void ApplyNumberFormats(DataGrid *grid, int kind);
// The statement's first fields become the pick list of the grid's columns
// on that field; no rows change nothing.
void FillPickList(const QString &sql, DataGrid *grid, const QString &field, const QVariantList &binds = {});

} // namespace velmora::ui
