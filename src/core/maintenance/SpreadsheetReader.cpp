/*
 * Reads .xls and .xlsx workbooks into worksheets of text cells, choosing the format from the
 * file's first bytes. On Unix, parsing runs in a forked child under a memory limit. The child
 * writes every sheet into a flat, length-prefixed answer and sends it through a pipe. The parent
 * enforces time and size limits, kills the child when one is passed, and decodes the answer into
 * worksheets whose first row becomes the headings. Limits on bytes, rows, columns, cells and cell
 * length are checked as the answer is written, and a passed limit comes back as a message naming
 * it.
 */
#include "SpreadsheetReader.h"
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QXmlStreamReader>
#include <cstring>
#include <limits>
#include <string>
#include <freexl.h>
#include <minizip/unzip.h>
#if defined(Q_OS_UNIX)
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace velmora::maintenance {

namespace {

// The message used for any read that fails for a reason other than a named limit or a password.
const QString kDamaged = QStringLiteral("Excel文件已损坏或格式不对，无法读取！");

// A failed read, carrying a message for the user and a detail for diagnosis; ok is not set here.
WorkbookRead refused(const QString &detail, const QString &message = kDamaged)
{
    WorkbookRead r;
    r.message = message;
    r.detail = detail;
    return r;
}

// Each limit's message includes its value. Bytes are shown in whole megabytes by integer division,
// so 10485760 bytes shows as 10. Time is shown in seconds, so 30000 ms shows as 30.
QString boundMessage(ReadBound bound, const ReaderLimits &limits)
{
    switch (bound) {
    case ReadBound::Size:
        return QStringLiteral("Excel文件的数据超过%1 MB，无法读取！").arg(limits.bytes / (1024 * 1024));
    case ReadBound::Rows:
        return QStringLiteral("Excel工作表超过%1行，无法读取！").arg(limits.rows);
    case ReadBound::Columns:
        return QStringLiteral("Excel工作表超过%1列，无法读取！").arg(limits.columns);
    case ReadBound::CellLength:
        return QStringLiteral("Excel单元格的内容超过%1个字符，无法读取！").arg(limits.cellLength);
    case ReadBound::Cells:
        return QStringLiteral("Excel文件的单元格超过%1个，无法读取！").arg(limits.cells);
    case ReadBound::Time:
        return QStringLiteral("读取Excel文件超过%1秒，无法读取！").arg(limits.milliseconds / 1000.0);
    case ReadBound::None:
        break;
    }
    return kDamaged;
}

// Also records which bound was passed, so a caller can tell a limit from a damaged file.
WorkbookRead pastBound(ReadBound bound, const ReaderLimits &limits, const QString &detail)
{
    WorkbookRead r = refused(detail, boundMessage(bound, limits));
    r.bound = bound;
    return r;
}

// Headings from the first row; every later row padded or cut to their width.
Worksheet shape(const QString &name, QList<QStringList> grid)
{
    Worksheet ws;
    ws.name = name;
    if (grid.isEmpty())
        return ws;
    // The first row becomes the headings.
    ws.headings = grid.takeFirst();
    // Blank trailing headings are dropped, and the width is what remains. A cell under a dropped
    // heading is therefore cut from every row.
    while (!ws.headings.isEmpty() && ws.headings.last().trimmed().isEmpty())
        ws.headings.removeLast();
    for (QString &h : ws.headings)
        h = h.trimmed();
    const qsizetype width = ws.headings.size();
    for (QStringList &row : grid) {
        // resize pads short rows with empty strings and cuts long ones.
        row.resize(width);
        // A row whose kept cells are all empty after trimming is dropped, so it never reaches the
        // preview.
        bool blank = true;
        for (const QString &cell : row)
            blank = blank && cell.trimmed().isEmpty();
        if (!blank)
            ws.rows << row;
    }
    return ws;
}

// ---- the answer of a reader -------------------------------------------------
//
// Both readers write every sheet as name, rows, columns and cell texts into
// one flat answer that crosses the pipe from the child; the limits are kept
// while it is written, so a file past one stops the read where it is.

class RawAnswer
{
public:
    // The whole allowance is reserved at once: pages are only taken as
    // they are written, and the answer never moves to a larger block.
    explicit RawAnswer(const ReaderLimits &limits) : m_limits(limits) { out.reserve(size_t(limits.bytes)); }

    // Written first: the number of sheets whose data follows.
    void count(quint32 sheets) { number(sheets); }
    // Checks the sheet's rows and columns, and the running cell total over all sheets, before
    // writing its name and size. For example, two sheets of 1000 × 20 count 40000 cells. The
    // sheet's rows × cols cells must then follow, row by row, before the next sheet.
    bool sheet(const char *name, size_t len, qint64 rows, qint64 cols)
    {
        if (rows > m_limits.rows)
            return past(ReadBound::Rows, "rows");
        if (cols > m_limits.columns)
            return past(ReadBound::Columns, "columns");
        m_cells += rows * cols;
        if (m_cells > m_limits.cells)
            return past(ReadBound::Cells, "cells");
        if (!text(name, len))
            return false;
        number(quint32(rows));
        number(quint32(cols));
        return true;
    }
    bool cell(const char *t, size_t len)
    {
        // The byte length is tested first. A text no longer in bytes than the limit cannot have
        // more characters, so the character count runs only on long texts.
        if (qint64(len) > m_limits.cellLength && characters(t, len) > m_limits.cellLength)
            return past(ReadBound::CellLength, "cell text");
        return text(t, len);
    }
    // Whether bytes more of cell texts (with their lengths) still fit.
    bool room(qint64 bytes) { return qint64(out.size()) + bytes <= m_limits.bytes || past(ReadBound::Size, "cell texts"); }
    // The error becomes "bound N detail", with N the enum value, which is the form answerOf parses
    // back.
    bool past(ReadBound bound, const std::string &detail)
    {
        error = "bound " + std::to_string(int(bound)) + ' ' + detail;
        return false;
    }
    // A free-form error text. answerOf recognises the exact text "password".
    bool damaged(const std::string &detail)
    {
        error = detail;
        return false;
    }

    // Holds, in order: the sheet count, then for each sheet its name, row count, column count and
    // rows × columns cell texts. Each text is a 4-byte length in native byte order followed by its
    // UTF-8 bytes.
    std::string out;
    // The error text sent instead of out when parsing returns false.
    std::string error;

private:
    // Native byte order is enough, because the reader runs on the same machine.
    void number(quint32 v) { out.append(reinterpret_cast<const char *>(&v), sizeof v); }
    bool text(const char *t, size_t len)
    {
        // Room is kept for the two numbers after a sheet name.
        if (qint64(out.size() + len) + 12 > m_limits.bytes)
            return past(ReadBound::Size, "cell texts");
        // With 4-byte numbers, 12 covers this text's length prefix and the two numbers that may
        // follow it.
        number(quint32(len));
        out.append(t, len);
        return true;
    }
    // Characters of UTF-8 text: every byte that does not continue one.
    static qint64 characters(const char *t, size_t len)
    {
        // A three-byte character counts once, because its two continuation bytes start with the
        // bits 10.
        qint64 n = 0;
        for (size_t i = 0; i < len; ++i)
            n += (quint8(t[i]) & 0xC0) != 0x80;
        return n;
    }

    // Held by reference, so the caller's limits must outlive the answer.
    const ReaderLimits &m_limits;
    // Cells declared so far, summed over every sheet.
    qint64 m_cells = 0;
};

class RawReader
{
public:
    // Reads back the layout RawAnswer writes. Holds a reference, so the data must outlive the
    // reader.
    explicit RawReader(const QByteArray &data) : m_data(data) {}
    bool number(quint32 *v)
    {
        // Checks the bytes left before each read, so a short answer gives false instead of reading
        // past the end.
        if (m_data.size() - m_at < qsizetype(sizeof *v))
            return false;
        memcpy(v, m_data.constData() + m_at, sizeof *v);
        m_at += sizeof *v;
        return true;
    }
    bool text(QString *t)
    {
        quint32 len = 0;
        // A length larger than the bytes remaining fails as well.
        if (!number(&len) || m_data.size() - m_at < qsizetype(len))
            return false;
        *t = QString::fromUtf8(m_data.constData() + m_at, qsizetype(len));
        m_at += len;
        return true;
    }

private:
    const QByteArray &m_data;
    qsizetype m_at = 0;
};

// Rebuilds the worksheets from an answer. Any count or text that runs past the data refuses the
// whole read as cut short.
WorkbookRead decodeRaw(const QByteArray &raw, const ReaderLimits &limits)
{
    RawReader in(raw);
    quint32 count = 0;
    if (!in.number(&count))
        return refused(QStringLiteral("no answer"));
    WorkbookRead book;
    for (quint32 s = 0; s < count; ++s) {
        QString name;
        quint32 rows = 0;
        quint32 cols = 0;
        // Rows × columns is multiplied in 64 bits and checked against the cell limit before
        // anything is reserved. This keeps the counts read from asking for more room than the
        // limit allows, and 70000 × 70000 does not wrap.
        if (!in.text(&name) || !in.number(&rows) || !in.number(&cols) || qint64(rows) * cols > limits.cells)
            return refused(QStringLiteral("answer cut short"));
        QList<QStringList> grid;
        grid.reserve(rows);
        for (quint32 r = 0; r < rows; ++r) {
            QStringList line;
            line.reserve(cols);
            for (quint32 c = 0; c < cols; ++c) {
                QString cell;
                if (!in.text(&cell))
                    return refused(QStringLiteral("answer cut short"));
                line << cell;
            }
            grid << line;
        }
        // Each sheet goes through shape, which turns its first row into headings.
        book.sheets << shape(name, std::move(grid));
    }
    // Bytes after the last sheet are ignored.
    book.ok = true;
    return book;
}

// parsed comes from the child's lead byte. When it is set, the rest is the answer; otherwise the
// rest is the error text.
WorkbookRead answerOf(bool parsed, const QByteArray &rest, const ReaderLimits &limits)
{
    if (parsed)
        return decodeRaw(rest, limits);
    const QString error = QString::fromUtf8(rest);
    if (error == QLatin1String("password"))
        return refused(QStringLiteral("password protected"), QStringLiteral("Excel文件设有密码，无法读取！"));
    if (error.startsWith(QLatin1String("bound "))) {
        const int bound = error.section(u' ', 1, 1).toInt();
        // Only values above None and up to Time name a bound. For example, "bound N rows" with a
        // valid N gives that bound's message with detail "rows". Any other error text becomes the
        // detail of the damaged-file message.
        if (bound > int(ReadBound::None) && bound <= int(ReadBound::Time))
            return pastBound(ReadBound(bound), limits, error.section(u' ', 2));
    }
    return refused(error);
}

// ---- .xls -----------------------------------------------------------------

class XlsHandle
{
public:
    // Closes the freexl handle on every return path of parseXls.
    ~XlsHandle()
    {
        if (h)
            freexl_close(h);
    }
    const void *h = nullptr;
};

// The .xls library trusts the offsets inside the file, and some damaged files
// make it write through wild pointers; it only ever runs in the child.
bool parseXls(const char *path, RawAnswer &answer)
{
    XlsHandle xls;
    if (freexl_open(path, &xls.h) != FREEXL_OK)
        return answer.damaged("freexl_open failed");
    unsigned int info = 0;
    if (freexl_get_info(xls.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return answer.damaged("password");
    unsigned int count = 0;
    // A count of zero or above 1024 is refused as having no worksheet.
    if (freexl_get_info(xls.h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0 || count > 1024)
        return answer.damaged("no worksheet");
    answer.count(count);
    // The index type matches what the library takes; count is at most 1024 here, so it fits.
    for (unsigned short s = 0; s < count; ++s) {
        const char *name = nullptr;
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_get_worksheet_name(xls.h, s, &name) != FREEXL_OK || freexl_select_active_worksheet(xls.h, s) != FREEXL_OK
            || freexl_worksheet_dimensions(xls.h, &rows, &cols) != FREEXL_OK)
            return answer.damaged("sheet unreadable");
        // A null sheet name is sent as empty text.
        if (!answer.sheet(name ? name : "", name ? strlen(name) : 0, rows, cols))
            return false;
        // Numbers are formatted into this buffer, and snprintf's return value is the length
        // written. 64 bytes holds any %d value or %.15g double.
        char number[64];
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(xls.h, r, c, &v) != FREEXL_OK)
                    return answer.damaged("cell unreadable");
                bool kept = true;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    kept = answer.cell(number, size_t(snprintf(number, sizeof number, "%d", v.value.int_value)));
                    break;
                case FREEXL_CELL_DOUBLE:
                    // %.15g keeps 15 significant digits, the same form the .xlsx reader uses: 3.0
                    // becomes "3" and 0.1 stays "0.1".
                    kept = answer.cell(number, size_t(snprintf(number, sizeof number, "%.15g", v.value.double_value)));
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                // The library gives dates and times as text, which is passed on unchanged.
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    kept = answer.cell(v.value.text_value ? v.value.text_value : "",
                                       v.value.text_value ? strlen(v.value.text_value) : 0);
                    break;
                default:
                    // Any other cell type is written as empty text, so each row still carries cols
                    // cells.
                    kept = answer.cell("", 0);
                }
                if (!kept)
                    return false;
            }
        }
    }
    return true;
}

// ---- .xlsx ----------------------------------------------------------------

class Zip
{
public:
    // The outcome of reading one part. TooLarge means the part would pass the remaining byte
    // budget.
    enum class Part { Read, Missing, Damaged, TooLarge };

    // A null handle means the path is no zip archive; XlsxReader checks z before any other call.
    Zip(const QString &path, qint64 budget) : z(unzOpen64(QFile::encodeName(path).constData())), m_left(budget) {}
    ~Zip()
    {
        if (z)
            unzClose(z);
    }
    // Size the archive gives for the part; 0 when missing.
    qint64 declaredSize(const QString &name) const
    {
        unz_file_info64 info;
        // A case-sensitivity value of 2 asks minizip to match part names case-insensitively.
        if (unzLocateFile(z, name.toUtf8().constData(), 2) != UNZ_OK
            || unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return 0;
        return qint64(qMin(info.uncompressed_size, quint64(std::numeric_limits<qint64>::max() / 4)));
    }
    // Every part read counts against one budget, also a part read again
    // for another sheet: sheets that all point at one large part are as
    // large as that part times their number.
    Part read(const QString &name, QByteArray *data)
    {
        if (unzLocateFile(z, name.toUtf8().constData(), 2) != UNZ_OK)
            return Part::Missing;
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return Part::Damaged;
        // The declared size is checked first, but the loop below still counts the real bytes,
        // because what decompresses may differ from what is declared.
        if (info.uncompressed_size > quint64(m_left))
            return Part::TooLarge;
        if (unzOpenCurrentFile(z) != UNZ_OK)
            return Part::Damaged;
        data->clear();
        // Reserving the declared size is bounded by the check just above.
        data->reserve(qsizetype(info.uncompressed_size));
        char buffer[65536];
        int n = 0;
        // unzReadCurrentFile returns the bytes read, 0 at the end, and a negative code on error. A
        // negative n ends the loop and is reported as Damaged below.
        while ((n = unzReadCurrentFile(z, buffer, sizeof buffer)) > 0) {
            // The budget drops by the real bytes, so a part that unpacks beyond its declared size
            // is stopped once the budget is used up.
            m_left -= n;
            if (m_left < 0) {
                unzCloseCurrentFile(z);
                return Part::TooLarge;
            }
            data->append(buffer, n);
        }
        // A CRC mismatch shows up at the close.
        const int closed = unzCloseCurrentFile(z);
        return n == 0 && closed == UNZ_OK ? Part::Read : Part::Damaged;
    }
    unzFile z;

private:
    // Bytes still allowed across all reads; starts at limits.bytes.
    qint64 m_left;
};

// Length of the longest piece of markup, from '<' to its '>'. The XML reader
// checks every attribute of a tag against those before it, so a tag with many
// attributes costs the square of their count: a long tag is refused before
// any parsing.
qsizetype longestMarkup(const QByteArray &xml)
{
    qsizetype longest = 0;
    qsizetype start = -1;
    bool quoting = false; // declarations and comments take no quotes
    char quote = 0;
    for (qsizetype i = 0; i < xml.size(); ++i) {
        const char c = xml.at(i);
        if (start < 0) {
            if (c == '<') {
                start = i;
                // Quotes are not tracked in markup starting with "<!", so a quote inside a comment
                // or declaration cannot hide its closing '>'.
                quoting = i + 1 < xml.size() && xml.at(i + 1) != '!';
            }
        } else if (quote) {
            if (c == quote)
                quote = 0;
        } else if (quoting && (c == '"' || c == '\'')) {
            quote = c;
        } else if (c == '>') {
            longest = qMax(longest, i - start);
            start = -1;
        }
    }
    // An unclosed '<' counts up to the end of the data.
    return start < 0 ? longest : qMax(longest, xml.size() - start);
}

QString attribute(const QXmlStreamReader &xml, const char *name)
{
    // Gives an empty string when the attribute is absent.
    return xml.attributes().value(QLatin1String(name)).toString();
}

// Text of every <t> under the current element, phonetic runs left out.
QString collectText(QXmlStreamReader &xml)
{
    QString text;
    // Starts inside the current element and returns once that element's end tag brings depth back
    // to 0.
    int depth = 1;
    int phonetic = 0;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            // phonetic counts nested rPh elements; any <t> inside them is skipped.
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0) {
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth; // the reader stands on </t> already
            }
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
        }
    }
    return text;
}

// Zero-based column of a cell reference such as "AB12"; -1 when malformed.
int columnOf(const QString &ref)
{
    // Letters accumulate in base 26 with A as 1. "AB12" gives 1 × 26 + 2 = 28, so column 27. More
    // than three letters, as in "ABCD1", gives -1.
    int col = 0;
    int letters = 0;
    for (QChar ch : ref) {
        const char16_t u = ch.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            break;
        col = col * 26 + (u - 'A' + 1);
        if (++letters > 3)
            return -1;
    }
    return letters == 0 ? -1 : col - 1;
}

// Reads an .xlsx archive into the answer. The relationships part maps sheet ids to part paths, the
// workbook part lists the sheets in order, shared strings are loaded once, and then each sheet is
// parsed and written as a dense grid.
class XlsxReader
{
public:
    // The zip's byte budget is the whole byte limit, shared by every part read.
    XlsxReader(const QString &path, const ReaderLimits &limits, RawAnswer &answer)
        : m_zip(path, limits.bytes), m_limits(limits), m_answer(answer)
    {
    }

    bool read()
    {
        if (!m_zip.z)
            return m_answer.damaged("not a zip archive");
        QByteArray workbook, rels, strings;
        // The workbook part and its relationships must exist and read cleanly; any failure here is
        // already recorded in the answer.
        if (!part(QStringLiteral("xl/workbook.xml"), &workbook) || !part(QStringLiteral("xl/_rels/workbook.xml.rels"), &rels))
            return false;
        bool missing = false;
        // A missing sharedStrings.xml is allowed, but a damaged or too-large one still fails.
        if (!part(QStringLiteral("xl/sharedStrings.xml"), &strings, &missing) && !missing)
            return false;
        QHash<QString, QString> targets;
        {
            QXmlStreamReader xml(rels);
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("Relationship"))
                    targets.insert(attribute(xml, "Id"), attribute(xml, "Target"));
            }
            if (xml.hasError())
                return m_answer.damaged("relations: " + xml.errorString().toStdString());
        }
        QList<QPair<QString, QString>> sheets; // name, part
        {
            QXmlStreamReader xml(workbook);
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
                    QString id;
                    // The id is matched by local name, so r:id is found whatever its namespace
                    // prefix.
                    for (const QXmlStreamAttribute &a : xml.attributes())
                        if (a.name() == QLatin1String("id"))
                            id = a.value().toString();
                    if (!targets.contains(id))
                        return m_answer.damaged("sheet without a part");
                    sheets.append({attribute(xml, "name"), partPath(targets.value(id))});
                }
            }
            if (xml.hasError())
                return m_answer.damaged("workbook: " + xml.errorString().toStdString());
        }
        // A workbook with no sheets, or more than 1024, is refused.
        if (sheets.isEmpty() || sheets.size() > 1024)
            return m_answer.damaged("no worksheet");
        // What the sheets would unpack to, known before any of it is parsed;
        // the reads below still count what really comes out.
        qint64 declared = m_zip.declaredSize(QStringLiteral("xl/sharedStrings.xml"));
        for (const auto &sheet : sheets)
            declared += m_zip.declaredSize(sheet.second);
        // Declared sizes are added to the parts already read. With 4 MB allowed, a 3 MB sheet and
        // 2 MB of shared strings stop here before either is unpacked.
        if (declared + workbook.size() + rels.size() > m_limits.bytes)
            return m_answer.past(ReadBound::Size, "parts");
        // Shared strings are parsed before any sheet, because sheet cells index into them.
        if (!strings.isEmpty() && !sharedStrings(strings))
            return false;
        m_answer.count(quint32(sheets.size()));
        // Sheets are read in workbook order. A failure on any one returns false, and the child
        // then sends the error instead of the partial answer.
        for (const auto &[name, path] : sheets) {
            QByteArray data;
            if (!part(path, &data) || !sheet(name, data))
                return false;
        }
        return true;
    }

private:
    // Reads one part and refuses it when its longest markup passes the cell-length limit. When
    // missing is given, it is set for every outcome.
    bool part(const QString &name, QByteArray *data, bool *missing = nullptr)
    {
        const Zip::Part got = m_zip.read(name, data);
        if (missing)
            *missing = got == Zip::Part::Missing;
        if (got == Zip::Part::TooLarge)
            return m_answer.past(ReadBound::Size, name.toStdString());
        if (got != Zip::Part::Read)
            return m_answer.damaged(name.toStdString() + " unreadable");
        if (longestMarkup(*data) > m_limits.cellLength)
            return m_answer.past(ReadBound::CellLength, name.toStdString() + ": markup");
        return true;
    }

    // Targets are relative to xl/ unless they start with '/'. A leading "../" drops the xl/ base,
    // so "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and "/xl/s.xml" gives
    // "xl/s.xml".
    static QString partPath(const QString &target)
    {
        if (target.startsWith(u'/'))
            return target.mid(1);
        QString t = target;
        QString base = QStringLiteral("xl/");
        while (t.startsWith(QLatin1String("../"))) {
            t = t.mid(3);
            base.clear();
        }
        return base + t;
    }

    // Each si element becomes one entry, indexed by position. The entry count is capped by the
    // cell limit.
    bool sharedStrings(const QByteArray &data)
    {
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
                m_strings << collectText(xml).toUtf8();
                if (m_strings.size() > m_limits.cells)
                    return m_answer.past(ReadBound::Cells, "shared strings");
            }
        }
        // Returns true when parsing ended without an XML error; otherwise it records the damage
        // and returns false.
        return !xml.hasError() || m_answer.damaged("shared strings damaged");
    }

    // Collects cells sparsely by row and column, then writes a dense grid up to the last row and
    // the widest column seen. Cells only at A1 and C3 give 3 rows × 3 columns, with the other
    // seven cells empty.
    bool sheet(const QString &name, const QByteArray &data)
    {
        QXmlStreamReader xml(data);
        QMap<int, QMap<int, QByteArray>> cells;
        qint64 stored = 0;
        int nextRow = 0;
        int maxCol = -1;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != QLatin1String("row"))
                continue;
            bool ok = false;
            const int r = attribute(xml, "r").toInt(&ok);
            // The r attribute is one-based. A row without a usable r follows the previous row.
            nextRow = ok ? r - 1 : nextRow;
            if (nextRow < 0)
                return m_answer.damaged("row out of range");
            if (nextRow >= m_limits.rows)
                return m_answer.past(ReadBound::Rows, "row " + std::to_string(nextRow + 1));
            int nextCol = 0;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("row"))
                    break;
                if (!xml.isStartElement() || xml.name() != QLatin1String("c"))
                    continue;
                const QString ref = attribute(xml, "r");
                // A cell without a reference follows the previous cell in its row.
                const int col = ref.isEmpty() ? nextCol : columnOf(ref);
                if (col < 0)
                    return m_answer.damaged("bad cell reference " + ref.toStdString());
                if (col >= m_limits.columns)
                    return m_answer.past(ReadBound::Columns, "cell " + ref.toStdString());
                nextCol = col + 1;
                QByteArray text;
                if (!cellText(xml, &text))
                    return false;
                // stored counts every cell element read, including one repeating a reference,
                // which replaces the earlier map entry.
                if (++stored > m_limits.cells)
                    return m_answer.past(ReadBound::Cells, "cells");
                cells[nextRow][col] = text;
                maxCol = qMax(maxCol, col);
            }
            ++nextRow;
        }
        if (xml.hasError())
            return m_answer.damaged(xml.errorString().toStdString());
        const QByteArray title = name.toUtf8();
        // The row count comes from the highest row holding a cell, so empty rows at the end add
        // nothing.
        const int rows = cells.isEmpty() ? 0 : cells.lastKey() + 1;
        if (!m_answer.sheet(title.constData(), size_t(title.size()), rows, maxCol + 1))
            return false;
        // Cells that share one long text would be copied before the size
        // limit stops them: their size is known beforehand.
        qint64 bytes = qint64(rows) * (maxCol + 1) * 4;
        for (const QMap<int, QByteArray> &row : std::as_const(cells))
            for (const QByteArray &text : row)
                bytes += text.size();
        if (!m_answer.room(bytes))
            return false;
        for (int r = 0; r < rows; ++r) {
            const auto it = cells.constFind(r);
            for (int c = 0; c <= maxCol; ++c) {
                // Rows and cells absent from the map are written as empty text.
                const QByteArray text = it == cells.cend() ? QByteArray() : it->value(c);
                if (!m_answer.cell(text.constData(), size_t(text.size())))
                    return false;
            }
        }
        return true;
    }

    // The cell the reader stands on, as text; false when its shared string
    // does not exist.
    bool cellText(QXmlStreamReader &xml, QByteArray *text)
    {
        // t is read before moving past the c start tag, while its attributes are still current.
        const QString type = attribute(xml, "t");
        QString value;
        QString inlineText;
        // depth counts nested elements other than v and is, which are read whole.
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("v"))
                    value = xml.readElementText();
                else if (xml.name() == QLatin1String("is"))
                    inlineText = collectText(xml);
                else
                    ++depth;
            } else if (xml.isEndElement()) {
                --depth;
            }
        }
        // For type s, the value indexes the shared strings. An index that is not a number or lies
        // outside the table refuses the file.
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = value.trimmed().toInt(&ok);
            if (!ok || i < 0 || i >= m_strings.size())
                return m_answer.damaged("shared string out of range");
            *text = m_strings.at(i);
        } else if (type == QLatin1String("inlineStr")) {
            *text = inlineText.toUtf8();
        } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
            *text = value.toUtf8();
        } else if (type == QLatin1String("b")) {
            *text = value.trimmed() == QLatin1String("1") ? "TRUE" : "FALSE";
        } else {
            // Numbers and untyped cells are reformatted with 15 significant digits, like the .xls
            // reader. A value that does not parse is kept as it is, so an empty value gives empty
            // text.
            bool ok = false;
            const double d = value.trimmed().toDouble(&ok);
            *text = ok ? QByteArray::number(d, 'g', 15) : value.toUtf8();
        }
        return true;
    }

    Zip m_zip;
    const ReaderLimits &m_limits;
    RawAnswer &m_answer;
    // One entry per shared string, in file order.
    QList<QByteArray> m_strings; // UTF-8, as the answer takes them
};

enum class Format { Xls, Xlsx };

// For .xls, the path is converted with the local file-name encoding before the library opens it.
bool parse(Format format, const QString &path, const ReaderLimits &limits, RawAnswer &answer)
{
    if (format == Format::Xls)
        return parseXls(QFile::encodeName(path).constData(), answer);
    return XlsxReader(path, limits, answer).read();
}

// ---- the child --------------------------------------------------------------
//
// Both readers run in a forked child that answers through a pipe: a child
// that dies, runs out of its memory allowance or past the time limit means a
// refused file, never a dead or stuck program. The child only turns bytes
// into text; it touches nothing the program shares between threads.

#if defined(Q_OS_UNIX)
WorkbookRead readIsolated(Format format, const QString &path, const ReaderLimits &limits)
{
    int fds[2];
    // The parent reads from fds[0] and the child writes to fds[1].
    if (pipe(fds) != 0)
        return refused(QStringLiteral("no pipe"));
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return refused(QStringLiteral("no child"));
    }
    if (pid == 0) {
        close(fds[0]);
        // A crash here ends this child quietly; no handler of the parent's runs.
        for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
            signal(sig, SIG_DFL);
        // A damaged size field can ask for any amount: allow a gigabyte on
        // top of what the program already maps.
        rlim_t mapped = 0;
        // The first field of /proc/self/statm is the program's total size in pages; multiplied by
        // the page size, it gives the bytes mapped. If the file cannot be read, mapped stays 0 and
        // the allowance is one gigabyte.
        if (const int statm = open("/proc/self/statm", O_RDONLY); statm >= 0) {
            char text[64] = {};
            if (read(statm, text, sizeof text - 1) > 0)
                mapped = rlim_t(strtoull(text, nullptr, 10)) * rlim_t(sysconf(_SC_PAGESIZE));
            close(statm);
        }
        // Sets both the soft and hard address-space limit, so 200 MB already mapped gives a limit
        // of about 1.2 GB.
        const rlimit memory{mapped + (rlim_t(1) << 30), mapped + (rlim_t(1) << 30)};
        setrlimit(RLIMIT_AS, &memory);
        RawAnswer answer(limits);
        const bool parsed = parse(format, path, limits, answer);
        // The reply's first byte is '1' for an answer and '0' for an error text.
        std::string reply(1, parsed ? '1' : '0');
        reply += parsed ? answer.out : answer.error;
        const char *p = reply.data();
        size_t left = reply.size();
        // write may take only part of the reply, so the loop sends the rest. A failed write ends
        // the child with status 1, which the parent refuses.
        while (left > 0) {
            const ssize_t n = write(fds[1], p, left);
            if (n <= 0)
                _exit(1);
            p += n;
            left -= size_t(n);
        }
        // _exit skips atexit handlers and static destructors in the child's copy of the program.
        _exit(0);
    }
    // Once the parent closes its write end, read returns 0 as soon as the child closes its end or
    // exits.
    close(fds[1]);
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    ReadBound stopped = ReadBound::None;
    for (;;) {
        pollfd ready{fds[0], POLLIN, 0};
        // poll waits at most 200 ms, less when the limit is shorter, so the time limit is checked
        // even while the child sends nothing. qBound keeps the wait at least 1 ms.
        const int waited = poll(&ready, 1, qBound(1, limits.milliseconds, 200));
        // An interrupted poll simply loops; any other error stops reading.
        if (waited < 0 && errno != EINTR)
            break;
        if (waited > 0) {
            char buffer[65536];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            // 0 means the child closed the pipe, and the reply is complete.
            if (n <= 0)
                break;
            reply.append(buffer, n);
        }
        // The child keeps the size limit itself.
        if (reply.size() > limits.bytes + 65536)
            stopped = ReadBound::Size;
        else if (clock.elapsed() > limits.milliseconds)
            stopped = ReadBound::Time;
        // The parent stops only 64 KiB past the byte limit. Past that, or past the time limit, the
        // child is killed and reported as having passed that bound.
        if (stopped != ReadBound::None) {
            kill(pid, SIGKILL);
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    // The child is always reaped, also after a kill, retrying when the wait is interrupted.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (stopped != ReadBound::None)
        return pastBound(stopped, limits, QStringLiteral("reader stopped"));
    // A child ended by a signal, exiting with a non-zero status, or sending nothing gives the
    // failed-reader message. This covers a crash in a library and a passed memory limit.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || reply.isEmpty())
        return refused(QStringLiteral("reader failed on the file"));
    // After a clean exit with a reply, the lead byte decides between answer and error.
    return answerOf(reply.at(0) == '1', reply.mid(1), limits);
}
#else
// Runs the same parse and answer format in-process; the memory and time limits are not applied
// here.
WorkbookRead readIsolated(Format format, const QString &path, const ReaderLimits &limits)
{
    RawAnswer answer(limits);
    const bool parsed = parse(format, path, limits, answer);
    return answerOf(parsed, QByteArray::fromStdString(parsed ? answer.out : answer.error), limits);
}
#endif

} // namespace

// Names in workbook order.
QStringList WorkbookRead::sheetNames() const
{
    QStringList names;
    for (const Worksheet &s : sheets)
        names << s.name;
    return names;
}

// Only the first eight bytes decide the format; the file name's extension is not looked at.
WorkbookRead readWorkbook(const QString &path, const ReaderLimits &limits)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("no such file"), QStringLiteral("请选择要导入的excel源文件！"));
    const QByteArray head = file.read(8);
    file.close();
    // Files starting with these eight bytes are read as .xls.
    if (head.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) {
        // An .xls file is read whole and unpacked by nobody: its size is what it holds.
        if (QFileInfo(path).size() > limits.bytes)
            return pastBound(ReadBound::Size, limits, QStringLiteral("file"));
        return readIsolated(Format::Xls, path, limits);
    }
    // Files starting with a zip local header are read as .xlsx, and their size is checked as the
    // parts are unpacked.
    if (head.startsWith("PK\x03\x04"))
        return readIsolated(Format::Xlsx, path, limits);
    // Any other start is refused before a child is forked.
    return refused(QStringLiteral("neither .xls nor .xlsx"));
}

} // namespace velmora::maintenance
