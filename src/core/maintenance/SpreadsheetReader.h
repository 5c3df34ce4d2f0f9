#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora::maintenance {

// One worksheet as text: the first row gives the column headings.
struct Worksheet
{
    QString name;
    QStringList headings;
    QList<QStringList> rows; // every row as long as headings
};

// A workbook read whole, or the reason it could not be read.
struct WorkbookRead
{
    bool ok = false;
    QString message; // for the user when ok is false
    QString detail;  // what exactly was wrong, for logs and tests
    QList<Worksheet> sheets;
    QStringList sheetNames() const;
};

// Reads .xls (BIFF8) and .xlsx workbooks, told apart by their content, not
// their name. Damaged, truncated or oversized files are refused with a
// message; nothing in them can make the reader fail otherwise.
WorkbookRead readWorkbook(const QString &path);

} // namespace velmora::maintenance
