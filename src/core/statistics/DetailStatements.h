#pragma once
#include "MovementFilters.h"

namespace velmora::statistics {

// The four line-level movement lists.
enum class DetailKind { CaiGou, Lingyong, ShengChan, Xiaoshou };

struct DetailDescription
{
    DetailKind kind;
    WindowTexts texts;
    QString dateCaption;
    QString footerText;
    QList<FilterBox> boxes;
    QList<ColumnSpec> columns;
    QList<KindText> kindTexts;
};

const DetailDescription &detailDescription(DetailKind kind);
const QList<DetailKind> &detailKinds();

// The statement and its values; read-only, several may run at once.
Statement detailStatement(data::Engine engine, DetailKind kind, const FilterValues &values);

// One row per bill line in date order, signed so that the movement the list
// is about counts positive, with F_flagName the bill kind's text.
StatRows runDetail(QSqlDatabase db, DetailKind kind, const FilterValues &values);

} // namespace velmora::statistics
