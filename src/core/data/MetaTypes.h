#pragma once
#include <QMetaType>

namespace velmora::data {

// The variant types drivers hand numbers over in, shared so that grids,
// exports and reports agree on what counts as a number.
inline bool isNumericType(int type)
{
    switch (type) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

inline bool isIntegerType(int type)
{
    return isNumericType(type) && type != QMetaType::Double && type != QMetaType::Float;
}

} // namespace velmora::data
