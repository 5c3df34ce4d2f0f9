#pragma once
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

namespace velmora::report {

// Geometry everywhere is in whole units of 0.1 mm.
inline constexpr double kUnitsPerMm = 10.0;

struct ReportFont
{
    QString family = QStringLiteral("WenQuanYi Micro Hei");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ReportFont &) const = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct ReportFrame
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    int width = 2; // line width, 0.1 mm
    bool any() const { return left || top || right || bottom; }
    bool all() const { return left && top && right && bottom; }
    static ReportFrame box(int width = 2) { return {true, true, true, true, width}; }
    bool operator==(const ReportFrame &) const = default;
};

// How a text item writes the values of its expressions.
struct ReportFormat
{
    enum class Kind { None, Number, Date };
    Kind kind = Kind::None;
    // Number: the picture language of the grids ("￥,0.00", "0.##"), or an
    // alias of the program's formats: "@amount", "@price", "@total".
    // Date: a date pattern, "yyyy-MM-dd" or "yyyy年MM月dd日".
    QString picture;
    bool operator==(const ReportFormat &) const = default;
};

struct ReportItem
{
    enum class Kind { Text, Line, Rect, Image };
    Kind kind = Kind::Text;
    QString name;
    QRect geometry; // x from the left margin, y from the band's top; a line runs from
                    // the top-left corner to the bottom-right one (zero width: vertical)
    QString text;   // Text: literal text with [expressions]
    ReportFont font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Center;
    bool wordWrap = false;
    // Text: grows downwards (wrapping) when its content needs more room, and
    // its band with it, rather than cutting a long memo or name off.
    bool growToFit = false;
    ReportFrame frame;
    ReportFormat format;
    bool hideZeros = false;
    QString visible; // expression; empty means always shown
    QColor color = Qt::black;
    QColor fill;     // invalid: no fill
    int lineWidth = 2;  // Line and Rect, 0.1 mm
    QByteArray image;   // Image: PNG or JPEG bytes
    bool operator==(const ReportItem &) const = default;
};

enum class BandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    MasterData,
    DetailData,
    GroupFooter,
    Summary,
    PageFooter
};

struct ReportBand
{
    BandKind kind = BandKind::MasterData;
    QString name;
    int height = 100;
    QString dataSet;   // data bands: "frxDM" or "frxDD"
    QString condition; // group header: a new group starts when its value changes
    bool fixedRows = false; // data bands: every page holds exactly `rows` rows,
    QString rows = QStringLiteral("PageMaxRow"); // padded with blank ruled rows
    QString linkMaster; // detail band: only rows whose linkDetail field equals
    QString linkDetail; // the master row's linkMaster field
    QString visible;
    bool followContent = false; // page footer: right under the last band, not at the paper's foot
    QList<ReportItem> items;

    bool isData() const { return kind == BandKind::MasterData || kind == BandKind::DetailData; }
    bool grows() const;
    bool operator==(const ReportBand &) const = default;
};

struct ReportPageSetup
{
    int width = 2100;
    int height = 2970;
    int left = 100;
    int top = 100;
    int right = 100;
    int bottom = 100;
    int printableWidth() const { return width - left - right; }
    bool operator==(const ReportPageSetup &) const = default;
};

struct ReportVariable
{
    QString name;
    QString category;
    QString value; // preset, used when nobody answers the variable
    bool operator==(const ReportVariable &) const = default;
};

// A template is user data: one past these bounds is refused when loaded and
// cannot be saved. They lie far above the delivered templates (the largest
// holds 32 KB, 54 items, texts of 215 characters); growing without bound, a
// template only exhausts memory and time.
inline constexpr qint64 kMaxTemplateBytes = 8 * 1024 * 1024;
inline constexpr int kMaxTemplateItems = 5000; // items of all bands, and bands, and variables
inline constexpr int kMaxTemplateText = 10000; // characters of any one text, expression or name

// Fixed rows per page a band may ask for; more would only exhaust memory.
inline constexpr int kMaxFixedRows = 500;

// Why the designer must not accept a band as set (a fixed-rows band without
// height, a row count out of range); empty when it is fine.
QString bandSettingsProblem(const ReportBand &band);

QString bandKindName(BandKind kind);  // "pageHeader", as stored
QString bandKindCaption(BandKind kind); // as the designer shows it
bool bandKindFromName(const QString &name, BandKind *kind);

// A report template: the page, its bands with their items, its variables.
class ReportTemplate
{
public:
    QString name;
    ReportPageSetup page;
    QList<ReportBand> bands;
    QList<ReportVariable> variables;

    bool isEmpty() const { return bands.isEmpty(); }
    // Bands in the order they print and the designer shows them.
    void sortBands();
    ReportBand *band(BandKind kind);
    const ReportBand *band(BandKind kind) const;
    // Replaces all variables by the given ones in one category.
    void setVariables(const QString &category, const QList<ReportVariable> &list);
    // A name not yet used by any item: prefix followed by a number.
    QString uniqueItemName(const QString &prefix) const;
    QString uniqueBandName(BandKind kind) const;

    // Why the template lies past a bound (the message for the user); empty
    // when it is within them.
    QString boundsProblem() const;
    QByteArray toJson() const;
    static bool fromJson(const QByteArray &json, ReportTemplate *out, QString *error = nullptr);
    bool save(const QString &path, QString *error = nullptr) const;
    static bool load(const QString &path, ReportTemplate *out, QString *error = nullptr);

    bool operator==(const ReportTemplate &) const = default;
};

// The folder the templates are saved to: "Qr" beside the program, or the
// user's own folder when installed; tests may point it elsewhere (an empty
// text goes back to the default).
QString templateDirectory();
void setTemplateDirectory(const QString &dir);
// A template the user saved, else the one delivered with the program.
QString templatePath(const QString &name);

} // namespace velmora::report
