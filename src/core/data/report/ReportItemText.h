#pragma once
#include "ReportTemplate.h"
#include "ReportValue.h"
#include "data/NumberFormat.h"

namespace velmora::report {

// Inner space of a text cell, 0.1 mm: printing and measuring must agree.
inline constexpr int kTextPadX = 8;
inline constexpr int kTextPadY = 4;

// A number picture with the aliases "@amount", "@price", "@total" read from
// formats (the two-decimal defaults where a format is not set).
QString resolvePicture(const QString &picture, const data::NumberFormats &formats);

// A value as a text item writes it: its number or date format, zeros hidden
// when asked. picture is the item's number picture with aliases resolved.
// Errors are written as their text; the caller notes them.
QString formatItemValue(const Value &value, const ReportItem &item, const QString &picture);

// Height, 0.1 mm, a text needs in a cell width wide (inner space included),
// wrapped at words. Measured with the font database when the program has
// one, else estimated from the font size.
int fittedTextHeight(const QString &text, const ReportFont &font, int width);

struct ReportPrimitive;

// A text item that grows to fit its content.
inline bool growsToFit(const ReportItem &item) { return item.kind == ReportItem::Kind::Text && item.growToFit; }

// Where a growing text item ends in its band, 0.1 mm, with this content.
int grownBottom(const ReportItem &item, const QString &text);

// Cells and rules that reach the band's foot follow it when the band grows
// from bandHeight to height, so a ruled row stays closed.
void stretchToBand(ReportPrimitive *primitive, const ReportItem &item, int bandHeight, int height);

} // namespace velmora::report
