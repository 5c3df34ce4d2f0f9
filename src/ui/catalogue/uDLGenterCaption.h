#pragma once
#include <QDialog>

class QLineEdit;

namespace velmora::ui {

// Asks for one name; the window caption is the caller's prompt.
class TDLGenterCaption : public QDialog
{
    Q_OBJECT
public:
    explicit TDLGenterCaption(QWidget *parent = nullptr);

    QLineEdit *edtCurValue() const { return m_value; }
    // The text exactly as typed, or "" when cancelled.
    static QString enterCaption(QWidget *parent, const QString &prompt, const QString &initial = {});

private:
    void confirm();
    QLineEdit *m_value;
};

} // namespace velmora::ui
