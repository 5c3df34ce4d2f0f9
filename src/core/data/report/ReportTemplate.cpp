/*
 * Reads, writes and checks report templates kept as JSON: a root marked with a format tag and
 * version, holding the page size, variables and bands, each band holding its items. itemToJson and
 * toJson leave out many values equal to defaults, and itemFromJson and fromJson read absent keys
 * as defaults. Limits are checked on both sides: item, band and variable counts on the raw JSON
 * before anything is built, text lengths through boundsProblem after building and before saving,
 * and byte size before parsing and after serializing. load and save add file access on top, and
 * templatePath resolves a name through the override folder or the program places.
 */
#include "ReportTemplate.h"
#include "data/Places.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>

namespace velmora::report {

namespace {

const QString kFormatTag = QStringLiteral("velmora-report");
constexpr int kFormatVersion = 1;

struct BandName
{
    BandKind kind;
    const char *name;
    const char *caption;
};
// Maps each band kind to the key used in JSON and to its caption for display. The lookups below
// scan this table, so a kind missing here gets an empty name.
const BandName kBandNames[] = {
    {BandKind::ReportTitle, "reportTitle", "报表标题"},
    {BandKind::PageHeader, "pageHeader", "页眉"},
    {BandKind::ColumnHeader, "columnHeader", "列标题"},
    {BandKind::GroupHeader, "groupHeader", "分组头"},
    {BandKind::MasterData, "masterData", "主数据"},
    {BandKind::DetailData, "detailData", "明细数据"},
    {BandKind::GroupFooter, "groupFooter", "分组尾"},
    {BandKind::Summary, "summary", "报表合计"},
    {BandKind::PageFooter, "pageFooter", "页脚"},
};

QString alignName(HAlign a)
{
    switch (a) {
    case HAlign::Center:
        return QStringLiteral("center");
    case HAlign::Right:
        return QStringLiteral("right");
    default:
        // Any other value, Left included, is written as "left".
        return QStringLiteral("left");
    }
}
HAlign alignFrom(const QString &s)
{
    if (s == QLatin1String("center"))
        return HAlign::Center;
    if (s == QLatin1String("right"))
        return HAlign::Right;
    // Unknown or absent text reads as Left.
    return HAlign::Left;
}
QString valignName(VAlign a)
{
    switch (a) {
    case VAlign::Top:
        return QStringLiteral("top");
    case VAlign::Bottom:
        return QStringLiteral("bottom");
    default:
        return QStringLiteral("center");
    }
}
VAlign valignFrom(const QString &s)
{
    if (s == QLatin1String("top"))
        return VAlign::Top;
    if (s == QLatin1String("bottom"))
        return VAlign::Bottom;
    // Unknown or absent text reads as Center.
    return VAlign::Center;
}
QString itemKindName(ReportItem::Kind k)
{
    switch (k) {
    case ReportItem::Kind::Line:
        return QStringLiteral("line");
    case ReportItem::Kind::Rect:
        return QStringLiteral("rect");
    case ReportItem::Kind::Image:
        return QStringLiteral("image");
    default:
        return QStringLiteral("text");
    }
}
// Returns false for an unknown kind and leaves *k unchanged then.
bool itemKindFrom(const QString &s, ReportItem::Kind *k)
{
    if (s == QLatin1String("text"))
        *k = ReportItem::Kind::Text;
    else if (s == QLatin1String("line"))
        *k = ReportItem::Kind::Line;
    else if (s == QLatin1String("rect"))
        *k = ReportItem::Kind::Rect;
    else if (s == QLatin1String("image"))
        *k = ReportItem::Kind::Image;
    else
        return false;
    return true;
}

// Only what differs from the defaults is written, so a template stays
// readable and small.
QJsonObject itemToJson(const ReportItem &item)
{
    // A default-built item, used for the comparisons below.
    const ReportItem d;
    QJsonObject o;
    o.insert(QStringLiteral("kind"), itemKindName(item.kind));
    o.insert(QStringLiteral("name"), item.name);
    // Geometry is always written, in 0.1 mm units.
    o.insert(QStringLiteral("x"), item.geometry.x());
    o.insert(QStringLiteral("y"), item.geometry.y());
    o.insert(QStringLiteral("w"), item.geometry.width());
    o.insert(QStringLiteral("h"), item.geometry.height());
    if (item.kind == ReportItem::Kind::Text) {
        o.insert(QStringLiteral("text"), item.text);
        // If any font field differs, family and size are written in full, with only the styles
        // that are set.
        if (!(item.font == d.font)) {
            QJsonObject f;
            f.insert(QStringLiteral("family"), item.font.family);
            f.insert(QStringLiteral("size"), item.font.size);
            if (item.font.bold)
                f.insert(QStringLiteral("bold"), true);
            if (item.font.italic)
                f.insert(QStringLiteral("italic"), true);
            if (item.font.underline)
                f.insert(QStringLiteral("underline"), true);
            o.insert(QStringLiteral("font"), f);
        }
        if (item.hAlign != d.hAlign)
            o.insert(QStringLiteral("align"), alignName(item.hAlign));
        if (item.vAlign != d.vAlign)
            o.insert(QStringLiteral("valign"), valignName(item.vAlign));
        if (item.wordWrap)
            o.insert(QStringLiteral("wrap"), true);
        if (item.growToFit)
            o.insert(QStringLiteral("grow"), true);
        if (item.format.kind != ReportFormat::Kind::None) {
            QJsonObject f;
            f.insert(QStringLiteral("kind"), item.format.kind == ReportFormat::Kind::Number ? QStringLiteral("number")
                                                                                            : QStringLiteral("date"));
            f.insert(QStringLiteral("picture"), item.format.picture);
            o.insert(QStringLiteral("format"), f);
        }
        if (item.hideZeros)
            o.insert(QStringLiteral("hideZeros"), true);
    }
    if (item.frame.any()) {
        // Frame sides become letters in l, t, r, b order. Example: left and bottom give "lb".
        QString sides;
        if (item.frame.left)
            sides += u'l';
        if (item.frame.top)
            sides += u't';
        if (item.frame.right)
            sides += u'r';
        if (item.frame.bottom)
            sides += u'b';
        QJsonObject f;
        f.insert(QStringLiteral("sides"), sides);
        f.insert(QStringLiteral("width"), item.frame.width);
        o.insert(QStringLiteral("frame"), f);
    }
    // Lines and rectangles always store their width, even when it is the default.
    if (item.kind == ReportItem::Kind::Line || item.kind == ReportItem::Kind::Rect)
        o.insert(QStringLiteral("lineWidth"), item.lineWidth);
    if (!item.visible.isEmpty())
        o.insert(QStringLiteral("visible"), item.visible);
    if (item.color != d.color)
        o.insert(QStringLiteral("color"), item.color.name());
    if (item.fill.isValid())
        o.insert(QStringLiteral("fill"), item.fill.name());
    // The image bytes are stored inline as base64 text.
    if (item.kind == ReportItem::Kind::Image)
        o.insert(QStringLiteral("image"), QString::fromLatin1(item.image.toBase64()));
    return o;
}

bool itemFromJson(const QJsonObject &o, ReportItem *item, QString *error)
{
    // A missing kind reads as text. Any other unknown kind fails the whole load.
    if (!itemKindFrom(o.value(QStringLiteral("kind")).toString(QStringLiteral("text")), &item->kind)) {
        *error = QStringLiteral("未知的项目类型 %1").arg(o.value(QStringLiteral("kind")).toString());
        return false;
    }
    item->name = o.value(QStringLiteral("name")).toString();
    // Missing coordinates read as 0.
    item->geometry = QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
                           o.value(QStringLiteral("w")).toInt(), o.value(QStringLiteral("h")).toInt());
    item->text = o.value(QStringLiteral("text")).toString();
    // Without a font object the default font stays. With one, absent style flags read as false.
    if (o.contains(QStringLiteral("font"))) {
        const QJsonObject f = o.value(QStringLiteral("font")).toObject();
        item->font.family = f.value(QStringLiteral("family")).toString(item->font.family);
        item->font.size = f.value(QStringLiteral("size")).toDouble(item->font.size);
        item->font.bold = f.value(QStringLiteral("bold")).toBool();
        item->font.italic = f.value(QStringLiteral("italic")).toBool();
        item->font.underline = f.value(QStringLiteral("underline")).toBool();
    }
    // Absent alignment keys give Left and Center.
    item->hAlign = alignFrom(o.value(QStringLiteral("align")).toString());
    item->vAlign = valignFrom(o.value(QStringLiteral("valign")).toString());
    item->wordWrap = o.value(QStringLiteral("wrap")).toBool();
    item->growToFit = o.value(QStringLiteral("grow")).toBool();
    if (o.contains(QStringLiteral("format"))) {
        const QJsonObject f = o.value(QStringLiteral("format")).toObject();
        const QString kind = f.value(QStringLiteral("kind")).toString();
        item->format.kind = kind == QLatin1String("number") ? ReportFormat::Kind::Number
                            : kind == QLatin1String("date") ? ReportFormat::Kind::Date
                                                            : ReportFormat::Kind::None;
        item->format.picture = f.value(QStringLiteral("picture")).toString();
    }
    item->hideZeros = o.value(QStringLiteral("hideZeros")).toBool();
    if (o.contains(QStringLiteral("frame"))) {
        const QJsonObject f = o.value(QStringLiteral("frame")).toObject();
        // A side is set when its letter appears anywhere in the string, so order and repeats do
        // not matter.
        const QString sides = f.value(QStringLiteral("sides")).toString();
        item->frame.left = sides.contains(u'l');
        item->frame.top = sides.contains(u't');
        item->frame.right = sides.contains(u'r');
        item->frame.bottom = sides.contains(u'b');
        // The width stays at the default when it is not given.
        item->frame.width = f.value(QStringLiteral("width")).toInt(item->frame.width);
    }
    item->lineWidth = o.value(QStringLiteral("lineWidth")).toInt(item->lineWidth);
    item->visible = o.value(QStringLiteral("visible")).toString();
    // Colours are changed only when the key is present.
    if (o.contains(QStringLiteral("color")))
        item->color = QColor(o.value(QStringLiteral("color")).toString());
    if (o.contains(QStringLiteral("fill")))
        item->fill = QColor(o.value(QStringLiteral("fill")).toString());
    if (o.contains(QStringLiteral("image")))
        item->image = QByteArray::fromBase64(o.value(QStringLiteral("image")).toString().toLatin1());
    return true;
}

} // namespace

QString bandKindName(BandKind kind)
{
    // Linear lookup in the table; returns an empty string when the kind is not listed.
    for (const BandName &b : kBandNames) {
        if (b.kind == kind)
            return QString::fromLatin1(b.name);
    }
    return {};
}

QString bandKindCaption(BandKind kind)
{
    for (const BandName &b : kBandNames) {
        if (b.kind == kind)
            return QString::fromUtf8(b.caption);
    }
    return {};
}

bool bandKindFromName(const QString &name, BandKind *kind)
{
    for (const BandName &b : kBandNames) {
        // Matches the JSON key exactly, case included.
        if (name == QLatin1String(b.name)) {
            *kind = b.kind;
            return true;
        }
    }
    return false;
}

void ReportTemplate::sortBands()
{
    // Orders bands by their enum value. The stable sort keeps bands of the same kind in their
    // existing order.
    std::stable_sort(bands.begin(), bands.end(),
                     [](const ReportBand &a, const ReportBand &b) { return int(a.kind) < int(b.kind); });
}

// Returns the first band of that kind, or nullptr if there is none.
ReportBand *ReportTemplate::band(BandKind kind)
{
    for (ReportBand &b : bands) {
        if (b.kind == kind)
            return &b;
    }
    return nullptr;
}

const ReportBand *ReportTemplate::band(BandKind kind) const
{
    // Shares the lookup with the non-const overload and only hands the result back as const.
    return const_cast<ReportTemplate *>(this)->band(kind);
}

void ReportTemplate::setVariables(const QString &category, const QList<ReportVariable> &list)
{
    // Replaces every existing variable, and stamps the given category onto each copy.
    variables.clear();
    for (ReportVariable v : list) {
        v.category = category;
        variables.append(v);
    }
}

QString ReportTemplate::uniqueItemName(const QString &prefix) const
{
    // Tries prefix1, prefix2 and so on, and returns the first name no item in any band uses,
    // ignoring case. Example: with Memo1 and memo2 taken, prefix "Memo" gives Memo3.
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        bool used = false;
        for (const ReportBand &b : bands) {
            for (const ReportItem &i : b.items)
                used = used || i.name.compare(candidate, Qt::CaseInsensitive) == 0;
        }
        if (!used)
            return candidate;
    }
}

QString ReportTemplate::uniqueBandName(BandKind kind) const
{
    // The kind's JSON key with a capital first letter. Example: masterData becomes MasterData1, or
    // the next free number. Names are compared case-sensitively here.
    QString prefix = bandKindName(kind);
    prefix[0] = prefix[0].toUpper();
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        bool used = false;
        for (const ReportBand &b : bands)
            used = used || b.name == candidate;
        if (!used)
            return candidate;
    }
}

namespace {
// The message shows the byte limit in whole MiB.
QString tooLarge() { return QStringLiteral("报表模板超过%1 MB，不能使用！").arg(kMaxTemplateBytes / (1024 * 1024)); }
QString tooMany() { return QStringLiteral("报表模板的项目超过%1个，不能使用！").arg(kMaxTemplateItems); }
QString tooLong(const QString &where)
{
    // The place name is cut to 40 characters so a huge name cannot swamp the message.
    return QStringLiteral("报表模板中“%1”的文字超过%2个字符，不能使用！").arg(where.left(40)).arg(kMaxTemplateText);
}

// The first text of the list past the length bound, by its place.
QString longText(const QString &where, std::initializer_list<QString> texts)
{
    // Returns an empty string when every text is within the bound.
    for (const QString &t : texts)
        if (t.size() > kMaxTemplateText)
            return tooLong(where);
    return {};
}
} // namespace

QString ReportTemplate::boundsProblem() const
{
    // Counts are checked before text lengths.
    qsizetype items = 0;
    for (const ReportBand &b : bands)
        items += b.items.size();
    if (items > kMaxTemplateItems || bands.size() > kMaxTemplateItems || variables.size() > kMaxTemplateItems)
        return tooMany();
    // Only the first text over the bound is reported: the template name, then variables, then each
    // band's own texts followed by its items. Once a problem is found, the later checks are
    // skipped.
    QString problem = longText(name, {name});
    for (const ReportVariable &v : variables)
        if (problem.isEmpty())
            problem = longText(v.name, {v.name, v.category, v.value});
    for (const ReportBand &b : bands) {
        if (problem.isEmpty())
            problem = longText(b.name, {b.name, b.dataSet, b.condition, b.rows, b.linkMaster, b.linkDetail, b.visible});
        for (const ReportItem &i : b.items)
            if (problem.isEmpty())
                problem = longText(i.name, {i.name, i.text, i.visible, i.font.family, i.format.picture});
    }
    return problem;
}

QByteArray ReportTemplate::toJson() const
{
    QJsonObject root;
    // The tag and version let fromJson reject files that are not templates, or that are newer than
    // this code.
    root.insert(QStringLiteral("format"), kFormatTag);
    root.insert(QStringLiteral("version"), kFormatVersion);
    root.insert(QStringLiteral("name"), name);
    QJsonObject p;
    // Page size and margins are always written, in 0.1 mm units.
    p.insert(QStringLiteral("width"), page.width);
    p.insert(QStringLiteral("height"), page.height);
    p.insert(QStringLiteral("left"), page.left);
    p.insert(QStringLiteral("top"), page.top);
    p.insert(QStringLiteral("right"), page.right);
    p.insert(QStringLiteral("bottom"), page.bottom);
    root.insert(QStringLiteral("page"), p);
    QJsonArray vars;
    for (const ReportVariable &v : variables) {
        QJsonObject o;
        o.insert(QStringLiteral("name"), v.name);
        o.insert(QStringLiteral("category"), v.category);
        o.insert(QStringLiteral("value"), v.value);
        vars.append(o);
    }
    root.insert(QStringLiteral("variables"), vars);
    QJsonArray bandArray;
    for (const ReportBand &b : bands) {
        const ReportBand d;
        QJsonObject o;
        o.insert(QStringLiteral("kind"), bandKindName(b.kind));
        o.insert(QStringLiteral("name"), b.name);
        o.insert(QStringLiteral("height"), b.height);
        if (!b.dataSet.isEmpty())
            o.insert(QStringLiteral("dataSet"), b.dataSet);
        if (!b.condition.isEmpty())
            o.insert(QStringLiteral("condition"), b.condition);
        // rows is written only for fixed-row bands.
        if (b.fixedRows) {
            o.insert(QStringLiteral("fixedRows"), true);
            o.insert(QStringLiteral("rows"), b.rows);
        }
        // The two link keys are written together as soon as either one is set.
        if (!b.linkMaster.isEmpty() || !b.linkDetail.isEmpty()) {
            o.insert(QStringLiteral("linkMaster"), b.linkMaster);
            o.insert(QStringLiteral("linkDetail"), b.linkDetail);
        }
        if (!b.visible.isEmpty())
            o.insert(QStringLiteral("visible"), b.visible);
        if (b.followContent)
            o.insert(QStringLiteral("followContent"), true);
        QJsonArray items;
        for (const ReportItem &i : b.items)
            items.append(itemToJson(i));
        o.insert(QStringLiteral("items"), items);
        bandArray.append(o);
    }
    root.insert(QStringLiteral("bands"), bandArray);
    // Indented output keeps the saved file readable.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ReportTemplate::fromJson(const QByteArray &json, ReportTemplate *out, QString *error)
{
    QString dummy;
    // Lets the checks below assign an error without testing for a null pointer.
    QString &err = error ? *error : dummy;
    // The size is checked before parsing, so oversized input is never parsed.
    if (json.size() > kMaxTemplateBytes) {
        err = tooLarge();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull() || !doc.isObject()) {
        err = QStringLiteral("报表模板格式错误：%1").arg(parseError.errorString());
        return false;
    }
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != kFormatTag) {
        err = QStringLiteral("不是报表模板文件");
        return false;
    }
    // A newer version is rejected. A missing version reads as 0 and is accepted.
    if (root.value(QStringLiteral("version")).toInt() > kFormatVersion) {
        err = QStringLiteral("报表模板的版本太新");
        return false;
    }
    // Counted before anything is built from them.
    const QJsonArray bandArray = root.value(QStringLiteral("bands")).toArray();
    const QJsonArray variableArray = root.value(QStringLiteral("variables")).toArray();
    qsizetype items = 0;
    // Items are counted from the raw arrays before anything is built, so oversized input fails
    // before any memory is spent on it.
    for (const QJsonValue &v : bandArray)
        items += v.toObject().value(QStringLiteral("items")).toArray().size();
    if (items > kMaxTemplateItems || bandArray.size() > kMaxTemplateItems || variableArray.size() > kMaxTemplateItems) {
        err = tooMany();
        return false;
    }
    ReportTemplate t;
    t.name = root.value(QStringLiteral("name")).toString();
    const QJsonObject p = root.value(QStringLiteral("page")).toObject();
    // Missing page keys keep the default values. A size that is not positive fails.
    t.page.width = p.value(QStringLiteral("width")).toInt(t.page.width);
    t.page.height = p.value(QStringLiteral("height")).toInt(t.page.height);
    t.page.left = p.value(QStringLiteral("left")).toInt(t.page.left);
    t.page.top = p.value(QStringLiteral("top")).toInt(t.page.top);
    t.page.right = p.value(QStringLiteral("right")).toInt(t.page.right);
    t.page.bottom = p.value(QStringLiteral("bottom")).toInt(t.page.bottom);
    if (t.page.width <= 0 || t.page.height <= 0) {
        err = QStringLiteral("报表模板的纸张大小无效");
        return false;
    }
    for (const QJsonValue &v : variableArray) {
        const QJsonObject o = v.toObject();
        // Fields are filled in order: name, category, value.
        t.variables.append({o.value(QStringLiteral("name")).toString(), o.value(QStringLiteral("category")).toString(),
                            o.value(QStringLiteral("value")).toString()});
    }
    for (const QJsonValue &v : bandArray) {
        const QJsonObject o = v.toObject();
        ReportBand b;
        if (!bandKindFromName(o.value(QStringLiteral("kind")).toString(), &b.kind)) {
            err = QStringLiteral("未知的区域类型 %1").arg(o.value(QStringLiteral("kind")).toString());
            return false;
        }
        b.name = o.value(QStringLiteral("name")).toString();
        // A negative height is clamped to zero.
        b.height = qMax(0, o.value(QStringLiteral("height")).toInt(b.height));
        b.dataSet = o.value(QStringLiteral("dataSet")).toString();
        b.condition = o.value(QStringLiteral("condition")).toString();
        b.fixedRows = o.value(QStringLiteral("fixedRows")).toBool();
        // Without a rows key, the band keeps its default rows text.
        b.rows = o.value(QStringLiteral("rows")).toString(b.rows);
        b.linkMaster = o.value(QStringLiteral("linkMaster")).toString();
        b.linkDetail = o.value(QStringLiteral("linkDetail")).toString();
        b.visible = o.value(QStringLiteral("visible")).toString();
        b.followContent = o.value(QStringLiteral("followContent")).toBool();
        for (const QJsonValue &iv : o.value(QStringLiteral("items")).toArray()) {
            ReportItem item;
            // The first bad item stops the load, and its error is passed on through err.
            if (!itemFromJson(iv.toObject(), &item, &err))
                return false;
            b.items.append(item);
        }
        t.bands.append(b);
    }
    // Text lengths can only be checked once the values are built.
    if (const QString problem = t.boundsProblem(); !problem.isEmpty()) {
        err = problem;
        return false;
    }
    // Bands are sorted by kind whatever their order in the file. *out is written only on success
    // and stays untouched on every failure.
    t.sortBands();
    *out = t;
    return true;
}

bool ReportTemplate::save(const QString &path, QString *error) const
{
    // What could not be loaded again is not saved.
    QString problem = boundsProblem();
    // A template with a bounds problem is not serialized at all. Its byte size can only be checked
    // after serialization.
    const QByteArray json = problem.isEmpty() ? toJson() : QByteArray();
    if (problem.isEmpty() && json.size() > kMaxTemplateBytes)
        problem = tooLarge();
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("无法保存报表模板 %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

bool ReportTemplate::load(const QString &path, ReportTemplate *out, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("找不到报表模板 %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Checks the size before reading anything.
    if (file.size() > kMaxTemplateBytes) {
        if (error)
            *error = tooLarge();
        return false;
    }
    // Reads one byte more than the limit, so a file that grew after the size check still fails
    // fromJson's own size check.
    return fromJson(file.read(kMaxTemplateBytes + 1), out, error);
}

namespace {
QString &directoryOverride()
{
    // A function-local static. An empty value means there is no override and the program's places
    // are used.
    static QString dir;
    return dir;
}
} // namespace

QString templateDirectory()
{
    if (!directoryOverride().isEmpty())
        return directoryOverride();
    return data::programPlaces().templates;
}

void setTemplateDirectory(const QString &dir) { directoryOverride() = dir; }

QString templatePath(const QString &name)
{
    // With an override set, the path is the folder, then the name, then .json.
    if (!directoryOverride().isEmpty())
        return directoryOverride() + u'/' + name + QStringLiteral(".json");
    return data::programPlaces().templateFile(name);
}

bool ReportBand::grows() const
{
    // True when any text item may grow to fit its content.
    for (const ReportItem &item : items) {
        if (item.kind == ReportItem::Kind::Text && item.growToFit)
            return true;
    }
    return false;
}

QString bandSettingsProblem(const ReportBand &band)
{
    // Only fixed-row bands are checked; every other band passes.
    if (!band.fixedRows)
        return {};
    if (band.height <= 0)
        return QStringLiteral("每页固定行数的数据区高度不能为零");
    bool isNumber = false;
    // A rows text that is not a number passes unchecked. A number must lie between 1 and
    // kMaxFixedRows. Example: "0" fails, while "abc" passes.
    const double rows = band.rows.trimmed().toDouble(&isNumber);
    if (isNumber && !(rows >= 1 && rows <= kMaxFixedRows))
        return QStringLiteral("每页固定行数须在 1 到 %1 之间").arg(kMaxFixedRows);
    return {};
}

} // namespace velmora::report
