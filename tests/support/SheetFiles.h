#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace velmora::test {

// A worksheet to write: texts become text cells, numbers number cells.
struct SheetData
{
    QString name;
    QList<QVariantList> rows;
};

// A minimal BIFF8 workbook in its compound-document container, as the
// spreadsheet programs of the .xls era read it.
QByteArray xlsWorkbook(const QList<SheetData> &sheets);
bool writeXls(const QString &path, const QList<SheetData> &sheets);
// The same sheets as an .xlsx workbook.
bool writeXlsx(const QString &path, const QList<SheetData> &sheets);

// An .xlsx workbook put together from the parts as given, for files no
// spreadsheet program writes: parts are the worksheets
// (xl/worksheets/sheet1.xml ...), sheets names for each worksheet of the
// workbook the part it points at (a part may serve several; empty: one
// sheet per part), sharedStrings is written when not empty.
struct RawXlsx
{
    QList<QByteArray> parts;
    QList<int> sheets;
    QByteArray sharedStrings;
};
bool writeRawXlsx(const QString &path, const RawXlsx &book);
// A worksheet part holding the given rows markup.
QByteArray sheetPart(const QByteArray &rows);

// The delivered sample workbook of an import kind (1 to 4).
SheetData sampleSheet(int kind);
// Path of a delivered sample (samples/ of the source tree, or the copy
// beside the program); empty when neither is found.
QString deliveredSample(const QString &fileName);
// Writes sample1.xls ... sample4.xlsx into folder.
bool writeSamples(const QString &folder);

// The cells of the first sheet of a workbook, read back as a spreadsheet
// program would: reference ("B3") to text, with the number format code.
struct XlsxCells
{
    struct Cell
    {
        QString text;
        bool number = false;
        QString format;
    };
    QString sheetName;
    QHash<QString, Cell> cells;
};

XlsxCells readXlsxCells(const QString &path);

} // namespace velmora::test
