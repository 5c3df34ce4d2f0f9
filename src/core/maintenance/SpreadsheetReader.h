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

// What a workbook may hold before it is refused: far beyond any catalogue a
// person keys in (the rows and columns are those of the .xls format, the
// cell length that of the spreadsheet programs), small enough that a read
// stays within memory and time whatever the file claims.
struct ReaderLimits
{
    qint64 bytes = 64LL * 1024 * 1024; // unpacked parts together, and the cell texts together
    int rows = 65536;
    int columns = 256;
    int cellLength = 32767; // characters of a cell, bytes of one piece of markup
    qint64 cells = 2'000'000;
    int milliseconds = 20000;
};

// The limit a refused workbook went past.
enum class ReadBound { None, Size, Rows, Columns, CellLength, Cells, Time };

// A workbook read whole, or the reason it could not be read.
struct WorkbookRead
{
    bool ok = false;
    QString message; // for the user when ok is false
    QString detail;  // what exactly was wrong, for logs and tests
    ReadBound bound = ReadBound::None;
    QList<Worksheet> sheets;
    QStringList sheetNames() const;
};

// Reads .xls (BIFF8) and .xlsx workbooks, told apart by their content, not
// their name, in a child process that is ended when it runs past the time
// limit. Damaged or truncated files are refused with a message, files past a
// limit with a message naming it; nothing in them can make the reader fail
// otherwise.
WorkbookRead readWorkbook(const QString &path, const ReaderLimits &limits = {});

} // namespace velmora::maintenance
