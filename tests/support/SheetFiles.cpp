/*
 * Builds spreadsheet files for tests and reads them back. A legacy binary workbook is assembled
 * byte by byte: records go into one workbook stream, and that stream is wrapped in a
 * compound-document container. An .xlsx file comes either from libxlsxwriter or from XML parts
 * zipped as given with minizip. sampleSheet supplies fixed sample sheets, and writeSamples writes
 * them in both formats. readXlsxCells reads an .xlsx through zipEntry, resolving shared strings
 * and number formats for the cells of xl/worksheets/sheet1.xml. The helper functions share no
 * state; each call builds its result from its arguments.
 */
#include "SheetFiles.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QXmlStreamReader>
#include <QtEndian>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <xlsxwriter.h>

namespace velmora::test {

namespace {
// Appends v as two little-endian bytes; put32 does the same with four. Every multi-byte value of
// the binary workbook goes through these or through set16/set32.
void put16(QByteArray &b, quint16 v)
{
    char d[2];
    qToLittleEndian(v, d);
    b.append(d, 2);
}
void put32(QByteArray &b, quint32 v)
{
    char d[4];
    qToLittleEndian(v, d);
    b.append(d, 4);
}
// Overwrites bytes in place at offset at, so the array must already be at least at+4 (or at+2)
// bytes long.
void set32(QByteArray &b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }
void set16(QByteArray &b, qsizetype at, quint16 v) { qToLittleEndian(v, b.data() + at); }

// Each record is its type, the payload length, then the payload. The length is cast to quint16, so
// a payload must stay under 65536 bytes for the length to match.
void record(QByteArray &out, quint16 type, const QByteArray &payload)
{
    put16(out, type);
    put16(out, quint16(payload.size()));
    out.append(payload);
}

// Writes UTF-16 code units in little-endian order, so a character outside the basic plane becomes
// two units. QString::size counts the same units, which keeps the length fields written beside
// this text equal to what follows.
QByteArray utf16(const QString &s)
{
    QByteArray b;
    for (QChar c : s)
        put16(b, c.unicode());
    return b;
}

// Builds a 16-byte payload whose only varying field is kind: the globals use 0x0005 and each sheet
// uses 0x0010.
QByteArray bof(quint16 kind)
{
    QByteArray p;
    put16(p, 0x0600);
    put16(p, kind);
    put16(p, 0x0DBB);
    put16(p, 0x07CC);
    put32(p, 0);
    put32(p, 0x06);
    return p;
}

// A sheet stream is a record from bof, one record with the sheet's extent, one record per written
// cell in row-major order, and an empty closing record.
QByteArray sheetStream(const SheetData &sheet)
{
    QByteArray s;
    record(s, 0x0809, bof(0x0010));
    // The column count is the widest row. For example, rows of 15, 15 and 14 values give 15.
    int cols = 0;
    for (const QVariantList &row : sheet.rows)
        cols = qMax(cols, int(row.size()));
    QByteArray dim;
    // The extent payload carries the row count and the column count between zero fields, 14 bytes
    // in all.
    put32(dim, 0);
    put32(dim, quint32(sheet.rows.size()));
    put16(dim, 0);
    put16(dim, quint16(cols));
    put16(dim, 0);
    record(s, 0x0200, dim);
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const QVariantList &row = sheet.rows.at(r);
        for (int c = 0; c < row.size(); ++c) {
            const QVariant &v = row.at(c);
            // Invalid variants and empty strings produce no record. The "" remarks in sampleSheet
            // are therefore absent cells in the .xls file.
            if (!v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                continue;
            QByteArray p;
            // Row and column are narrowed to 16 bits, so positions must stay below 65536 to be
            // kept exactly.
            put16(p, quint16(r));
            put16(p, quint16(c));
            put16(p, 0);
            // A text cell payload is the shared 6-byte position prefix, the character count, a
            // flag byte of 1, then the UTF-16 text. For "张" that is 6 + 2 + 1 + 2 = 11 bytes.
            if (v.typeId() == QMetaType::QString) {
                const QString text = v.toString();
                put16(p, quint16(text.size()));
                p.append(char(1));
                p.append(utf16(text));
                record(s, 0x0204, p);
            } else {
                char d[8];
                qToLittleEndian(v.toDouble(), d);
                p.append(d, 8);
                record(s, 0x0203, p);
            }
        }
    }
    // The empty-payload record closes the sheet stream, matching the one that closes the globals.
    record(s, 0x000A, {});
    return s;
}

// The stream is the globals, followed by each sheet's stream in order. Each sheet entry in the
// globals gets its sheet's byte position once that position is known.
QByteArray workbookStream(const QList<SheetData> &sheets)
{
    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    QByteArray cp;
    put16(cp, 1200);
    record(globals, 0x0042, cp);
    QByteArray datemode;
    put16(datemode, 0);
    record(globals, 0x0022, datemode);
    // The font payload is written five times and the xf payload sixteen times, with fixed contents
    // whatever the sheets hold.
    QByteArray font;
    put16(font, 200);
    put16(font, 0);
    put16(font, 0x7FFF);
    put16(font, 400);
    put16(font, 0);
    font.append(3, '\0');
    font.append(char(0));
    font.append(char(5));
    font.append(char(1));
    font.append(utf16(QStringLiteral("Arial")));
    for (int i = 0; i < 5; ++i)
        record(globals, 0x0031, font);
    QByteArray xf;
    put16(xf, 0);
    put16(xf, 0);
    put16(xf, 0x0001);
    xf.append(14, '\0');
    for (int i = 0; i < 16; ++i)
        record(globals, 0x00E0, xf);
    // Records the byte position where each sheet's entry record begins within the globals, for the
    // patch below.
    QList<qsizetype> sheetOffsets;
    for (const SheetData &sheet : sheets) {
        sheetOffsets << globals.size();
        QByteArray p;
        put32(p, 0);
        p.append(char(0));
        p.append(char(0));
        // The name length is a single byte of UTF-16 unit count, followed by the flag byte 1 and
        // the name's units.
        p.append(char(sheet.name.size()));
        p.append(char(1));
        p.append(utf16(sheet.name));
        record(globals, 0x0085, p);
    }
    record(globals, 0x000A, {});
    QByteArray stream = globals;
    for (int i = 0; i < sheets.size(); ++i) {
        // Offset +4 skips the record's type and length and lands on the zero put32 placeholder.
        // The value written is the stream size before this sheet is appended, which is the sheet's
        // own position. For example, 600 bytes of globals and a 300-byte first sheet give 600 and
        // 900.
        set32(stream, sheetOffsets.at(i) + 4, quint32(stream.size()));
        stream.append(sheetStream(sheets.at(i)));
    }
    return stream;
}

// Writes one zero-filled 128-byte directory entry. The name goes at offset 0, the type at 66,
// child at 76, start sector at 116 and size at 120. Offsets 68 and 72 are set to 0xFFFFFFFF.
void dirEntry(QByteArray &dir, const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    const QByteArray n = utf16(name);
    e.replace(0, n.size(), n);
    // The stored length is the name's bytes plus 2 for the terminating zero that the zero fill
    // supplies. "Workbook" gives 16 + 2 = 18.
    set16(e, 64, quint16(n.size() + 2));
    e[66] = char(type);
    e[67] = char(1);
    set32(e, 68, 0xFFFFFFFF);
    set32(e, 72, 0xFFFFFFFF);
    set32(e, 76, child);
    set32(e, 116, start);
    set32(e, 120, size);
    dir.append(e);
}
} // namespace

// The file is a 512-byte header followed by 512-byte sectors. Sectors 0 to fatSectors-1 hold the
// FAT, the next sector holds the directory, and the stream fills the rest.
QByteArray xlsWorkbook(const QList<SheetData> &sheets)
{
    QByteArray stream = workbookStream(sheets);
    // Streams under 4096 bytes would belong in the mini stream; zeros after
    // the last record keep this one in ordinary sectors.
    if (stream.size() < 4096)
        stream.append(4096 - stream.size(), '\0');
    // Rounds up to whole sectors. For example, 4100 bytes give 9 sectors and the stream is padded
    // to 4608.
    const quint32 streamSectors = quint32((stream.size() + 511) / 512);
    stream.append(qsizetype(streamSectors) * 512 - stream.size(), '\0');
    // Each FAT sector holds 128 four-byte entries, and the FAT needs one entry per sector of the
    // file: its own sectors, the directory sector and the stream sectors. With 8 stream sectors,
    // 1×128 ≥ 10 keeps one FAT sector. With 200, 128 < 202 moves to 2, and 256 ≥ 203 stops.
    quint32 fatSectors = 1;
    while (fatSectors * 128 < fatSectors + 1 + streamSectors)
        ++fatSectors;
    const quint32 dirSector = fatSectors;
    const quint32 firstStream = fatSectors + 1;

    // The fields at offsets 44 and 48 take the FAT sector count and the directory sector; the
    // other fields hold constants.
    QByteArray header(512, '\0');
    header.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    set16(header, 24, 0x003E);
    set16(header, 26, 0x0003);
    set16(header, 28, 0xFFFE);
    set16(header, 30, 9);
    set16(header, 32, 6);
    set32(header, 44, fatSectors);
    set32(header, 48, dirSector);
    set32(header, 56, 4096);
    set32(header, 60, 0xFFFFFFFE);
    set32(header, 68, 0xFFFFFFFE);
    // The header has 109 slots for FAT sector numbers. Slots 0 to fatSectors-1 hold those sector
    // numbers and the remaining slots hold 0xFFFFFFFF.
    for (int i = 0; i < 109; ++i)
        set32(header, 76 + 4 * i, quint32(i) < fatSectors ? quint32(i) : 0xFFFFFFFF);

    // FAT entries follow sector order. FAT sectors are marked 0xFFFFFFFD, the directory sector
    // 0xFFFFFFFE, and each stream sector holds the number of the next one, with the last holding
    // 0xFFFFFFFE. For 1 FAT sector and 8 stream sectors this gives FD, FE, 3…9, FE, then 118
    // filler entries of 0xFFFFFFFF.
    QByteArray fat;
    for (quint32 i = 0; i < fatSectors; ++i)
        put32(fat, 0xFFFFFFFD);
    put32(fat, 0xFFFFFFFE);
    for (quint32 i = 0; i < streamSectors; ++i)
        put32(fat, i + 1 < streamSectors ? firstStream + i + 1 : 0xFFFFFFFE);
    while (fat.size() < qsizetype(fatSectors) * 512)
        put32(fat, 0xFFFFFFFF);

    // Four 128-byte entries fill exactly the one directory sector. The root's child is 1, the
    // index of the Workbook entry. The Workbook entry's size is the padded stream size.
    QByteArray dir;
    dirEntry(dir, QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0);
    dirEntry(dir, QStringLiteral("Workbook"), 2, 0xFFFFFFFF, firstStream, quint32(stream.size()));
    for (int i = 0; i < 2; ++i) {
        QByteArray unused(128, '\0');
        set32(unused, 68, 0xFFFFFFFF);
        set32(unused, 72, 0xFFFFFFFF);
        set32(unused, 76, 0xFFFFFFFF);
        dir.append(unused);
    }
    // Because the header is 512 bytes, sector n starts at file byte 512 × (n + 1), which is how
    // the sector numbers above line up with the concatenated parts.
    return header + fat + dir + stream;
}

// Returns false when the file cannot be opened or when write reports an error.
bool writeXls(const QString &path, const QList<SheetData> &sheets)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(xlsWorkbook(sheets)) >= 0;
}

bool writeXlsx(const QString &path, const QList<SheetData> &sheets)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb)
        return false;
    for (const SheetData &sheet : sheets) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, sheet.name.toUtf8().constData());
        for (int r = 0; r < sheet.rows.size(); ++r) {
            for (int c = 0; c < sheet.rows.at(r).size(); ++c) {
                const QVariant &v = sheet.rows.at(r).at(c);
                if (v.typeId() == QMetaType::QString)
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
                else if (v.isValid())
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
            }
        }
    }
    return workbook_close(wb) == LXW_NO_ERROR;
}

// The rows markup is inserted verbatim, without escaping, between the sheetData tags.
QByteArray sheetPart(const QByteArray &rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        + rows + "</sheetData></worksheet>";
}

// Writes xl/workbook.xml, its relationships, the optional shared strings and the worksheet parts,
// in that order, into a new zip.
bool writeRawXlsx(const QString &path, const RawXlsx &book)
{
    QList<QPair<QByteArray, QByteArray>> parts;
    QByteArray sheets;
    QByteArray rels;
    // When sheets is empty there is one workbook sheet per part, mapped in order. Otherwise there
    // is one workbook sheet per entry of sheets. For example, parts of size 2 with sheets {1, 1,
    // 0} give Sheet1 and Sheet2 pointing at sheet2.xml and Sheet3 at sheet1.xml.
    const qsizetype count = book.sheets.isEmpty() ? book.parts.size() : book.sheets.size();
    for (qsizetype i = 0; i < count; ++i) {
        const int part = book.sheets.isEmpty() ? int(i) : book.sheets.at(i);
        const QByteArray n = QByteArray::number(i + 1);
        sheets += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Target=\"worksheets/sheet" + QByteArray::number(part + 1) + ".xml\"/>";
    }
    parts.append({"xl/workbook.xml",
                  "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                      + sheets + "</sheets></workbook>"});
    parts.append({"xl/_rels/workbook.xml.rels",
                  "<?xml version=\"1.0\"?><Relationships "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      + rels + "</Relationships>"});
    if (!book.sharedStrings.isEmpty())
        parts.append({"xl/sharedStrings.xml", book.sharedStrings});
    // Part files are named by their position in parts, whatever the sheets mapping refers to.
    for (qsizetype i = 0; i < book.parts.size(); ++i)
        parts.append({"xl/worksheets/sheet" + QByteArray::number(i + 1) + ".xml", book.parts.at(i)});

    // APPEND_STATUS_CREATE creates or replaces the file at path.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    // Once ok is false, the && chain skips the remaining entries, but zipClose below still runs,
    // so the handle is closed on every path after a successful open.
    for (const auto &[name, data] : parts) {
        zip_fileinfo info{};
        ok = ok
            && zipOpenNewFileInZip64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     Z_BEST_COMPRESSION, 1)
                == ZIP_OK
            && zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK
            && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Kinds 1 and 2 are fixed sheets. Kind 3 gives the client sheet, and every other value, including
// 4, 0 and negatives, gives the supplier sheet. Row 0 is always the header row, and numeric fields
// are doubles, so they become number cells.
SheetData sampleSheet(int kind)
{
    auto s = [](const char *t) { return QVariant(QString::fromUtf8(t)); };
    switch (kind) {
    case 1:
        return {QStringLiteral("原材料"),
                {{s("原料编码"), s("原料名称"), s("拼音编码"), s("类型"), s("规格"), s("产地"), s("单位"), s("最高库存"),
                  s("最低库存"), s("参考单价A"), s("参考单价B"), s("期初数量"), s("单价"), s("金额"), s("备注")},
                 {s("YL0001"), s("冷轧钢板"), s("LZGB"), s("\\金属材料"), s("1.0mm"), s("上海"), s("张"), 500.0, 50.0,
                  86.5, 84.0, 120.0, 85.0, 10200.0, s("")},
                 {s("YL0002"), s("不锈钢管"), s("BXGG"), s("\\金属材料"), s("Φ25"), s("无锡"), s("根"), 300.0, 30.0, 42.0,
                  40.0, 60.0, 41.0, 2460.0, s("304材质")},
                 {s("YL0003"), s("环氧涂料"), s("HYTL"), s("\\辅料"), s("20kg/桶"), s("广州"), s("桶"), 80.0, 10.0, 310.0,
                  300.0, 15.0, 305.0, 4575.0, s("")}}};
    case 2:
        return {QStringLiteral("产成品"),
                {{s("产品编号"), s("产品名称"), s("拼音编码"), s("产品类型"), s("规格"), s("单位"), s("库存上限"),
                  s("库存下限"), s("参考价一"), s("参考价二"), s("期初数量"), s("单价"), s("金额"), s("备注")},
                 {s("CP0001"), s("工具柜"), s("GJG"), s("\\柜类"), s("900*450*1800"), s("台"), 200.0, 10.0, 1280.0,
                  1200.0, 25.0, 980.0, 24500.0, s("")},
                 {s("CP0002"), s("货架"), s("HJ"), s("\\架类"), s("2000*600*2000"), s("组"), 150.0, 5.0, 860.0, 820.0,
                  40.0, 610.0, 24400.0, s("四层")}}};
    default: {
        const bool client = kind == 3;
        QList<QVariantList> rows = {
            {s("编号"), s("名称"), s("类型"), s("业务员"), s("联系人"), s("固定电话"), s("手机"), s("传真"), s("地址"),
             s("邮编"), s("开户银行"), s("银行帐号"), s("纳税号"), s("公司主页"), s("电子邮箱"), s("公司法人"), s("备注")}};
        if (client) {
            rows << QVariantList{s("KH001"), s("华东机电有限公司"), s("批发"), s("张明"), s("李华"), s("021-55501234"),
                                 s("13900000001"), s("021-55501235"), s("上海市浦东新区科苑路88号"), s("201203"),
                                 s("工商银行张江支行"), s("6222000011112222"), s("91310000MA1K000001"),
                                 s("www.example.com"), s("sales@example.com"), s("王强"), s("")}
                 << QVariantList{s("KH002"), s("南方设备贸易行"), s("零售"), s("张明"), s("陈静"), s("020-66602345"),
                                 s("13900000002"), s(""), s("广州市天河区体育西路1号"), s("510620"), s("建设银行天河支行"),
                                 s("6227000033334444"), s("91440000MA5C000002"), s(""), s("chen@example.com"),
                                 s("陈立"), s("月结")};
        } else {
            rows << QVariantList{s("GY001"), s("宝钢材料供应站"), s("钢材"), s("刘洋"), s("赵刚"), s("021-77701234"),
                                 s("13800000001"), s("021-77701235"), s("上海市宝山区友谊路100号"), s("201900"),
                                 s("中国银行宝山支行"), s("6216000055556666"), s("91310000MA1K000003"), s(""),
                                 s("supply@example.com"), s("孙伟"), s("")}
                 << QVariantList{s("GY002"), s("华南化工原料厂"), s("化工"), s("刘洋"), s("周敏"), s("0757-88801234"),
                                 s("13800000002"), s(""), s("佛山市南海区工业大道8号"), s("528200"), s("农业银行南海支行"),
                                 s("6228000077778888"), s("91440000MA5C000004"), s(""), s("zhou@example.com"),
                                 s("周建"), s("")};
        }
        return {client ? QStringLiteral("客户档案") : QStringLiteral("供应厂商"), rows};
    }
    }
}

// Starting at the program's folder, checks samples/ then bin/ at that folder and up to five
// parents. The search ends early when cdUp fails at the file system root.
QString deliveredSample(const QString &fileName)
{
    QDir dir(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 6; ++up) {
        for (const QString &folder : {QStringLiteral("samples"), QStringLiteral("bin")}) {
            const QString path = dir.filePath(folder + u'/' + fileName);
            if (QFileInfo::exists(path))
                return path;
        }
        if (!dir.cdUp())
            break;
    }
    return {};
}

// Each write call comes before "&& ok", so every one of the eight files is attempted even after a
// failure. The result is false if mkpath or any write failed.
bool writeSamples(const QString &folder)
{
    bool ok = QDir().mkpath(folder);
    for (int kind = 1; kind <= 4; ++kind) {
        const QString base = QDir(folder).filePath(QStringLiteral("sample%1").arg(kind));
        ok = writeXls(base + QStringLiteral(".xls"), {sampleSheet(kind)}) && ok;
        ok = writeXlsx(base + QStringLiteral(".xlsx"), {sampleSheet(kind)}) && ok;
    }
    return ok;
}

namespace {
// Returns an empty array when the zip cannot be opened or the entry is absent. The 0 passed to
// unzLocateFile selects minizip's default name comparison. The data is read in 64 KiB chunks until
// a read returns 0 or less.
QByteArray zipEntry(const QString &path, const char *entry)
{
    QByteArray data;
    unzFile zip = unzOpen64(path.toLocal8Bit().constData());
    if (!zip)
        return data;
    if (unzLocateFile(zip, entry, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            data.append(buffer, n);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return data;
}
} // namespace

// Resolves shared strings and number formats first, because the cells of sheet1.xml refer to both
// by index.
XlsxCells readXlsxCells(const QString &path)
{
    XlsxCells book;
    QStringList shared;
    // Each si element starts a new entry, and every t inside it is appended. Rich-text runs
    // therefore join into one string, indexed in document order.
    QXmlStreamReader ss(zipEntry(path, "xl/sharedStrings.xml"));
    while (!ss.atEnd()) {
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("si"))
            shared << QString();
        else if (ss.isStartElement() && ss.name() == QLatin1String("t"))
            shared.last() += ss.readElementText();
    }

    // Maps numFmtId to format code. Ids 0 and 49 are preset, and numFmt elements add to or replace
    // them. numFmtOfXf lists the numFmtId of each xf under cellXfs, in order, so its index is a
    // cell's s attribute.
    QStringList numFmtOfXf;
    QHash<QString, QString> codes{{QStringLiteral("0"), QStringLiteral("General")},
                                  {QStringLiteral("49"), QStringLiteral("@")}};
    QXmlStreamReader st(zipEntry(path, "xl/styles.xml"));
    bool inCellXfs = false;
    while (!st.atEnd()) {
        st.readNext();
        if (st.isStartElement() && st.name() == QLatin1String("numFmt"))
            codes.insert(st.attributes().value(QLatin1String("numFmtId")).toString(),
                         st.attributes().value(QLatin1String("formatCode")).toString());
        else if (st.isStartElement() && st.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (st.isEndElement() && st.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && st.isStartElement() && st.name() == QLatin1String("xf"))
            numFmtOfXf << st.attributes().value(QLatin1String("numFmtId")).toString();
    }

    // Only the first sheet element's name is kept.
    QXmlStreamReader wb(zipEntry(path, "xl/workbook.xml"));
    while (!wb.atEnd()) {
        if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == QLatin1String("sheet")) {
            book.sheetName = wb.attributes().value(QLatin1String("name")).toString();
            break;
        }
    }

    // The part read is always xl/worksheets/sheet1.xml, chosen by name rather than through the
    // first sheet's relationship.
    QXmlStreamReader sh(zipEntry(path, "xl/worksheets/sheet1.xml"));
    QString ref;
    QString type;
    XlsxCells::Cell cell;
    while (!sh.atEnd()) {
        sh.readNext();
        if (sh.isStartElement() && sh.name() == QLatin1String("c")) {
            ref = sh.attributes().value(QLatin1String("r")).toString();
            type = sh.attributes().value(QLatin1String("t")).toString();
            // A missing s attribute converts to 0 and so selects the first xf.
            const int xf = sh.attributes().value(QLatin1String("s")).toInt();
            cell = {};
            // An xf index out of range falls back to id "0", which gives General. An id absent
            // from codes gives an empty format. For example, s="2" with a third xf of numFmtId 164
            // and a numFmt 164 of "0.00" gives "0.00".
            cell.format = codes.value(numFmtOfXf.value(xf, QStringLiteral("0")));
        } else if (sh.isStartElement() && sh.name() == QLatin1String("v")) {
            const QString v = sh.readElementText();
            // For shared-string cells v is an index; one outside the list yields an empty text.
            if (type == QLatin1String("s"))
                cell.text = shared.value(v.toInt());
            else
                cell.text = v;
            // A cell counts as a number only when it has a v element and its t attribute is absent
            // or "n".
            cell.number = type.isEmpty() || type == QLatin1String("n");
        } else if (sh.isStartElement() && sh.name() == QLatin1String("t")) {
            // Inline-string cells carry their text in t elements with no v, so their text builds
            // up here and number stays false.
            cell.text += sh.readElementText();
        } else if (sh.isEndElement() && sh.name() == QLatin1String("c")) {
            // Cells are keyed by their r reference, so a later cell with the same reference
            // replaces the earlier one.
            book.cells.insert(ref, cell);
        }
    }
    return book;
}

} // namespace velmora::test
