/*
 * Reads the command line and hands it to one row of kCommands. The run, list and help commands
 * live here; the maintenance commands live in CliMaintenance. run goes through parseRun to a
 * RunRequest, checks that the output is not one of the database's files, and only then opens the
 * database. It runs the chosen listing into a RowSetModel and writes it as CSV, xlsx or PDF. Every
 * command returns a Status from CommandLine.h, and usage problems give 2 with a hint on err.
 */
#include "CommandLine.h"
#include "CliDatabase.h"
#include "CliMaintenance.h"
#include "CsvWriter.h"
#include "Listings.h"
#include "data/DataModule.h"
#include "data/GridLayoutStore.h"
#include "data/RowSetModel.h"
#include "data/XlsxWriter.h"
#include "data/report/ReportFunctions.h"
#include "data/report/ReportRenderer.h"
#include "data/report/ReportRequest.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTextStream>
#include <memory>

namespace velmora::cli {

using statistics::Filter;
using statistics::FilterKind;
using statistics::StatisticsDescription;

namespace {

// Passed to every command; the streams are borrowed from the caller.
struct Context
{
    QStringList args; // after the command's name
    QString programDir;
    QTextStream &out;
    QTextStream &err;
};

struct Command
{
    const char *name;
    const char *summary;
    // Commands are matched by exact name, in table order, which is also the order help prints them
    // in.
    int (*run)(Context &);
};

int helpCommand(Context &c);
int listCommand(Context &c);
int runCommand(Context &c);

// The subcommands; each is one row.
const Command kCommands[] = {
    {"run", "run <窗口类名|标题> [选项]   运行一个查询或统计，输出 CSV、xlsx 或 PDF", runCommand},
    {"backup", "backup [--folder 目录]  把数据库备份到目录（默认为系统设置的备份目录）中当天的备份文件",
     [](Context &c) { return backupCommand(c.args, c.programDir, c.out, c.err); }},
    {"restore", "restore --file 备份文件 --password 恢复密码   用备份文件恢复数据库",
     [](Context &c) { return restoreCommand(c.args, c.programDir, c.out, c.err); }},
    {"check-stock", "check-stock           按单据核对库存流水和结存，列出不符的货品（有不符时状态为 6）",
     [](Context &c) { return checkStockCommand(c.args, c.programDir, c.out, c.err); }},
    {"rebuild-stock", "rebuild-stock         按单据重建库存流水和结存（一个事务）",
     [](Context &c) { return rebuildStockCommand(c.args, c.programDir, c.out, c.err); }},
    {"list", "list                  列出全部查询和统计（窗口类名、标题）及其选项", listCommand},
    {"help", "help                  显示本说明", helpCommand},
};

// Status 2 for every malformed command line.
int usage(Context &c, const QString &message)
{
    c.err << "velmora: " << message << "\n" << "请用 velmora --help 查看用法。\n";
    return Usage;
}

// Builds the option line that list prints under each listing. Date filters are skipped because
// --from and --to are printed once when the listing has dates, and filters with no option name
// cannot be given. Choice captions are squeezed and joined by |, so captions "A 1" and "B" print
// as --group A1|B.
QString optionsOf(const StatisticsDescription &d)
{
    QStringList parts;
    if (d.hasDates())
        parts << QStringLiteral("--from 日期") << QStringLiteral("--to 日期");
    if (!d.groupings.isEmpty()) {
        QStringList g;
        for (const statistics::Choice &ch : d.groupings)
            g << squeezed(ch.caption);
        parts << QStringLiteral("--group ") + g.join(u'|');
    }
    for (const Filter &f : d.filters) {
        if (f.kind == FilterKind::FromDate || f.kind == FilterKind::ToDate || f.option.isEmpty())
            continue;
        if (f.kind == FilterKind::Check) {
            // A check filter is a bare flag with no value.
            parts << QStringLiteral("--") + f.option;
        } else if (f.kind == FilterKind::Choice) {
            QStringList g;
            for (const statistics::Choice &ch : f.choices)
                g << squeezed(ch.caption);
            parts << QStringLiteral("--%1 %2").arg(f.option, g.join(u'|'));
        } else {
            // A text filter shows its caption in quotes as the value hint.
            parts << QStringLiteral("--%1 \"%2\"").arg(f.option, squeezed(f.caption));
        }
    }
    return parts.join(u' ');
}

void listStatistics(QTextStream &out)
{
    out << "  " << QStringLiteral("窗口类名").leftJustified(20) << QStringLiteral("标题") << "\n";
    for (const Listing &l : listings()) {
        out << "  " << l.description.className.leftJustified(24) << l.description.caption << "\n";
        out << "      " << optionsOf(l.description) << "\n";
    }
}

int helpCommand(Context &c)
{
    c.out << "用法: velmora [--database 文件路径|postgresql://用户@主机:端口/库名] <命令> ...\n\n命令:\n";
    for (const Command &cmd : kCommands)
        c.out << "  " << QString::fromUtf8(cmd.summary) << "\n";
    c.out << "\nrun 的共同选项:\n"
             "  --format csv|xlsx|pdf   输出格式（默认按 --output 的扩展名，否则 csv）\n"
             "  --output 文件           写入文件；csv 不给文件时写到标准输出\n"
             "  --captions              csv 表头用中文标题而不是字段名\n"
             "  日期写作 yyyy-MM-dd，结束日期当天计入。\n\n查询和统计:\n";
    listStatistics(c.out);
    return Ok;
}

int listCommand(Context &c)
{
    listStatistics(c.out);
    return Ok;
}

// Holds everything parseRun settles for runCommand; listing and statistic point into the static
// listings() list.
struct RunRequest
{
    QString database;
    const Listing *listing = nullptr;
    const StatisticsDescription *statistic = nullptr;
    statistics::FilterValues values;
    QString format;
    QString output;
    bool captions = false;
};

// Years 1 to 9999 only: the engines and the windows know no others.
bool parseDate(const QString &text, QDate *out)
{
    *out = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // A day that its month does not have fails fromString and is rejected as well.
    return out->isValid() && out->year() >= 1 && out->year() <= 9999;
}

// Text that reads as a whole number is treated only as an index: with three choices, "1" picks the
// second and "5" gives -1 without trying captions. Other text must match a caption once spaces and
// colons are squeezed out; the result is -1 when none matches.
int pickChoice(const QList<statistics::Choice> &choices, const QString &text)
{
    bool number = false;
    const int index = text.toInt(&number);
    if (number)
        return index >= 0 && index < choices.size() ? index : -1;
    for (int i = 0; i < choices.size(); ++i)
        if (squeezed(choices[i].caption) == squeezed(text))
            return i;
    return -1;
}

// Parses "run" arguments; an empty answer means they were fine.
QString parseRun(const QStringList &args, RunRequest &r)
{
    // The first argument must be the listing's class name or caption; an option in that place is
    // rejected.
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        return QStringLiteral("缺少要运行的查询或统计的窗口类名或标题。");
    r.listing = findListing(args.first());
    if (!r.listing)
        return QStringLiteral("没有名为 \"%1\" 的查询或统计。").arg(args.first());
    r.statistic = &r.listing->description;
    // A repeated option overwrites the earlier value, so the last one given wins.
    for (int i = 1; i < args.size(); ++i) {
        const QString arg = args[i];
        if (!arg.startsWith(QLatin1String("--")))
            return QStringLiteral("多余的参数 \"%1\"。").arg(arg);
        const QString name = arg.mid(2);
        // Takes the next argument as the value and moves i past it; returns false when nothing
        // follows.
        const auto value = [&](QString *out) {
            if (i + 1 >= args.size())
                return false;
            *out = args[++i];
            return true;
        };
        QString v;
        if (name == QLatin1String("captions")) {
            r.captions = true;
            continue;
        }
        // --from and --to count as known only for listings with dates. For other listings they
        // fall to the filter search, which skips date filters, so they give an unknown-option
        // error.
        const bool known = name == QLatin1String("database") || name == QLatin1String("format")
                           || name == QLatin1String("output") || name == QLatin1String("group")
                           || ((name == QLatin1String("from") || name == QLatin1String("to")) && r.statistic->hasDates());
        const Filter *filter = nullptr;
        if (!known) {
            for (const Filter &f : r.statistic->filters)
                if (f.option == name && f.kind != FilterKind::FromDate && f.kind != FilterKind::ToDate)
                    filter = &f;
            if (!filter)
                return QStringLiteral("%1 没有选项 \"%2\"。").arg(r.statistic->className, arg);
            // Check filters are flags; any other filter reads a value below.
            if (filter->kind == FilterKind::Check) {
                r.values.checks.insert(filter->key, true);
                continue;
            }
        }
        if (!value(&v))
            return QStringLiteral("选项 \"%1\" 缺少值。").arg(arg);
        if (name == QLatin1String("database")) {
            r.database = v;
        } else if (name == QLatin1String("format")) {
            // Lowercased, so --format XLSX is accepted.
            r.format = v.toLower();
            if (r.format != QLatin1String("csv") && r.format != QLatin1String("xlsx") && r.format != QLatin1String("pdf"))
                return QStringLiteral("不认识的输出格式 \"%1\"（可用 csv、xlsx、pdf）。").arg(v);
        } else if (name == QLatin1String("output")) {
            r.output = v;
        } else if (name == QLatin1String("group")) {
            r.values.grouping = pickChoice(r.statistic->groupings, v);
            if (r.values.grouping < 0)
                return QStringLiteral("%1 没有分组 \"%2\"。").arg(r.statistic->className, v);
        } else if (name == QLatin1String("from") || name == QLatin1String("to")) {
            QDate d;
            if (!parseDate(v, &d))
                return QStringLiteral("\"%1\" 不是有效的日期（yyyy-MM-dd）。").arg(v);
            (name == QLatin1String("from") ? r.values.from : r.values.to) = d;
        } else if (filter->kind == FilterKind::Choice) {
            const int picked = pickChoice(filter->choices, v);
            if (picked < 0)
                return QStringLiteral("选项 \"%1\" 没有 \"%2\" 这一项。").arg(arg, v);
            r.values.choices.insert(filter->key, picked);
        } else {
            r.values.texts.insert(filter->key, v);
        }
    }
    // The range is checked once all options are read, so the order of --from and --to does not
    // matter.
    if (const QString problem = statistics::dateRangeProblem(r.values); !problem.isEmpty())
        return problem;
    if (r.format.isEmpty()) {
        // Without --format the output's suffix decides: report.PDF gives pdf, while report.txt or
        // no --output gives csv.
        const QString suffix = QFileInfo(r.output).suffix().toLower();
        r.format = suffix == QLatin1String("xlsx") || suffix == QLatin1String("pdf") ? suffix : QStringLiteral("csv");
    }
    // Only CSV can go to standard output.
    if (r.format != QLatin1String("csv") && r.output.isEmpty())
        return QStringLiteral("%1 输出需要用 --output 指定文件。").arg(r.format);
    return {};
}

// The grid's columns: the stored layout when there is one, the grouping
// picked as the title of the grouping column, and the number formats.
QList<data::GridColumn> outputColumns(data::DataModule &dm, const RunRequest &r)
{
    const StatisticsDescription &d = *r.statistic;
    // value_or falls back to the listing's own columns when no layout is stored under layoutName.
    QList<data::GridColumn> columns = data::LoadGridLayout(dm, d.layoutName).value_or(d.columns);
    QList<data::GridColumn> shown;
    for (data::GridColumn c : columns) {
        if (!c.visible)
            continue;
        // The column of field F_OLDcode, matched ignoring case, takes the picked grouping's
        // caption; value() gives an empty caption if the index is outside the groupings.
        if (!d.groupings.isEmpty() && c.fieldName.compare(QLatin1String("F_OLDcode"), Qt::CaseInsensitive) == 0)
            c.caption = d.groupings.value(r.values.grouping).caption;
        if (d.formatKind > 0) {
            const QString picture = dm.NumberFormatFor(c.fieldName, d.formatKind);
            // An empty picture leaves the column's own display format in place.
            if (!picture.isEmpty())
                c.displayFormat = picture;
        }
        shown << c;
    }
    return shown;
}

bool writePdf(const RunRequest &r, const QList<data::GridColumn> &columns, const data::RowSetModel &rows,
              QString *error)
{
    const StatisticsDescription &d = *r.statistic;
    report::ReportRequest req;
    req.kind = report::ReportRequest::Kind::List;
    req.name = d.reportTemplate;
    req.master = report::ReportDataSet::fromRowSet(rows, 0);
    Q_UNUSED(columns);
    // The period caption is added only for listings with dates; a missing --from or --to is passed
    // as absent with an invalid QDate.
    if (d.hasDates())
        req.answers.insert(report::kPeriodCaption,
                           report::PeriodCaption(r.values.from.has_value(), r.values.from.value_or(QDate()),
                                                 r.values.to.has_value(), r.values.to.value_or(QDate()), d.periodTitle));
    if (!d.groupings.isEmpty())
        req.answers.insert(QStringLiteral("memoCaption"), d.groupings.value(r.values.grouping).caption);
    // A missing template is reported by its path before any loading is tried.
    if (!QFileInfo::exists(req.path())) {
        *error = QStringLiteral("找不到报表模板 %1。").arg(QDir::toNativeSeparators(req.path()));
        return false;
    }
    QString loadError;
    const report::ReportTemplate tpl = req.loadTemplate(&loadError);
    // A failed load shows up as a non-empty loadError, not through the returned template.
    if (!loadError.isEmpty()) {
        *error = loadError;
        return false;
    }
    return report::exportPdf(report::buildReport(tpl, req.input()), r.output, d.caption, error);
}

int runCommand(Context &c)
{
    RunRequest r;
    const QString problem = parseRun(c.args, r);
    if (!problem.isEmpty())
        return usage(c, problem);

    CliDatabase database(r.database, c.programDir);
    // This runs before the database is opened, so a report aimed at the database file or its side
    // files is refused with status 5 before any connection exists.
    if (!r.output.isEmpty() && database.ownsFile(r.output)) {
        c.err << "velmora: " << r.output << " 是数据库本身的文件，不能写入报表。\n";
        return WriteFailed;
    }
    if (!database.open(c.err))
        return NoDatabase;
    int status = Ok;
    {
        data::DataModule &dm = database.dm();
        data::RowSetModel rows;
        // The listing fills rows; a failure comes back as ok false with a message.
        const statistics::RunResult result = r.listing->run(dm, r.values, rows);
        if (!result.ok) {
            c.err << "velmora: " << r.statistic->className << " 运行失败：" << result.message << "\n";
            status = RunFailed;
        } else {
            const QList<data::GridColumn> columns = outputColumns(dm, r);
            QString error;
            bool written = false;
            if (r.format == QLatin1String("csv")) {
                if (r.output.isEmpty()) {
                    written = writeCsv(c.out, columns, rows, r.captions);
                } else {
                    QFile file(r.output);
                    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                        QTextStream to(&file);
                        // Success needs both a good stream status and no error on the file.
                        written = writeCsv(to, columns, rows, r.captions) && file.error() == QFile::NoError;
                    }
                    // Also reached when open fails, and errorString then tells why.
                    if (!written)
                        error = file.errorString();
                }
            } else if (r.format == QLatin1String("xlsx")) {
                // The workbook title is exportTitle, or the caption when exportTitle is empty.
                written = data::writeGridWorkbook(r.output, r.statistic->exportTitle.isEmpty() ? r.statistic->caption
                                                                                               : r.statistic->exportTitle,
                                                  columns, rows, &error);
            } else {
                written = writePdf(r, columns, rows, &error);
            }
            if (!written) {
                // CSV to standard output has no error text, so only the target is named.
                c.err << "velmora: 无法写入 " << (r.output.isEmpty() ? QStringLiteral("标准输出") : r.output)
                      << (error.isEmpty() ? QString() : "：" + error) << "\n";
                status = WriteFailed;
            }
        }
    }
    return status;
}

} // namespace

int runCommandLine(const QStringList &arguments, const QString &programDir, QTextStream &out, QTextStream &err)
{
    QStringList args = arguments;
    // --database may also stand before the command.
    QString database;
    // A --database before the command needs its value; a lone --database stays in place and is
    // then reported as an unknown command.
    if (args.size() >= 2 && args.first() == QLatin1String("--database")) {
        database = args.at(1);
        args = args.mid(2);
    }
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        Context c{{}, programDir, out, err};
        return helpCommand(c);
    }
    for (const Command &cmd : kCommands) {
        if (args.first() == QLatin1String(cmd.name)) {
            Context c{args.mid(1), programDir, out, err};
            if (!database.isEmpty())
                c.args << QStringLiteral("--database") << database;
            // --help anywhere after the command shows the general help.
            if (c.args.contains(QLatin1String("--help"))) {
                c.args.clear();
                return helpCommand(c);
            }
            return cmd.run(c);
        }
    }
    Context c{{}, programDir, out, err};
    return usage(c, QStringLiteral("不认识的命令 \"%1\"。").arg(args.first()));
}

} // namespace velmora::cli
