#pragma once
#include <QDateEdit>

namespace velmora::ui {

// Dates read year first, "yyyy-MM-dd", whatever the desktop's short format
// (the Chinese one is "yyyy/M/d").
inline constexpr const char *kPickerDateFormat = "yyyy-MM-dd";

// A date picker with its calendar, showing today.
QDateEdit *makeDatePicker(QWidget *parent, const QString &objectName);

} // namespace velmora::ui
