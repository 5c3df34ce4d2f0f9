#pragma once
#include <QDialog>

class QLineEdit;

namespace velmora::ui {

// Asks for one value to write into the current column of the chosen rows.
class TDLGeditCurList : public QDialog
{
    Q_OBJECT
public:
    explicit TDLGeditCurList(QWidget *parent = nullptr);

    QLineEdit *edtValue() const { return m_value; }
    // The typed text, or "" when cancelled.
    static QString askValue(QWidget *parent);

private:
    QLineEdit *m_value;
};

} // namespace velmora::ui
