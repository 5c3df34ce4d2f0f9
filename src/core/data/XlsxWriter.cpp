/*
 * Writes a grid's columns and rows to a one-sheet xlsx file through libxlsxwriter in
 * constant-memory mode, so rows are written once, in order. Each visible column gets a caption in
 * row 0 and a width. Each cell is written as a number, as text, or blank, with a format code
 * derived from the column's display picture. WriteErrors counts the cells the library refuses and
 * reports them after the workbook is closed, ahead of any close error.
 */
#include "XlsxWriter.h"
#include "MetaTypes.h"
#include "RowSetModel.h"
#include <QHash>
#include <QRegularExpression>
#include <xlsxwriter.h>

namespace velmora::data {

namespace {

const QString kOpeningRowDate = QStringLiteral("1900-08-14");

// Wraps prefix or suffix text in double quotes for a format code, dropping any double quotes
// inside it; empty text adds nothing.
QString quotedLiteral(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString t = text;
    t.remove(u'"');
    return u'"' + t + u'"';
}

// Formats are owned by the workbook; one per distinct code.
class FormatCache
{
public:
    explicit FormatCache(lxw_workbook *wb) : m_wb(wb) {}
    // One format is made per distinct code. The workbook owns these formats and frees them on
    // close, so the cache holds only pointers and must not outlive wb.
    lxw_format *get(const QString &code)
    {
        auto it = m_formats.constFind(code);
        if (it != m_formats.constEnd())
            return it.value();
        lxw_format *f = workbook_add_format(m_wb);
        format_set_num_format(f, code.toUtf8().constData());
        m_formats.insert(code, f);
        return f;
    }

private:
    lxw_workbook *m_wb;
    QHash<QString, lxw_format *> m_formats;
};

// Cells the library refused; the first one is named in the message.
class WriteErrors
{
public:
    void note(lxw_error result, lxw_row_t row, lxw_col_t col)
    {
        if (result == LXW_NO_ERROR)
            return;
        // Only the first failure builds the message; later failures only raise the count that
        // message() appends.
        if (m_count++ > 0)
            return;
        // Row and column are shown counting from 1.
        const QString cell = QStringLiteral("第%1行第%2列").arg(row + 1).arg(col + 1);
        m_first = result == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED
                      ? QStringLiteral("%1的文字超过 %2 个字符").arg(cell).arg(32767)
                      : cell + QStringLiteral("：") + QString::fromUtf8(lxw_strerror(result));
    }
    bool any() const { return m_count > 0; }
    QString message() const
    {
        return m_count == 1 ? m_first : m_first + QStringLiteral("（共 %1 个单元格未能写入）").arg(m_count);
    }

private:
    int m_count = 0;
    QString m_first;
};

// sheetColumn is the column's place in the list given, so a hidden column leaves its sheet column
// empty; field indexes the dataset.
struct ExportColumn
{
    int sheetColumn;
    int modelColumn;
    int field;
    QString picture;
    PictureParts parts;
};

} // namespace

QString excelNumberFormat(const QString &picture, int decimals)
{
    // A picture that is not numeric gives the text format "@". The integer part has minInt zeros;
    // with grouping it is padded with '#' to four characters and a comma goes before the last
    // three. Example: minInt 1, grouping, 2 decimals and prefix "$" give "$"#,##0.00.
    const PictureParts p = parsePicture(picture);
    if (!p.numeric)
        return QStringLiteral("@");
    QString whole(p.minInt, u'0');
    if (p.grouping) {
        while (whole.size() < 4)
            whole.prepend(u'#');
        whole.insert(whole.size() - 3, u',');
    } else if (whole.isEmpty()) {
        whole = QStringLiteral("#");
    }
    QString code = quotedLiteral(p.prefix) + whole;
    if (decimals > 0)
        code += u'.' + QString(decimals, u'0');
    return code + quotedLiteral(p.suffix);
}

QString sheetNameFor(const QString &title)
{
    // Characters not allowed in sheet names become '_'. Leading apostrophes go, the name is cut to
    // 31 characters, and trailing apostrophes are then removed so the cut cannot leave one at the
    // end. An empty result falls back to Sheet1.
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    QString name = title;
    name.replace(forbidden, QStringLiteral("_"));
    name = name.trimmed();
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    name.truncate(31);
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

bool writeGridWorkbook(const QString &path, const QString &title, const QList<GridColumn> &columns,
                       const RowSetModel &model, QString *error)
{
    // One row holds the captions.
    if (qint64(model.rowCount()) + 1 > qint64(LXW_ROW_MAX)) {
        if (error)
            *error = QStringLiteral("共 %1 行，超过一个工作表能容纳的 %2 行").arg(model.rowCount()).arg(LXW_ROW_MAX - 1);
        return false;
    }
    lxw_workbook_options options = {};
    // Constant memory writes each row to disk as it ends, which is why cells go out strictly row
    // by row below.
    options.constant_memory = LXW_TRUE;
    const QByteArray file = path.toUtf8();
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
    if (!wb) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    const QByteArray titleText = title.toUtf8();
    lxw_doc_properties properties = {};
    properties.title = const_cast<char *>(titleText.constData());
    workbook_set_properties(wb, &properties);

    const QByteArray sheetName = sheetNameFor(title).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheetName.constData());
    FormatCache formats(wb);
    // Columns without a picture write their text and blanks in this format.
    lxw_format *textFormat = formats.get(QStringLiteral("@"));

    WriteErrors failed;
    QList<ExportColumn> shown;
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &c = columns.at(i);
        if (!c.visible)
            continue;
        const int modelColumn = model.columnOfField(c.fieldName);
        ExportColumn e{i, modelColumn, model.fieldIndex(c.fieldName), c.displayFormat.trimmed(), {}};
        e.parts = parsePicture(e.picture);
        shown << e;
        // The width comes from the grid width by this formula and is never below 1; width 75 gives
        // 10.
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), qMax(1.0, (c.width - 5) / 7.0), nullptr);
        failed.note(worksheet_write_string(ws, 0, lxw_col_t(i), c.caption.toUtf8().constData(), nullptr), 0,
                    lxw_col_t(i));
    }

    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r) {
        const lxw_row_t sheetRow = lxw_row_t(r + 1);
        for (const ExportColumn &e : shown) {
            const lxw_col_t col = lxw_col_t(e.sheetColumn);
            const QVariant v = model.value(r, e.field);
            const QString text = displayText(v, QString());
            // format is set only for columns without a picture, and that choice picks the path
            // each value takes below.
            lxw_format *format = e.picture.isEmpty() ? textFormat : nullptr;
            // Nulls, and text equal to kOpeningRowDate, are written blank but keep the column's
            // format.
            if (v.isNull() || text.trimmed() == kOpeningRowDate) {
                failed.note(worksheet_write_blank(ws, sheetRow, col,
                                                  format ? format : formats.get(excelNumberFormat(e.picture, e.parts.minDec))),
                            sheetRow, col);
                continue;
            }
            double d = 0;
            // Figures without a display format (quantities and amounts of the
            // bill queries) are still numbers a sheet can sum.
            if (format && (model.isNumericField(e.field) || isNumericType(v.typeId())) && numericValue(v, &d)) {
                failed.note(worksheet_write_number(ws, sheetRow, col, d, nullptr), sheetRow, col);
                continue;
            }
            // A numeric picture writes the value as a number with as many decimals as
            // shownDecimals gives for it, so each decimal count gets its own cached format. Bool
            // values are excluded, so they keep their text.
            if (!format && e.parts.numeric && v.typeId() != QMetaType::Bool && numericValue(v, &d)) {
                failed.note(worksheet_write_number(ws, sheetRow, col, d,
                                                   formats.get(excelNumberFormat(e.picture, shownDecimals(d, e.parts)))),
                            sheetRow, col);
                continue;
            }
            // Anything left is written as text, with the format derived from the picture's minimum
            // decimals or with "@".
            if (!format)
                format = formats.get(excelNumberFormat(e.picture, e.parts.minDec));
            failed.note(worksheet_write_string(ws, sheetRow, col, text.toUtf8().constData(), format), sheetRow, col);
        }
    }

    // workbook_close writes the file and frees the workbook and its formats. Cell failures are
    // reported before a close error.
    const lxw_error result = workbook_close(wb);
    if (result != LXW_NO_ERROR || failed.any()) {
        if (error)
            *error = failed.any() ? failed.message() : QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

} // namespace velmora::data
