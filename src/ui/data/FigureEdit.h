#pragma once
#include <QDoubleSpinBox>

namespace velmora::ui {

// A number field of an editor. It shows its value in the picture given
// (plain digits without one) but keeps a loaded figure exactly until the user
// changes the field, so that opening and saving a record does not round what
// is stored. Text that is no figure stays as typed and is refused with the
// bill lines' message when the field is left, instead of being dropped key
// by key without a word.
class FigureEdit : public QDoubleSpinBox
{
public:
    FigureEdit(QWidget *parent, const QString &objectName, int decimals, const QString &picture = {});

    // Loads (or clears) the field.
    void setFigure(double value);
    // The figure loaded while the field is as it was loaded, else the value shown.
    double figure() const;

    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &input, int &pos) const override;

    // Text that is no figure: the message, the focus back in the field, true.
    bool refusesEntry();

protected:
    void stepBy(int steps) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_picture; // empty: plain digits
    double m_figure = 0;
    double m_shown = 0;
    bool m_kept = false;
};

} // namespace velmora::ui
