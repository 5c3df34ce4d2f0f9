#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace velmora::data {

// Footer cell of a column, as cfg_grid.F_FooterType stores it.
enum class FooterType { None = 0, Text = 1, Sum = 2 };

// Cell and footer alignment, as cfg_grid.F_Alignment stores it; Default
// lets the value decide (numbers right, everything else left).
enum class ColumnAlignment { Default = -1, Left = 0, Center = 1, Right = 2 };

// One column of a grid: which field it shows and how.
struct GridColumn
{
    QString fieldName;
    QString caption;
    int width = 64;
    bool visible = true;
    bool readOnly = false;
    QString displayFormat; // picture language of formatNumber; empty: plain
    QString footerValue;   // shown when footerType is Text
    FooterType footerType = FooterType::None;
    ColumnAlignment alignment = ColumnAlignment::Default;
    // A title click on an unsortable column only moves the arrow.
    bool sortable = true;
    QStringList pickList;

    // Memo columns ("mem" in the field name) hold long texts nobody sorts by.
    static bool isMemoField(const QString &fieldName);
    static GridColumn make(const QString &fieldName, const QString &caption, int width = 64);
};

// The numeric part of a picture, as formatNumber reads it.
struct PictureParts
{
    bool numeric = false; // the picture has a digit placeholder
    QString prefix;
    QString suffix;
    bool grouping = false;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
};
PictureParts parsePicture(const QString &picture);

// Number of decimals formatNumber shows for value under picture.
int shownDecimals(double value, const PictureParts &parts);

// The value as a number when it is one (numbers, and texts that read as
// numbers, which is how PostgreSQL hands over NUMERIC).
bool numericValue(const QVariant &value, double *out);

// A field value as its cell shows it, with picture for numbers.
QString displayText(const QVariant &value, const QString &picture);

// A figure for files other programs read: rounded to the decimals its cell
// shows under picture, without currency sign or thousands separators; under
// no picture, the shortest decimal that is the value up to binary noise.
// Empty for NaN and infinity.
QString plainFigure(double value, const QString &picture);

} // namespace velmora::data
