#include "SpreadsheetReader.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QElapsedTimer>
#include <QXmlStreamReader>
#include <cstring>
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
// Far beyond any catalogue a person keys in; a file claiming more is
// damaged or hostile, and refusing it keeps memory bounded.
constexpr qint64 kMaxCells = 2'000'000;
constexpr qint64 kMaxPartBytes = 64 * 1024 * 1024;
constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1'048'576;

const QString kDamaged = QStringLiteral("Excel文件已损坏或格式不对，无法读取！");

WorkbookRead refused(const QString &detail, const QString &message = kDamaged)
{
    WorkbookRead r;
    r.message = message;
    r.detail = detail;
    return r;
}

QString numberText(double v)
{
    return QString::number(v, 'g', 15);
}

// Headings from the first row; every later row padded or cut to their width.
Worksheet shape(const QString &name, QList<QStringList> grid)
{
    Worksheet ws;
    ws.name = name;
    if (grid.isEmpty())
        return ws;
    ws.headings = grid.takeFirst();
    while (!ws.headings.isEmpty() && ws.headings.last().trimmed().isEmpty())
        ws.headings.removeLast();
    for (QString &h : ws.headings)
        h = h.trimmed();
    const qsizetype width = ws.headings.size();
    for (QStringList &row : grid) {
        row.resize(width);
        bool blank = true;
        for (const QString &cell : row)
            blank = blank && cell.trimmed().isEmpty();
        if (!blank)
            ws.rows << row;
    }
    return ws;
}

// ---- .xls -----------------------------------------------------------------
//
// The .xls library trusts the offsets inside the file, and some damaged files
// make it write through wild pointers. It therefore runs in a forked child
// that answers through a pipe: a child that dies or hangs means a damaged
// file, never a dead program.

class XlsHandle
{
public:
    ~XlsHandle()
    {
        if (h)
            freexl_close(h);
    }
    const void *h = nullptr;
};

void putRaw(std::string &out, quint32 v) { out.append(reinterpret_cast<const char *>(&v), sizeof v); }
void putRaw(std::string &out, const char *text, size_t len)
{
    putRaw(out, quint32(len));
    out.append(text, len);
}

// Every sheet as name, rows, columns and cell texts; plain C++ only, as it
// runs in the forked child. false with a reason in error.
bool parseXlsRaw(const char *path, std::string &out, std::string &error)
{
    XlsHandle xls;
    if (freexl_open(path, &xls.h) != FREEXL_OK) {
        error = "freexl_open failed";
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(xls.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        error = "password";
        return false;
    }
    unsigned int count = 0;
    if (freexl_get_info(xls.h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0 || count > 1024) {
        error = "no worksheet";
        return false;
    }
    putRaw(out, count);
    qint64 cells = 0;
    for (unsigned short s = 0; s < count; ++s) {
        const char *name = nullptr;
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_get_worksheet_name(xls.h, s, &name) != FREEXL_OK || freexl_select_active_worksheet(xls.h, s) != FREEXL_OK
            || freexl_worksheet_dimensions(xls.h, &rows, &cols) != FREEXL_OK) {
            error = "sheet unreadable";
            return false;
        }
        cells += qint64(rows) * cols;
        if (rows > unsigned(kMaxRows) || cells > kMaxCells) {
            error = "too many cells";
            return false;
        }
        putRaw(out, name ? name : "", name ? strlen(name) : 0);
        putRaw(out, rows);
        putRaw(out, cols);
        char number[64];
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(xls.h, r, c, &v) != FREEXL_OK) {
                    error = "cell unreadable";
                    return false;
                }
                switch (v.type) {
                case FREEXL_CELL_INT:
                    putRaw(out, number, size_t(snprintf(number, sizeof number, "%d", v.value.int_value)));
                    break;
                case FREEXL_CELL_DOUBLE:
                    putRaw(out, number, size_t(snprintf(number, sizeof number, "%.15g", v.value.double_value)));
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    putRaw(out, v.value.text_value ? v.value.text_value : "",
                           v.value.text_value ? strlen(v.value.text_value) : 0);
                    break;
                default:
                    putRaw(out, "", 0);
                }
            }
        }
    }
    return true;
}

class RawReader
{
public:
    explicit RawReader(const QByteArray &data) : m_data(data) {}
    bool number(quint32 *v)
    {
        if (m_data.size() - m_at < qsizetype(sizeof *v))
            return false;
        memcpy(v, m_data.constData() + m_at, sizeof *v);
        m_at += sizeof *v;
        return true;
    }
    bool text(QString *t)
    {
        quint32 len = 0;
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

WorkbookRead decodeXlsRaw(const QByteArray &raw)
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
        if (!in.text(&name) || !in.number(&rows) || !in.number(&cols) || qint64(rows) * cols > kMaxCells)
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
        book.sheets << shape(name, std::move(grid));
    }
    book.ok = true;
    return book;
}

WorkbookRead xlsAnswer(bool parsed, const std::string &out, const std::string &error)
{
    if (!parsed)
        return error == "password" ? refused(QStringLiteral("password protected"), QStringLiteral("Excel文件设有密码，无法读取！"))
                                   : refused(QString::fromStdString(error));
    return decodeXlsRaw(QByteArray::fromStdString(out));
}

#if defined(Q_OS_UNIX)
WorkbookRead readXls(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    int fds[2];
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
        if (const int statm = open("/proc/self/statm", O_RDONLY); statm >= 0) {
            char text[64] = {};
            if (read(statm, text, sizeof text - 1) > 0)
                mapped = rlim_t(strtoull(text, nullptr, 10)) * rlim_t(sysconf(_SC_PAGESIZE));
            close(statm);
        }
        const rlimit memory{mapped + (rlim_t(1) << 30), mapped + (rlim_t(1) << 30)};
        setrlimit(RLIMIT_AS, &memory);
        std::string out;
        std::string error;
        const bool parsed = parseXlsRaw(file.constData(), out, error);
        std::string answer(1, parsed ? '1' : '0');
        answer += parsed ? out : error;
        const char *p = answer.data();
        size_t left = answer.size();
        while (left > 0) {
            const ssize_t n = write(fds[1], p, left);
            if (n <= 0)
                _exit(1);
            p += n;
            left -= size_t(n);
        }
        _exit(0);
    }
    close(fds[1]);
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    for (;;) {
        pollfd ready{fds[0], POLLIN, 0};
        const int waited = poll(&ready, 1, 200);
        if (waited < 0 && errno != EINTR)
            break;
        if (waited > 0) {
            char buffer[65536];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            answer.append(buffer, n);
        }
        if (clock.elapsed() > 20000 || answer.size() > kMaxPartBytes * 4) {
            timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.isEmpty())
        return refused(timedOut ? QStringLiteral("reader hung") : QStringLiteral("reader failed on the file"));
    const bool parsed = answer.at(0) == '1';
    const QByteArray rest = answer.mid(1);
    return xlsAnswer(parsed, rest.toStdString(), rest.toStdString());
}
#else
WorkbookRead readXls(const QString &path)
{
    std::string out;
    std::string error;
    const bool parsed = parseXlsRaw(QFile::encodeName(path).constData(), out, error);
    return xlsAnswer(parsed, out, error);
}
#endif

// ---- .xlsx ----------------------------------------------------------------

class Zip
{
public:
    explicit Zip(const QString &path) : z(unzOpen64(QFile::encodeName(path).constData())) {}
    ~Zip()
    {
        if (z)
            unzClose(z);
    }
    // The part's bytes; false when missing, damaged or too large.
    bool read(const QString &name, QByteArray *data, bool *missing = nullptr) const
    {
        if (missing)
            *missing = false;
        if (unzLocateFile(z, name.toUtf8().constData(), 2) != UNZ_OK) {
            if (missing)
                *missing = true;
            return false;
        }
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
            || info.uncompressed_size > quint64(kMaxPartBytes) || unzOpenCurrentFile(z) != UNZ_OK)
            return false;
        data->clear();
        char buffer[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(z, buffer, sizeof buffer)) > 0) {
            data->append(buffer, n);
            if (data->size() > kMaxPartBytes) {
                unzCloseCurrentFile(z);
                return false;
            }
        }
        // A CRC mismatch shows up at the close.
        const int closed = unzCloseCurrentFile(z);
        return n == 0 && closed == UNZ_OK;
    }
    unzFile z;
};

QString attribute(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1String(name)).toString();
}

// Text of every <t> under the current element, phonetic runs left out.
QString collectText(QXmlStreamReader &xml)
{
    QString text;
    int depth = 1;
    int phonetic = 0;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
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

bool sharedStrings(const QByteArray &data, QStringList *out, qint64 *budget)
{
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            *out << collectText(xml);
            if (--*budget < 0)
                return false;
        }
    }
    return !xml.hasError();
}

// Zero-based column of a cell reference such as "AB12"; -1 when malformed.
int columnOf(const QString &ref)
{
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
    return letters == 0 || col > kMaxColumns ? -1 : col - 1;
}

bool sheetGrid(const QByteArray &data, const QStringList &strings, QList<QStringList> *grid, qint64 *budget,
               QString *detail)
{
    QXmlStreamReader xml(data);
    QMap<int, QMap<int, QString>> cells;
    int nextRow = 0;
    int maxCol = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = attribute(xml, "r").toInt(&ok);
            nextRow = ok ? r - 1 : nextRow;
            if (nextRow < 0 || nextRow >= kMaxRows) {
                *detail = QStringLiteral("row out of range");
                return false;
            }
            int nextCol = 0;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("row"))
                    break;
                if (!xml.isStartElement() || xml.name() != QLatin1String("c"))
                    continue;
                const QString ref = attribute(xml, "r");
                const int col = ref.isEmpty() ? nextCol : columnOf(ref);
                if (col < 0 || col >= kMaxColumns) {
                    *detail = QStringLiteral("bad cell reference ") + ref;
                    return false;
                }
                nextCol = col + 1;
                const QString type = attribute(xml, "t");
                QString value;
                QString inlineText;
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
                QString text;
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int i = value.trimmed().toInt(&ok);
                    if (!ok || i < 0 || i >= strings.size()) {
                        *detail = QStringLiteral("shared string out of range");
                        return false;
                    }
                    text = strings.at(i);
                } else if (type == QLatin1String("inlineStr")) {
                    text = inlineText;
                } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                    text = value;
                } else if (type == QLatin1String("b")) {
                    text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else {
                    bool ok = false;
                    const double d = value.trimmed().toDouble(&ok);
                    text = ok ? numberText(d) : value;
                }
                if (--*budget < 0) {
                    *detail = QStringLiteral("too many cells");
                    return false;
                }
                cells[nextRow][col] = text;
                maxCol = qMax(maxCol, col);
            }
            ++nextRow;
        }
    }
    if (xml.hasError()) {
        *detail = xml.errorString();
        return false;
    }
    if (cells.isEmpty())
        return true;
    const int rows = cells.lastKey() + 1;
    if (qint64(rows) * (maxCol + 1) > kMaxCells) {
        *detail = QStringLiteral("too many cells");
        return false;
    }
    grid->reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList line(maxCol + 1);
        const auto it = cells.constFind(r);
        if (it != cells.cend())
            for (auto c = it->cbegin(); c != it->cend(); ++c)
                line[c.key()] = c.value();
        *grid << line;
    }
    return true;
}

QString partPath(const QString &target)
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

WorkbookRead readXlsx(const QString &path)
{
    Zip zip(path);
    if (!zip.z)
        return refused(QStringLiteral("not a zip archive"));
    QByteArray workbook, rels, strings;
    if (!zip.read(QStringLiteral("xl/workbook.xml"), &workbook))
        return refused(QStringLiteral("xl/workbook.xml unreadable"));
    if (!zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), &rels))
        return refused(QStringLiteral("workbook relations unreadable"));
    bool missing = false;
    if (!zip.read(QStringLiteral("xl/sharedStrings.xml"), &strings, &missing) && !missing)
        return refused(QStringLiteral("shared strings unreadable"));

    QHash<QString, QString> targets;
    {
        QXmlStreamReader xml(rels);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship"))
                targets.insert(attribute(xml, "Id"), attribute(xml, "Target"));
        }
        if (xml.hasError())
            return refused(QStringLiteral("relations: ") + xml.errorString());
    }
    QList<QPair<QString, QString>> sheets; // name, part
    {
        QXmlStreamReader xml(workbook);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
                QString id;
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == QLatin1String("id"))
                        id = a.value().toString();
                if (!targets.contains(id))
                    return refused(QStringLiteral("sheet without a part"));
                sheets.append({attribute(xml, "name"), partPath(targets.value(id))});
            }
        }
        if (xml.hasError())
            return refused(QStringLiteral("workbook: ") + xml.errorString());
    }
    if (sheets.isEmpty())
        return refused(QStringLiteral("no worksheet"));

    qint64 budget = kMaxCells;
    QStringList shared;
    if (!strings.isEmpty() && !sharedStrings(strings, &shared, &budget))
        return refused(QStringLiteral("shared strings damaged"));
    WorkbookRead book;
    for (const auto &[name, part] : sheets) {
        QByteArray data;
        if (!zip.read(part, &data))
            return refused(QStringLiteral("sheet part unreadable: ") + part);
        QList<QStringList> grid;
        QString detail;
        if (!sheetGrid(data, shared, &grid, &budget, &detail))
            return refused(QStringLiteral("sheet %1: %2").arg(name, detail));
        book.sheets << shape(name, std::move(grid));
    }
    book.ok = true;
    return book;
}

} // namespace

QStringList WorkbookRead::sheetNames() const
{
    QStringList names;
    for (const Worksheet &s : sheets)
        names << s.name;
    return names;
}

WorkbookRead readWorkbook(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("no such file"), QStringLiteral("请选择要导入的excel源文件！"));
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return readXls(path);
    if (head.startsWith("PK\x03\x04"))
        return readXlsx(path);
    return refused(QStringLiteral("neither .xls nor .xlsx"));
}

} // namespace velmora::maintenance
