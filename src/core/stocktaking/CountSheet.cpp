/*
 * Reads a counting sheet from an .xlsx workbook using only minizip and QXmlStreamReader. The
 * package is opened, and the shared-string table and the first worksheet are copied out as bytes.
 * The worksheet is then turned into rows of cell text, with each cell placed at its column index.
 * readCountSheet finds the first row that holds both the code caption and the counted caption, and
 * reads the rows below it into code-to-quantity pairs for the given codes. Any bad row makes the
 * whole read fail with every problem listed, so either all counts are taken or none.
 */
#include "StockTaking.h"
#include "bills/Bills.h"
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>
#include <minizip/unzip.h>

namespace velmora::stocktaking {

namespace {

const QString kUnreadable = QStringLiteral("无法读取盘点表文件“%1”，请确认它是 Excel（.xlsx）文件！");

// One part of the workbook package; empty when it is not there.
QByteArray zipPart(unzFile zip, const QString &name)
{
    if (unzLocateFile(zip, name.toUtf8().constData(), 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return {};
    QByteArray data;
    char buffer[65536];
    int n;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
        data.append(buffer, n);
    unzCloseCurrentFile(zip);
    // A negative read result is an error from the zip library. The partial data is then dropped,
    // so callers see the part as absent rather than cut short.
    return n < 0 ? QByteArray() : data;
}

// The text of every <t> inside the current element (rich text has several).
QString textOf(QXmlStreamReader &xml)
{
    QString text;
    // The current element's own name marks where to stop. Every <t> below it, for example each run
    // of a rich-text string, is appended in order until the matching end tag.
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"t")
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.isEndElement() && xml.name() == end)
            break;
    }
    return text;
}

QStringList sharedStrings(const QByteArray &part)
{
    QStringList strings;
    QXmlStreamReader xml(part);
    while (!xml.atEnd()) {
        xml.readNext();
        // A cell of type s stores an index into this list, so entries are appended in file order,
        // empty ones included.
        if (xml.isStartElement() && xml.name() == u"si")
            strings << textOf(xml);
    }
    return strings;
}

// Path of the first worksheet inside the package.
QString firstSheetPath(unzFile zip)
{
    QString relId;
    QXmlStreamReader book(zipPart(zip, QStringLiteral("xl/workbook.xml")));
    // The first <sheet> gives a relationship id. Attributes are matched by local name, so the
    // namespace prefix on id does not matter.
    while (!book.atEnd() && relId.isEmpty()) {
        book.readNext();
        if (book.isStartElement() && book.name() == u"sheet")
            for (const QXmlStreamAttribute &a : book.attributes())
                if (a.name() == u"id")
                    relId = a.value().toString();
    }
    QXmlStreamReader rels(zipPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == u"Relationship"
            && rels.attributes().value(QStringLiteral("Id")) == relId) {
            const QString target = rels.attributes().value(QStringLiteral("Target")).toString();
            // An absolute Target is rooted at the package, so its leading slash is dropped. A
            // relative one is resolved against the xl folder, e.g. worksheets/sheet2.xml becomes
            // xl/worksheets/sheet2.xml.
            return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    // Without a matching relationship the usual first-sheet part is tried. If that part is absent
    // too, sheetRows sees an empty sheet and fails.
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

int columnOf(QStringView ref)
{
    int col = 0;
    for (QChar c : ref) {
        if (!c.isLetter())
            break;
        // Letters are read as a base-26 number with A as 1, and the row digits are ignored. For
        // AB12: A gives 1, then 1*26+2 = 28, returned as zero-based column 27. A reference with no
        // letters gives -1, and that cell is dropped.
        col = col * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return col - 1;
}

// The cells of the first sheet as text, row by row (numbers as written in
// the file); ok false when the file is no readable workbook.
QList<QStringList> sheetRows(const QString &path, bool *ok)
{
    *ok = false;
    QList<QStringList> rows;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return rows;
    // A workbook without a shared-string table is still read; its s-typed cells come out empty.
    const QStringList strings = sharedStrings(zipPart(zip, QStringLiteral("xl/sharedStrings.xml")));
    const QByteArray sheet = zipPart(zip, firstSheetPath(zip));
    // Both parts are copies in memory by now, so the package can be closed before parsing.
    unzClose(zip);
    if (sheet.isEmpty())
        return rows;

    QXmlStreamReader xml(sheet);
    QMap<int, QStringList> byRow;
    int row = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const QStringView r = xml.attributes().value(QStringLiteral("r"));
            // The r attribute is one-based. When a row has none, it follows the previous row,
            // starting from row 0.
            row = r.isEmpty() ? row + 1 : r.toInt() - 1;
        } else if (xml.name() == u"c") {
            const QString type = xml.attributes().value(QStringLiteral("t")).toString();
            const int col = columnOf(xml.attributes().value(QStringLiteral("r")));
            QString value;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == u"c")
                    break;
                // <v> holds the stored value (a number as written, or a shared-string index). <is>
                // holds an inline string. A formula's <f> is skipped, so its cached <v> is what
                // gets read.
                if (xml.isStartElement() && xml.name() == u"v")
                    value = xml.readElementText();
                else if (xml.isStartElement() && xml.name() == u"is")
                    value = textOf(xml);
            }
            if (type == u"s") {
                // A shared-string index outside the table yields an empty cell instead of failing
                // the read.
                const qsizetype i = value.toLongLong();
                value = i >= 0 && i < strings.size() ? strings.at(i) : QString();
            }
            if (row >= 0 && col >= 0) {
                QStringList &cells = byRow[row];
                // Short rows are padded with empty strings, so cells may arrive in any column
                // order and still land at their own index.
                while (cells.size() <= col)
                    cells << QString();
                cells[col] = value;
            }
        }
    }
    // Malformed sheet XML fails the read even when some rows were already collected.
    if (xml.hasError())
        return rows;
    // QMap walks rows in ascending order, and gaps are filled with empty rows. So rows[i] is
    // always sheet row i+1, which keeps the line numbers in messages true to the sheet.
    for (auto it = byRow.cbegin(); it != byRow.cend(); ++it) {
        while (rows.size() < it.key())
            rows << QStringList();
        rows << it.value();
    }
    *ok = true;
    return rows;
}

// Missing cells read as empty. Trimming keeps surrounding spaces from affecting code matching or
// number parsing.
QString cell(const QStringList &row, int col) { return col < row.size() ? row.at(col).trimmed() : QString(); }

} // namespace

SheetCounts readCountSheet(const QString &path, const QStringList &knownCodes)
{
    SheetCounts result;
    bool ok = false;
    const QList<QStringList> rows = sheetRows(path, &ok);
    if (!ok) {
        result.message = kUnreadable.arg(path);
        return result;
    }
    int heading = -1;
    int codeCol = -1;
    int countCol = -1;
    // The heading is the first row whose cells equal both captions exactly, without trimming. Rows
    // above it are ignored.
    for (int r = 0; r < rows.size() && heading < 0; ++r) {
        codeCol = rows[r].indexOf(kCodeCaption);
        countCol = rows[r].indexOf(kCountedCaption);
        if (codeCol >= 0 && countCol >= 0)
            heading = r;
    }
    if (heading < 0) {
        result.message = QStringLiteral("盘点表中没有“%1”和“%2”两列，不能读入！").arg(kCodeCaption, kCountedCaption);
        return result;
    }
    const QSet<QString> known(knownCodes.cbegin(), knownCodes.cend());
    for (int r = heading + 1; r < rows.size(); ++r) {
        const QString code = cell(rows[r], codeCol);
        const QString text = cell(rows[r], countCol);
        // Blank rows are skipped silently. A code outside knownCodes is a problem even with no
        // count, while a known code with a blank count is simply left out.
        if (code.isEmpty() && text.isEmpty())
            continue;
        const int line = r + 1;
        if (!known.contains(code)) {
            result.problems << QStringLiteral("第%1行：编码“%2”不在此盘点单中").arg(line).arg(code);
            continue;
        }
        if (text.isEmpty())
            continue;
        bool number = false;
        const double value = text.toDouble(&number);
        if (!number || !bills::quantityProblem(value).isEmpty()) {
            result.problems << QStringLiteral("第%1行：编码“%2”的实盘数量“%3”不是有效的数量").arg(line).arg(code, text);
            continue;
        }
        result.counted.insert(code, value);
    }
    // All or nothing: any problem clears the counts already taken, and the message lists every
    // problem, one per line.
    if (!result.problems.isEmpty()) {
        result.counted.clear();
        result.message = QStringLiteral("盘点表中有以下问题，没有读入任何数量，请改正后重新读入：\n")
            + result.problems.join(u'\n');
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace velmora::stocktaking
