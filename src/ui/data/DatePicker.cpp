/*
 * Collects the digits and separators the user types into m_typed and shows them raw in the line
 * edit, bypassing the editor's own section handling. typedDate turns that text into a date.
 * finishTyping takes it on a complete pattern, on any other key, on focus loss, on a mouse press
 * or on a wheel turn. Escape, or backspacing to nothing, drops it. While text is pending, Escape,
 * Return, Enter and Backspace are claimed at ShortcutOverride so that they reach keyPressEvent. A
 * refused entry leaves the previous date in place.
 */
#include "DatePicker.h"
#include "data/Messages.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace velmora::ui {

namespace {
// Only a lone digit or "-", "/" or "." counts as typing. Shift is allowed, but chords with Ctrl,
// Alt or Meta go to the editor.
bool typedChar(const QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString t = key->text();
    return t.size() == 1 && (t.at(0).isDigit() || t.at(0) == u'-' || t.at(0) == u'/' || t.at(0) == u'.');
}

// Keys that end or change what is being typed, kept from the window's shortcuts.
bool typingKey(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace;
}
} // namespace

DatePicker::DatePicker(QWidget *parent) : QDateEdit(QDate::currentDate(), parent)
{
    setDisplayFormat(QLatin1String(kPickerDateFormat));
    setCalendarPopup(true);
}

QDate DatePicker::typedDate() const
{
    // Separators may be mixed and month and day may have one digit, so "2026/3-8" becomes
    // QDate(2026,3,8); a month of 13 gives an invalid date, which finishTyping refuses.
    static const QRegularExpression whole(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression part(QStringLiteral("^\\d{1,4}$"));
    QRegularExpressionMatch m = whole.match(m_typed);
    if (!m.hasMatch())
        m = digits.match(m_typed);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!part.match(m_typed).hasMatch())
        return {};
    // A figure alone sets the part that was selected, as long as the date stays real.
    const int n = m_typed.toInt();
    const QDate d = date();
    // Example: with 2024-01-31 shown and the month part selected, typing "2" yields
    // QDate(2024,2,31), which is invalid and so refused; a year needs exactly four digits.
    switch (m_section) {
    case YearSection:
        return m_typed.size() == 4 ? QDate(n, d.month(), d.day()) : QDate();
    case MonthSection:
        return m_typed.size() <= 2 ? QDate(d.year(), n, d.day()) : QDate();
    case DaySection:
        return m_typed.size() <= 2 ? QDate(d.year(), d.month(), n) : QDate();
    default:
        return {};
    }
}

bool DatePicker::finishTyping()
{
    if (m_typed.isEmpty())
        return true;
    const QDate d = typedDate();
    // Copied because dropTyping clears m_typed, and the message still quotes it.
    const QString typed = m_typed;
    // Dropped before the check so both outcomes restore the editor's text; on success setDate then
    // replaces the date.
    dropTyping();
    // Dates outside the picker's range are refused like impossible ones instead of being handed to
    // setDate.
    if (d.isValid() && d >= minimumDate() && d <= maximumDate()) {
        setDate(d);
        return true;
    }
    showMessage(QStringLiteral("\"%1\" 不是有效的日期，请按 yyyy-MM-dd 输入！").arg(typed), MsgWarning);
    setFocus(Qt::OtherFocusReason);
    return false;
}

void DatePicker::showText(const QString &text)
{
    // The typing is shown as it stands; the editor's own section rules would
    // carry each figure into the next part.
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(int(text.size()));
}

void DatePicker::dropTyping()
{
    m_typed.clear();
    // Through the editor's own value, so its idea of the text is the date's again.
    setDateTime(dateTime());
    // The part selected when typing began is selected again, or the day when none was, so the next
    // figure typed aims at the same part.
    setSelectedSection(m_section == NoSection ? DaySection : m_section);
}

bool DatePicker::event(QEvent *event)
{
    // Accepted only while something is pending, so the window cannot take these keys away from
    // keyPressEvent, for instance Return triggering a default button.
    if (event->type() == QEvent::ShortcutOverride && !m_typed.isEmpty()
        && typingKey(static_cast<QKeyEvent *>(event)->key())) {
        event->accept();
        return true;
    }
    return QDateEdit::event(event);
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    // A read-only picker never collects typing.
    if (isReadOnly())
        return QDateEdit::keyPressEvent(event);
    if (typedChar(event)) {
        // The section is recorded on the first character only; later characters keep it.
        if (m_typed.isEmpty())
            m_section = currentSection();
        m_typed += event->text();
        showText(m_typed);
        // A whole date is taken at once.
        static const QRegularExpression complete(QStringLiteral("^(\\d{4}[-/.]\\d{2}[-/.]\\d{2}|\\d{8})$"));
        // This needs two-digit month and day, so "2026-3-8" waits for another key or focus loss,
        // after which typedDate still accepts it.
        if (complete.match(m_typed).hasMatch())
            finishTyping();
        return;
    }
    // Any other key first tries to take the pending text: if it is refused the key is swallowed;
    // otherwise it is passed on and acts on the new date.
    if (!m_typed.isEmpty()) {
        switch (event->key()) {
        case Qt::Key_Backspace:
            m_typed.chop(1);
            if (m_typed.isEmpty())
                dropTyping();
            else
                showText(m_typed);
            return;
        case Qt::Key_Escape:
            dropTyping();
            return;
        default:
            if (!finishTyping())
                return;
        }
    }
    QDateEdit::keyPressEvent(event);
}

void DatePicker::focusOutEvent(QFocusEvent *event)
{
    // Focus going to the calendar popup or another window is not leaving. On refusal, finishTyping
    // has already put the focus back, so the base handler is skipped.
    if (!m_typed.isEmpty() && event->reason() != Qt::PopupFocusReason
        && event->reason() != Qt::ActiveWindowFocusReason && !finishTyping())
        return;
    QDateEdit::focusOutEvent(event);
}

void DatePicker::mousePressEvent(QMouseEvent *event)
{
    // When nothing is pending, finishTyping returns true at once and the press goes through as
    // usual.
    if (finishTyping())
        QDateEdit::mousePressEvent(event);
}

void DatePicker::wheelEvent(QWheelEvent *event)
{
    if (finishTyping())
        QDateEdit::wheelEvent(event);
}

QDateEdit *makeDatePicker(QWidget *parent, const QString &objectName)
{
    auto *picker = new DatePicker(parent);
    picker->setObjectName(objectName);
    return picker;
}

} // namespace velmora::ui
