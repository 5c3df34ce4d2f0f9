#include "FigureEdit.h"
#include "data/Messages.h"
#include "data/NumberEntry.h"
#include "data/NumberFormat.h"
#include <QFocusEvent>
#include <QLineEdit>
#include <cmath>

namespace velmora::ui {

namespace {
QString stripped(const QString &text)
{
    QString t = text;
    return t.remove(QChar(0xFFE5)).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
}
} // namespace

FigureEdit::FigureEdit(QWidget *parent, const QString &objectName, int decimals, const QString &picture)
    : QDoubleSpinBox(parent), m_picture(picture)
{
    setObjectName(objectName);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setRange(-1e12, 1e12);
    setDecimals(decimals);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Typing in the field gives up the figure loaded.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_kept = false; });
}

void FigureEdit::setFigure(double value)
{
    setValue(value);
    m_figure = value;
    m_shown = this->value();
    m_kept = true;
}

double FigureEdit::figure() const
{
    return m_kept && value() == m_shown ? m_figure : value();
}

QString FigureEdit::textFromValue(double value) const
{
    if (m_picture.isEmpty())
        return QDoubleSpinBox::textFromValue(value);
    const QString body = data::formatNumber(std::fabs(value), m_picture);
    return value < 0 ? QStringLiteral("-") + body : body;
}

double FigureEdit::valueFromText(const QString &text) const
{
    if (m_picture.isEmpty())
        return QDoubleSpinBox::valueFromText(text);
    return stripped(text).toDouble();
}

QValidator::State FigureEdit::validate(QString &input, int &pos) const
{
    // What is no figure stays as typed, to be refused with a message when the
    // field is left; a spin box would drop the keystroke without a word.
    if (m_picture.isEmpty()) {
        const QValidator::State s = QDoubleSpinBox::validate(input, pos);
        // A figure out of range or with too many decimals is still stopped as typed.
        if (s == QValidator::Invalid && !data::readNumberEntry(stripped(input), data::NumberKind::Money).ok)
            return QValidator::Intermediate;
        return s;
    }
    const QString t = stripped(input);
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("."))
        return QValidator::Intermediate;
    bool ok = false;
    t.toDouble(&ok);
    return ok ? QValidator::Acceptable : QValidator::Intermediate;
}

bool FigureEdit::refusesEntry()
{
    const QString typed = stripped(lineEdit()->text());
    if (typed.isEmpty() || typed == QLatin1String("-") || typed == QLatin1String("."))
        return false;
    const data::NumberEntry e = data::readNumberEntry(typed, data::NumberKind::Money);
    if (e.ok)
        return false;
    showMessage(e.message, MsgWarning);
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return true;
}

void FigureEdit::focusOutEvent(QFocusEvent *event)
{
    // Another window or a drop-down taking the focus is no leaving the field.
    const bool leaving = event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    if (leaving && refusesEntry())
        return;
    QDoubleSpinBox::focusOutEvent(event);
}

void FigureEdit::stepBy(int steps)
{
    m_kept = false;
    QDoubleSpinBox::stepBy(steps);
}

} // namespace velmora::ui
