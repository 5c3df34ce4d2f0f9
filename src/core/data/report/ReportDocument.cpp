/*
 * Reads back a laid-out document page by page: which texts a named item printed, and how many data
 * or padding rows a band produced. Rows are counted by their distinct top edges.
 */
#include "ReportLayout.h"
#include <QSet>

namespace velmora::report {

QStringList ReportDocument::texts(int page, const QString &itemName) const
{
    QStringList out;
    // A page index out of range yields an empty list rather than failing; countRows answers 0 in
    // the same case.
    if (page < 0 || page >= pages.size())
        return out;
    for (const ReportPrimitive &p : pages.at(page).primitives) {
        if (p.kind == ReportPrimitive::Kind::Text && p.itemName.compare(itemName, Qt::CaseInsensitive) == 0)
            out.append(p.text);
    }
    return out;
}

static int countRows(const ReportDocument &doc, int page, BandKind band, bool padding)
{
    if (page < 0 || page >= doc.pages.size())
        return 0;
    // Rows are told apart by their top edge: every item of a row shares the band's top.
    QSet<int> tops;
    for (const ReportPrimitive &p : doc.pages.at(page).primitives) {
        // Data rows are counted only from primitives with a row index of zero or more. Padding
        // primitives count whatever their row index is.
        if (p.band == band && p.padding == padding && (padding || p.row >= 0))
            tops.insert(p.bandTop);
    }
    return int(tops.size());
}

int ReportDocument::dataRows(int page, BandKind band) const { return countRows(*this, page, band, false); }
int ReportDocument::paddingRows(int page, BandKind band) const { return countRows(*this, page, band, true); }

} // namespace velmora::report
