#pragma once
#include <QDateEdit>

namespace velmora::ui {

// Dates read year first, "yyyy-MM-dd", whatever the desktop's short format
// (the Chinese one is "yyyy/M/d").
inline constexpr const char *kPickerDateFormat = "yyyy-MM-dd";

// A date picker with its calendar. A date typed whole, "2026-12-08" or
// "20261208", is taken as it stands whichever part was selected, and a
// figure typed alone sets the part selected; anything else, an impossible
// day above all, is refused with a message and the date stays as it was.
class DatePicker : public QDateEdit
{
public:
    explicit DatePicker(QWidget *parent = nullptr);

    // What is being typed and not yet taken; empty when nothing is.
    const QString &typing() const { return m_typed; }
    // Takes what was typed; false, after the message, when it was refused.
    bool finishTyping();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void showText(const QString &text);
    void dropTyping();
    QDate typedDate() const;

    QString m_typed;
    Section m_section = NoSection; // the part selected when typing began
};

// A date picker showing today.
QDateEdit *makeDatePicker(QWidget *parent, const QString &objectName);

} // namespace velmora::ui
