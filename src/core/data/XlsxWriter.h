#pragma once
#include "GridColumn.h"
#include <QList>
#include <QString>

namespace velmora::data {

class RowSetModel;

// The spreadsheet number format that shows a value as picture does when
// the value has the given number of decimals.
QString excelNumberFormat(const QString &picture, int decimals);

// A worksheet name the spreadsheet accepts, made from a title.
QString sheetNameFor(const QString &title);

// Writes a workbook whose first sheet, named after title, holds in row 1 the
// captions of the visible columns, each at its position among all columns
// (a hidden column leaves its spreadsheet column empty), and below them every
// row the model shows, in the order shown. Cells of a column with a display
// format are numbers in that format; without one, the fields the rows hold
// as figures are plain numbers and the others text; the opening-row marker
// date 1900-08-14 is left empty. Rows stream to disk one by one. A cell the
// sheet cannot hold (a text over 32,767 characters) or more rows than a sheet
// has make it answer false with the reason in error.
bool writeGridWorkbook(const QString &path, const QString &title, const QList<GridColumn> &columns,
                       const RowSetModel &model, QString *error = nullptr);

} // namespace velmora::data
