#pragma once
#include <QList>

class QAbstractButton;
class QWidget;

namespace velmora::ui {

// Enter in a dialog's fields moves to the next field of the chain, passing
// over those that are off, hidden or read-only; on the last one it presses
// the button given. Enter on any push button of the dialog presses that
// button. Multi-line boxes keep Enter for their new lines, and an open
// drop-down list keeps it for its choice. Call it once the buttons are laid
// out in the dialog.
void enterMovesOn(QWidget *dialog, const QList<QWidget *> &chain, QAbstractButton *last);

} // namespace velmora::ui
