#pragma once
#include "ReportTemplate.h"
#include "data/GridColumn.h"
#include <QList>
#include <QStringList>

namespace velmora::report {

// A column a default template prints.
struct ReportColumn
{
    enum class Kind { Text, Code, Name, Date, Quantity, Price, Money, Check, Memo, Number };
    QString caption;    // may hold [expressions], e.g. [memoCaption]
    QString expression; // the value, e.g. frxDD."F_GoodCode"
    Kind kind = Kind::Text;
    bool total = false; // summed in the totals rows
    int width = 0;      // 0.1 mm before fitting; 0: by kind
    QString picture;    // Number: its own picture
};

// "caption：value" in the header block of a bill.
struct HeaderField
{
    QString caption;
    QString expression;
    bool date = false;
    int span = 1; // thirds of the width
};

enum class TemplateKind {
    Bill, // header fields, fixed ruled rows, page and bill totals, signatures
    List, // one row per record of frxDM, totals at the end
    Card  // header fields of the current frxDM row over a list of frxDD
};

struct TemplateOutline
{
    QString name;
    TemplateKind kind = TemplateKind::List;
    QString title;
    QList<HeaderField> header;
    QList<ReportColumn> columns;
    QList<HeaderField> signatures;
    bool a4 = false;           // Bill: A4 instead of the continuous bill form
    QString amountInWords;     // Bill: the line money field written in words
};

// The template an outline describes, laid out for its paper.
ReportTemplate generateTemplate(const TemplateOutline &outline);

// A list template from a screen's grid columns (fields, captions, formats, footer sums).
ReportTemplate listTemplateFromGrid(const QString &name, const QString &title, const QList<data::GridColumn> &columns);

// Every template name the screens print, with its default layout.
const QList<TemplateOutline> &deliveredOutlines();
bool deliveredOutline(const QString &name, TemplateOutline *out);
QStringList deliveredTemplateNames();

// The variables the designer offers for a bill or a list design.
QList<ReportVariable> billVariables();
QList<ReportVariable> listVariables();

// Writes the default of every delivered name that has no file in dir yet
// (the installation step); answers how many were written.
int writeMissingTemplates(const QString &dir, QStringList *written = nullptr, QString *error = nullptr);

} // namespace velmora::report
