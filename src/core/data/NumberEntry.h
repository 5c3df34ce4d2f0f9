#pragma once
#include <QString>

namespace velmora::data {

// What a number cell of a line holds; the kind decides what may be typed.
enum class NumberKind { Text, Quantity, Price, Money };

// Largest figure a cell takes; anything beyond is a typing slip, and would
// lose its cents in a double besides.
inline constexpr double kLargestEntry = 1.0e12;

struct NumberEntry
{
    bool ok = false;
    double value = 0;
    QString message; // why the text was refused
};

// Reads a typed text as a figure of the kind: letters, empty text, NaN,
// infinities and absurd magnitudes are refused, and so is a negative
// quantity (the direction of a line comes from its bill).
NumberEntry readNumberEntry(const QString &text, NumberKind kind);

} // namespace velmora::data
