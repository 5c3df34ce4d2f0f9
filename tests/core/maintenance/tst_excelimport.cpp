/*
 * Tests the spreadsheet import path. readWorkbook turns a .xls or .xlsx file into sheets of
 * headings and rows, or refuses it with a message and a ReadBound. loadImportMapping gives a
 * table's field mapping, and buildImportPreview matches a sheet's headings against it to build a
 * preview of fields and rows. writeImport validates the whole preview, writes it or nothing, and
 * reports failing rows by 0-based index, with 1-based row numbers in its message. Other tests
 * cover damaged and mutated files, size and time limits, post-import clean-up, and how imported
 * categories join the category tree. Tests that use only the reader skip unless the engine is
 * SQLite.
 */
#include "SheetFiles.h"
#include "TestDb.h"
#include "catalogue/CategoryTree.h"
#include "data/Filters.h"
#include "maintenance/ExcelImport.h"
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QtTest>
#include <sys/resource.h>

using namespace velmora;
using namespace velmora::maintenance;

// Registering ReaderLimits as a metatype lets it be a QTest data column in boundsAreNamed_data and
// be read back with QFETCH.
Q_DECLARE_METATYPE(velmora::maintenance::ReaderLimits)

namespace {
// Binds are added in order to the positional placeholders; -1 means the query failed or returned
// no row.
int count(QSqlDatabase db, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

QString samplePath(const QString &name)
{
    return test::deliveredSample(name);
}

// The path is returned even if the file could not be opened, so a failed write shows up later as a
// refused read rather than here.
QString writtenFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile f(dir.filePath(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return f.fileName();
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The temporary folder is deleted on return, so only the bytes survive; an empty array means
// writing failed, which boundsAreNamed rejects by checking for empty content.
QByteArray rawXlsx(const test::RawXlsx &book)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    return test::writeRawXlsx(path, book) ? fileBytes(path) : QByteArray();
}

QByteArray xls(const QList<test::SheetData> &sheets) { return test::xlsWorkbook(sheets); }

// Builds a shared-string table with a single entry at index 0, which cells marked t="s" with value
// 0 refer to.
QByteArray sharedStrings(const QByteArray &text)
{
    return "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>" + text + "</t></si></sst>";
}

// Peak resident memory in MB of this process and of its largest finished child.
QPair<long, long> peakMemory()
{
    // ru_maxrss is taken as kilobytes, so dividing by 1024 gives MB; RUSAGE_CHILDREN covers only
    // children that have ended and been waited for.
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return {self.ru_maxrss / 1024, children.ru_maxrss / 1024};
}

// A refused file gives an empty preview, and the fill's ok flag and message are dropped, so
// callers see only the rows of the first sheet.
ImportPreview previewOf(data::DataModule &dm, const ImportKind &kind, const QString &path)
{
    const WorkbookRead book = readWorkbook(path);
    if (!book.ok)
        return {};
    return buildImportPreview(book.sheets.first(), loadImportMapping(dm, kind.table)).preview;
}
} // namespace

class TstExcelImport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void importsEachSample_data();
    void importsEachSample();
    void existingOrRepeatedCodeWritesNothing();
    void notANumberIsNamed();
    void missingHeadingStopsTheFill();
    void damagedFilesAreRefused_data();
    void damagedFilesAreRefused();
    void emptySheetImportsNothing();
    void cleanUpRemovesRowsWithoutCodeAndName();
    void mutatedFilesNeverCrashTheReader();
    void boundsAreNamed_data();
    void boundsAreNamed();
    void nonNumbersRefused_data();
    void nonNumbersRefused();
    void categoriesJoinTheTree();
    void fullCategoryLevelWritesNothing();
};

void TstExcelImport::initTestCase()
{
    // The delivered samples/ are made here: VELMORA_WRITE_SAMPLES=<folder>.
    const QString folder = qEnvironmentVariable("VELMORA_WRITE_SAMPLES");
    if (!folder.isEmpty())
        QVERIFY(test::writeSamples(folder));
}

// One row per import kind and per extension, tagged "<sample>.<ext>", so each delivered sample is
// read in both formats.
void TstExcelImport::importsEachSample_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("extension");
    for (const ImportKind &k : importKinds())
        for (const char *ext : {"xls", "xlsx"})
            QTest::addRow("%s.%s", qPrintable(k.sample), ext) << k.action << QString::fromLatin1(ext);
}

void TstExcelImport::importsEachSample()
{
    QFETCH(int, action);
    QFETCH(QString, extension);
    test::TestDb db;
    const ImportKind &kind = *importKindForAction(action);
    const QString path = samplePath(kind.sample + u'.' + extension);
    QVERIFY2(!path.isEmpty(), "sample missing");
    const WorkbookRead book = readWorkbook(path);
    QVERIFY2(book.ok, qPrintable(book.detail));
    QCOMPARE(book.sheets.size(), 1);
    const QList<ImportMapping> mapping = loadImportMapping(db.dm(), kind.table);
    QVERIFY(!mapping.isEmpty());
    const PreviewFill fill = buildImportPreview(book.sheets.first(), mapping);
    QVERIFY2(fill.ok, qPrintable(fill.message));
    const test::SheetData expected = test::sampleSheet(kind.kind);
    // The expected sheet's first row holds the headings, so the preview has one row fewer than it.
    QCOMPARE(fill.preview.rows.size(), expected.rows.size() - 1);

    const int before = count(db.connection(), QStringLiteral("select count(*) from %1").arg(kind.table));
    const ImportResult r = writeImport(db.dm(), kind, fill.preview);
    QVERIFY2(r.ok, qPrintable(r.message + r.detail));
    QCOMPARE(r.written, fill.preview.rows.size());
    // The table grows by exactly the count that writeImport reports, so no row is skipped or
    // written twice.
    QCOMPARE(count(db.connection(), QStringLiteral("select count(*) from %1").arg(kind.table)), before + r.written);
    // A value of each type arrives as written in the sheet.
    const QString code = expected.rows.at(1).at(0).toString();
    QCOMPARE(count(db.connection(), QStringLiteral("select count(*) from %1 where %2 = ?").arg(kind.table, kind.codeField), {code}), 1);
    // For kind 1 the numbers 500 and 86.5 from the sample must arrive as numbers in F_Hdepot and
    // F_price1.
    if (kind.kind == 1)
        QCOMPARE(count(db.connection(), QStringLiteral("select count(*) from t_goods where F_code = ? and F_Hdepot = 500 and F_price1 = 86.5"), {code}), 1);
    // Kinds with a non-negative operFlag write t_client rows stamped with it; on a fresh database,
    // every written row must carry that flag.
    if (kind.operFlag >= 0)
        QCOMPARE(count(db.connection(), QStringLiteral("select count(*) from t_client where F_operFlag = ?"), {kind.operFlag}), r.written);
}

void TstExcelImport::existingOrRepeatedCodeWritesNothing()
{
    test::TestDb db;
    const ImportKind &kind = *importKindForAction(106);
    // YL0002 already exists, so the second sample row clashes with the table.
    QSqlQuery(db.connection()).exec(QStringLiteral("insert into t_goods (F_code, F_name) values ('YL0002', 'old')"));
    ImportPreview preview = previewOf(db.dm(), kind, samplePath(QStringLiteral("sample1.xlsx")));
    QCOMPARE(preview.rows.size(), 3);
    preview.rows << preview.rows.at(0); // the first code again, further down
    const ImportResult r = writeImport(db.dm(), kind, preview);
    QVERIFY(!r.ok);
    // Indices are 0-based, and the message numbers them from 1: index 1 becomes row 2 (existing
    // code) and index 3 becomes row 4 (copy of row 1's code), and the other rows are not written
    // either.
    QCOMPARE(r.badRows, (QList<int>{1, 3}));
    QVERIFY2(r.message.contains(QStringLiteral("第2行：编号“YL0002”已经存在")), qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("第4行：编号“YL0001”在文件中重复")), qPrintable(r.message));
    QCOMPARE(count(db.connection(), QStringLiteral("select count(*) from t_goods")), 1);

    // Removing the named rows lets the rest through.
    preview.rows.removeAt(3);
    // Index 3 is removed before index 1 so the first removal does not shift the second; the two
    // rows left join the old one for a count of 3.
    preview.rows.removeAt(1);
    QVERIFY(writeImport(db.dm(), kind, preview).ok);
    QCOMPARE(count(db.connection(), QStringLiteral("select count(*) from t_goods")), 3);

    // Client and supplier codes are kept apart.
    const ImportKind &suppliers = *importKindForAction(112);
    // The existing row is a client (operFlag 1), and it must not count as an existing code when
    // suppliers from sample4.xls are checked.
    QSqlQuery(db.connection()).exec(QStringLiteral("insert into t_client (F_Code, F_Name, F_operFlag) values ('GY001', 'a client', 1)"));
    QVERIFY(writeImport(db.dm(), suppliers, previewOf(db.dm(), suppliers, samplePath(QStringLiteral("sample4.xls")))).ok);
}

void TstExcelImport::notANumberIsNamed()
{
    test::TestDb db;
    const ImportKind &kind = *importKindForAction(107);
    ImportPreview preview = previewOf(db.dm(), kind, samplePath(QStringLiteral("sample2.xls")));
    const qsizetype column = preview.fields.indexOf(QStringLiteral("F_price1"));
    QVERIFY(column >= 0);
    // Text in the price column of row index 1 is refused, and the message names that field's
    // heading and the bad value; nothing reaches Product.
    preview.rows[1][column] = QStringLiteral("十二");
    const ImportResult r = writeImport(db.dm(), kind, preview);
    QVERIFY(!r.ok);
    QCOMPARE(r.badRows, QList<int>{1});
    QVERIFY2(r.message.contains(QStringLiteral("第2行：“参考价一”不是数字：十二")), qPrintable(r.message));
    QCOMPARE(count(db.connection(), QStringLiteral("select count(*) from Product")), 0);
}

void TstExcelImport::missingHeadingStopsTheFill()
{
    test::TestDb db;
    QList<ImportMapping> mapping = loadImportMapping(db.dm(), QStringLiteral("t_goods"));
    // Pointing mapping entry 2 at a heading the sheet lacks makes the fill fail: it names that
    // heading and keeps no rows.
    mapping[2].source = QStringLiteral("条码");
    const WorkbookRead book = readWorkbook(samplePath(QStringLiteral("sample1.xls")));
    QVERIFY(book.ok);
    const PreviewFill fill = buildImportPreview(book.sheets.first(), mapping);
    QVERIFY(!fill.ok);
    QCOMPARE(fill.message, QStringLiteral("字段“条码”出错，导入失败！"));
    QCOMPARE(fill.preview.rows.size(), 0);
}

void TstExcelImport::damagedFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QFile xlsx(samplePath(QStringLiteral("sample1.xlsx")));
    QVERIFY(xlsx.open(QIODevice::ReadOnly));
    const QByteArray whole = xlsx.readAll();
    QFile xls(samplePath(QStringLiteral("sample1.xls")));
    QVERIFY(xls.open(QIODevice::ReadOnly));
    const QByteArray old = xls.readAll();
    // The generator is seeded with 7, so the random bytes are the same on every run.
    QByteArray random(20000, '\0');
    QRandomGenerator gen(7);
    for (char &c : random)
        c = char(gen.bounded(256));
    QTest::newRow("truncated xlsx") << whole.left(whole.size() / 2) << "cut.xlsx";
    QTest::newRow("random bytes named .xls") << random << "random.xls";
    // Keeping the first 8 bytes of a real .xls gives the file a valid signature, so refusal must
    // come from parsing the body.
    QTest::newRow("xls header, random body") << old.left(8) + random << "body.xls";
    QTest::newRow("truncated xls") << old.left(1500) << "cut.xls";
    QTest::newRow("empty file") << QByteArray() << "empty.xlsx";
    // Comma-separated text named .xls must be refused, not read as a table.
    QTest::newRow("text") << QByteArray("编号,名称\n1,2\n") << "list.xls";
}

void TstExcelImport::damagedFilesAreRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const WorkbookRead r = readWorkbook(writtenFile(dir, name, content));
    QVERIFY(!r.ok);
    // Every kind of damage gets the same user message.
    QCOMPARE(r.message, QStringLiteral("Excel文件已损坏或格式不对，无法读取！"));
}

void TstExcelImport::emptySheetImportsNothing()
{
    test::TestDb db;
    QTemporaryDir dir;
    for (const QString &name : {QStringLiteral("empty.xls"), QStringLiteral("empty.xlsx")}) {
        const QString path = dir.filePath(name);
        // The first sheet is empty and the second holds sample data; only the first is imported.
        const QList<test::SheetData> sheets = {{QStringLiteral("空表"), {}}, test::sampleSheet(1)};
        // Names ending in "x" are written as .xlsx, the others as .xls.
        QVERIFY(name.endsWith(QLatin1String("x")) ? test::writeXlsx(path, sheets) : test::writeXls(path, sheets));
        const WorkbookRead book = readWorkbook(path);
        QVERIFY2(book.ok, qPrintable(book.detail));
        // An empty sheet is still listed by name, in file order.
        QCOMPARE(book.sheetNames(), (QStringList{QStringLiteral("空表"), QStringLiteral("原材料")}));
        const ImportKind &kind = *importKindForAction(106);
        const PreviewFill fill = buildImportPreview(book.sheets.first(), loadImportMapping(db.dm(), kind.table));
        QVERIFY(fill.ok);
        QCOMPARE(fill.preview.rows.size(), 0);
        const ImportResult r = writeImport(db.dm(), kind, fill.preview);
        QVERIFY(r.ok);
        QCOMPARE(r.written, 0);
    }
}

void TstExcelImport::cleanUpRemovesRowsWithoutCodeAndName()
{
    test::TestDb db;
    QSqlQuery q(db.connection());
    // Of the three rows, the first two have neither code nor name (empty or null), while the third
    // has a name; clean-up must remove exactly the first two, hence before - 2.
    QVERIFY(q.exec(QStringLiteral("insert into t_client (F_Code, F_Name, F_operFlag) values ('', '', 0)")));
    QVERIFY(q.exec(QStringLiteral("insert into t_client (F_Code, F_Name, F_operFlag) values (null, null, 1)")));
    QVERIFY(q.exec(QStringLiteral("insert into t_client (F_Code, F_Name, F_operFlag) values ('', 'named', 1)")));
    const int before = count(db.connection(), QStringLiteral("select count(*) from t_client"));
    QVERIFY(cleanUpAfterImport(db.dm(), *importKindForAction(111)));
    QCOMPARE(count(db.connection(), QStringLiteral("select count(*) from t_client")), before - 2);
}

void TstExcelImport::mutatedFilesNeverCrashTheReader()
{
    if (test::TestDb::engineFromEnvironment() != data::Engine::SQLite)
        QSKIP("the reader touches no database: once is enough");
    QTemporaryDir dir;
    // Two seeds: a .xls built in memory, and a .xlsx written to disk and read back; the index i %
    // 2 picks the seed, and the same parity picks the file extension.
    const QList<QByteArray> seeds = {test::xlsWorkbook({test::sampleSheet(1), test::sampleSheet(3)}), [&] {
                                         const QString p = dir.filePath(QStringLiteral("seed.xlsx"));
                                         test::writeXlsx(p, {test::sampleSheet(2), test::sampleSheet(4)});
                                         QFile f(p);
                                         f.open(QIODevice::ReadOnly);
                                         return f.readAll();
                                     }()};
    // A fixed seed makes the 300 mutations the same on each run, so a crash can be replayed.
    QRandomGenerator gen(20261213);
    QElapsedTimer timer;
    timer.start();
    int read = 0;
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        QByteArray data = seeds.at(i % 2);
        switch (gen.bounded(4)) {
        case 0: // a few bytes changed
            for (int n = 1 + gen.bounded(8); n > 0; --n)
                data[gen.bounded(int(data.size()))] = char(gen.bounded(256));
            break;
        case 1: // cut short
            data.truncate(gen.bounded(int(data.size())));
            break;
        case 2: { // a run overwritten with one byte, sizes and offsets included
            const int at = gen.bounded(int(data.size()));
            // The run length is clipped so the overwrite never reaches past the end of the data.
            const int len = qMin(1 + gen.bounded(64), int(data.size()) - at);
            data.replace(at, len, QByteArray(len, char(gen.bounded(2) ? 0xFF : 0x00)));
            break;
        }
        default: // a chunk repeated
            const int at = gen.bounded(int(data.size()));
            // mid stops at the end of the data, so near the end the repeated chunk may be shorter
            // than asked.
            data.insert(at, data.mid(at, 1 + gen.bounded(512)));
        }
        const QString path = dir.filePath(QStringLiteral("m%1.%2").arg(i).arg(i % 2 ? "xlsx" : "xls"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        const WorkbookRead r = readWorkbook(path);
        if (r.ok) {
            ++read;
            // Any workbook that is read must give rows as wide as the headings, however damaged
            // its source was.
            for (const Worksheet &s : r.sheets)
                for (const QStringList &row : s.rows)
                    QCOMPARE(row.size(), s.headings.size());
        } else {
            ++refused;
            QVERIFY(!r.message.isEmpty());
        }
        // Each file is deleted after reading so the temporary folder does not grow over 300
        // rounds.
        QFile::remove(path);
    }
    qInfo("300 mutated workbooks: %d read, %d refused, %lld ms", read, refused, static_cast<long long>(timer.elapsed()));
    // At least one mutation must be refused, or the mutations are not reaching parts the reader
    // checks.
    QVERIFY(refused > 0);
}

void TstExcelImport::boundsAreNamed_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    // Each row gives the file bytes, a file name, the limits to read with, the ReadBound expected
    // and the exact message.
    QTest::addColumn<ReaderLimits>("limits");
    QTest::addColumn<int>("bound");
    QTest::addColumn<QString>("message");
    const ReaderLimits standard;
    const QByteArray oneCell = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";

    // Row 1,000,000 exceeds the 65,536-row limit even though it is the sheet's only cell.
    QTest::newRow("xlsx: a cell on row 1,000,000")
        << rawXlsx({{test::sheetPart(R"(<row r="1000000"><c r="A1000000"><v>1</v></c></row>)")}, {}, {}}) << "row.xlsx"
        << standard << int(ReadBound::Rows) << QStringLiteral("Excel工作表超过65536行，无法读取！");
    // Column IW is 9 × 26 + 23 = 257, one past the 256-column limit.
    QTest::newRow("xlsx: a cell in column 257")
        << rawXlsx({{test::sheetPart(R"(<row r="1"><c r="IW1"><v>1</v></c></row>)")}, {}, {}}) << "column.xlsx"
        << standard << int(ReadBound::Columns) << QStringLiteral("Excel工作表超过256列，无法读取！");
    QTest::newRow("xlsx: a cell of 40,000 characters")
        << rawXlsx({{test::sheetPart(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)")}, {},
                    sharedStrings(QByteArray(40000, 'x'))})
        << "long.xlsx" << standard << int(ReadBound::CellLength)
        << QStringLiteral("Excel单元格的内容超过32767个字符，无法读取！");
    QByteArray attributes;
    for (int i = 0; i < 5000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    // Since CellLength is the bound expected, the reader measures the whole cell element against
    // the 32,767 limit; the attributes alone come to 43,890 characters.
    QTest::newRow("xlsx: a cell with 5,000 attributes")
        << rawXlsx({{test::sheetPart(R"(<row r="1"><c r="A1")" + attributes + "><v>1</v></c></row>")}, {}, {}})
        << "attributes.xlsx" << standard << int(ReadBound::CellLength)
        << QStringLiteral("Excel单元格的内容超过32767个字符，无法读取！");
    // Forty sheets that each count the 2 MB part add up to 80 MB, past the 64 MB limit, although
    // the file itself is small.
    QTest::newRow("xlsx: 40 sheets on one part of 2 MB")
        << rawXlsx({{test::sheetPart(oneCell + QByteArray(2 * 1024 * 1024, ' '))}, QList<int>(40, 0), {}})
        << "sheets.xlsx" << standard << int(ReadBound::Size) << QStringLiteral("Excel文件的数据超过64 MB，无法读取！");
    // 3,000 uses of one 30,000-character string make 90,000,000 characters, past 64 MB, so each
    // use of a shared string is counted.
    QTest::newRow("xlsx: 3,000 cells on one text of 30,000 characters")
        << rawXlsx({{test::sheetPart(QByteArray(R"(<row><c t="s"><v>0</v></c></row>)").repeated(3000))}, {},
                    sharedStrings(QByteArray(30000, 'y'))})
        << "texts.xlsx" << standard << int(ReadBound::Size) << QStringLiteral("Excel文件的数据超过64 MB，无法读取！");
    // Column GR is 7 × 26 + 18 = 200; the two cells span 60,000 × 200 = 12,000,000 cells, past
    // 2,000,000, so the cells bound counts the area spanned, not the cells present.
    QTest::newRow("xlsx: two cells spanning 60,000 rows and 200 columns")
        << rawXlsx({{test::sheetPart(oneCell + R"(<row r="60000"><c r="GR60000"><v>1</v></c></row>)")}, {}, {}})
        << "cells.xlsx" << standard << int(ReadBound::Cells) << QStringLiteral("Excel文件的单元格超过2000000个，无法读取！");
    ReaderLimits quick;
    // A 1 ms limit is shown as 0.001 seconds in the message.
    quick.milliseconds = 1;
    QTest::newRow("xlsx: 60,000 rows past a time limit of 1 ms")
        << rawXlsx({{test::sheetPart(QByteArray("<row><c><v>1</v></c></row>").repeated(60000))}, {}, {}}) << "slow.xlsx"
        << quick << int(ReadBound::Time) << QStringLiteral("读取Excel文件超过0.001秒，无法读取！");

    // The .xls reader keeps the same limits; its format allows no more
    // than them, so smaller ones show it.
    const test::SheetData sample = test::sampleSheet(1);
    // Starts from the default limits and applies one setter, so each row lowers a single limit.
    auto limited = [](auto set) {
        ReaderLimits l;
        set(l);
        return l;
    };
    QTest::newRow("xls: rows") << xls({sample}) << "rows.xls" << limited([](ReaderLimits &l) { l.rows = 3; })
                               << int(ReadBound::Rows) << QStringLiteral("Excel工作表超过3行，无法读取！");
    QTest::newRow("xls: columns") << xls({sample}) << "columns.xls" << limited([](ReaderLimits &l) { l.columns = 14; })
                                  << int(ReadBound::Columns) << QStringLiteral("Excel工作表超过14列，无法读取！");
    QTest::newRow("xls: cell length") << xls({sample}) << "length.xls"
                                      << limited([](ReaderLimits &l) { l.cellLength = 4; }) << int(ReadBound::CellLength)
                                      << QStringLiteral("Excel单元格的内容超过4个字符，无法读取！");
    // 4,096 bytes is shown as 0 MB, so the message rounds the limit down to whole megabytes.
    QTest::newRow("xls: size") << xls({sample}) << "size.xls" << limited([](ReaderLimits &l) { l.bytes = 4096; })
                               << int(ReadBound::Size) << QStringLiteral("Excel文件的数据超过0 MB，无法读取！");
    QTest::newRow("xls: cells") << xls({sample}) << "cells.xls" << limited([](ReaderLimits &l) { l.cells = 50; })
                                << int(ReadBound::Cells) << QStringLiteral("Excel文件的单元格超过50个，无法读取！");
    QList<QVariantList> many(60000, QVariantList{1.0});
    QTest::newRow("xls: 60,000 rows past a time limit of 1 ms")
        << xls({{QStringLiteral("s"), many}}) << "slow.xls" << quick << int(ReadBound::Time)
        << QStringLiteral("读取Excel文件超过0.001秒，无法读取！");
}

void TstExcelImport::boundsAreNamed()
{
    if (test::TestDb::engineFromEnvironment() != data::Engine::SQLite)
        QSKIP("the reader touches no database: once is enough");
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(ReaderLimits, limits);
    QFETCH(int, bound);
    QFETCH(QString, message);
    QVERIFY(!content.isEmpty());
    QTemporaryDir dir;
    const QString path = writtenFile(dir, name, content);
    QElapsedTimer clock;
    clock.start();
    const WorkbookRead r = readWorkbook(path, limits);
    const qint64 took = clock.elapsed();
    // Logs size, time and peak memory alongside each refusal.
    const auto [self, child] = peakMemory();
    qInfo("%s: %lld bytes, refused after %lld ms; peak memory so far %ld MB here, %ld MB in a reader",
          QTest::currentDataTag(), static_cast<long long>(content.size()), static_cast<long long>(took), self, child);
    QVERIFY(!r.ok);
    QCOMPARE(int(r.bound), bound);
    QCOMPARE(r.message, message);
    // A refusal returns no partial sheets.
    QVERIFY(r.sheets.isEmpty());
}

void TstExcelImport::nonNumbersRefused_data()
{
    QTest::addColumn<QString>("text");
    // Along with NaN and infinities, very large finite values such as 1e308 and -1e300 must also
    // be refused as not numbers.
    for (const char *t : {"nan", "NaN", "inf", "-inf", "Infinity", "1e308", "-1e300"})
        QTest::newRow(t) << QString::fromLatin1(t);
}

void TstExcelImport::nonNumbersRefused()
{
    QFETCH(QString, text);
    test::TestDb db;
    const ImportKind &kind = *importKindForAction(106);
    ImportPreview preview = previewOf(db.dm(), kind, samplePath(QStringLiteral("sample1.xlsx")));
    const qsizetype column = preview.fields.indexOf(QStringLiteral("F_price1"));
    QVERIFY(column >= 0);
    // Row index 2 is reported as 第3行, and neither goods nor the preview's categories are written,
    // so one bad row stops the category writes too.
    preview.rows[2][column] = text;
    const ImportResult r = writeImport(db.dm(), kind, preview);
    QVERIFY(!r.ok);
    QCOMPARE(r.badRows, QList<int>{2});
    QVERIFY2(r.message.contains(QStringLiteral("第3行：“参考单价A”不是数字：") + text), qPrintable(r.message));
    QCOMPARE(count(db.connection(), QStringLiteral("select count(*) from t_goods")), 0);
    QCOMPARE(count(db.connection(), QStringLiteral("select count(*) from t_treecode")), 0);
}

void TstExcelImport::categoriesJoinTheTree()
{
    test::TestDb db;
    data::DataModule &dm = db.dm();
    // One category the tree has already, spelt with other blanks.
    QVERIFY(catalogue::insertCategory(dm, catalogue::CategoryKind::Goods, QStringLiteral("001"), QStringLiteral("辅料"),
                                      QStringLiteral("\\\\辅料 ")));
    const ImportKind &kind = *importKindForAction(106);
    ImportPreview preview = previewOf(dm, kind, samplePath(QStringLiteral("sample1.xls")));
    const qsizetype type = preview.fields.indexOf(QStringLiteral("F_type"));
    QVERIFY(type >= 0);
    // The sample writes the category with one leading backslash, and row 1 is changed to have
    // none.
    QCOMPARE(preview.rows[0][type], QStringLiteral("\\金属材料"));
    preview.rows[1][type] = QStringLiteral("金属材料\\管材");
    const ImportResult r = writeImport(dm, kind, preview);
    QVERIFY2(r.ok, qPrintable(r.message + r.detail));
    // Both spellings come out with two leading backslashes; the existing 辅料, stored with a
    // trailing blank, is matched rather than added again.
    QCOMPARE(r.addedCategories, (QStringList{QStringLiteral("\\\\金属材料"), QStringLiteral("\\\\金属材料\\管材")}));

    const catalogue::CategoryNode tree = catalogue::FillCategoryTree(dm, QStringLiteral("全部"), catalogue::CategoryKind::Goods);
    QCOMPARE(tree.children.size(), size_t(2));
    QCOMPARE(tree.children[0].name, QStringLiteral("辅料"));
    QCOMPARE(tree.children[1].name, QStringLiteral("金属材料"));
    // New codes go on after the existing 001: the next top-level category gets 002, and its first
    // child appends 001 to make 002001.
    QCOMPARE(tree.children[1].code, QStringLiteral("002"));
    QCOMPARE(tree.children[1].children.size(), size_t(1));
    QCOMPARE(tree.children[1].children[0].code, QStringLiteral("002001"));
    QCOMPARE(tree.children[1].children[0].path, QStringLiteral("\\\\金属材料\\管材"));

    // Each category of the tree finds its items, sub-categories included.
    auto filed = [&](const QString &path) {
        // Builds a condition on F_type from a category path and counts the t_goods rows that match
        // it.
        const data::SqlCondition c = data::categoryCondition(dm.engine(), QStringLiteral("F_type"), path);
        return count(db.connection(), QStringLiteral("select count(*) from t_goods where ") + c.sql, c.binds);
    };
    // 金属材料 counts its own row and the one filed under 管材, so sub-categories are included; 辅料 finds
    // the sample row that matched the existing category.
    QCOMPARE(filed(tree.children[1].path), 2);
    QCOMPARE(filed(tree.children[1].children[0].path), 1);
    QCOMPARE(filed(tree.children[0].path), 1);

    // Products go to their own tree.
    const ImportKind &products = *importKindForAction(107);
    QVERIFY(writeImport(dm, products, previewOf(dm, products, samplePath(QStringLiteral("sample2.xlsx")))).ok);
    // Importing products adds two product categories and leaves the goods tree at two.
    QCOMPARE(catalogue::FillCategoryTree(dm, QString(), catalogue::CategoryKind::Products).children.size(), size_t(2));
    QCOMPARE(catalogue::FillCategoryTree(dm, QString(), catalogue::CategoryKind::Goods).children.size(), size_t(2));
}

void TstExcelImport::fullCategoryLevelWritesNothing()
{
    test::TestDb db;
    data::DataModule &dm = db.dm();
    // With 999 taken at the top level, 001-style numbering has no three-digit code left for a new
    // top-level category.
    QVERIFY(catalogue::insertCategory(dm, catalogue::CategoryKind::Goods, QStringLiteral("999"), QStringLiteral("末"),
                                      QStringLiteral("\\\\末")));
    const ImportKind &kind = *importKindForAction(106);
    const ImportResult r = writeImport(dm, kind, previewOf(dm, kind, samplePath(QStringLiteral("sample1.xlsx"))));
    QVERIFY(!r.ok);
    // The import fails with a message naming 999, writes no goods, and leaves only the one
    // category inserted here.
    QVERIFY2(r.message.contains(QStringLiteral("999")), qPrintable(r.message));
    QCOMPARE(count(db.connection(), QStringLiteral("select count(*) from t_goods")), 0);
    QCOMPARE(count(db.connection(), QStringLiteral("select count(*) from t_treecode")), 1);
}

QTEST_GUILESS_MAIN(TstExcelImport)
#include "tst_excelimport.moc"
