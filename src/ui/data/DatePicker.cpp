#include "DatePicker.h"

namespace velmora::ui {

QDateEdit *makeDatePicker(QWidget *parent, const QString &objectName)
{
    auto *picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(objectName);
    picker->setDisplayFormat(QLatin1String(kPickerDateFormat));
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace velmora::ui
