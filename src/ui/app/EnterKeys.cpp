/*
 * Implements enterMovesOn with an event filter parented to the dialog, so the filter lives as long
 * as the dialog does. It watches the chain's widgets and every push button present at install
 * time. An unmodified Enter either presses the watched button or moves focus along the chain. The
 * chain and last button are held by QPointer, so a widget deleted later is skipped.
 */
#include "EnterKeys.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace velmora::ui {

namespace {
bool isEnter(const QKeyEvent *key)
{
    // Keypad Enter carries KeypadModifier, and masking it out lets both Enter keys count.
    // Shift+Enter and Ctrl+Enter are passed through.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool takesFocus(const QWidget *dialog, const QWidget *w)
{
    // isVisibleTo(dialog) judges visibility relative to the dialog, so it works before the dialog
    // is shown. Only read-only line edits are skipped for being read-only.
    if (!w->isEnabled() || !w->isVisibleTo(dialog))
        return false;
    const auto *line = qobject_cast<const QLineEdit *>(w);
    return !line || !line->isReadOnly();
}

class EnterChain : public QObject
{
public:
    EnterChain(QWidget *dialog, const QList<QWidget *> &chain, QAbstractButton *last)
        : QObject(dialog), m_dialog(dialog), m_last(last)
    {
        for (QWidget *w : chain) {
            m_chain << w;
            w->installEventFilter(this);
        }
        // Buttons created after this call are not watched.
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            b->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent *>(event)))
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        const int at = int(m_chain.indexOf(w));
        // A watched object outside the chain is one of the dialog's push buttons, and Enter clicks
        // it if it is enabled.
        if (at < 0) {
            if (auto *button = qobject_cast<QPushButton *>(watched); button && button->isEnabled()) {
                button->click();
                return true;
            }
            return false;
        }
        if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
            return false;
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->view() && combo->view()->isVisible())
            return false;
        // The search goes forward only. For example, with the chain {code, name (read-only),
        // password}, Enter on code skips name and focuses password, and Enter on password finds
        // nothing after it and clicks last.
        for (int i = at + 1; i < m_chain.size(); ++i) {
            if (m_chain.at(i) && takesFocus(m_dialog, m_chain.at(i))) {
                m_chain.at(i)->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        // The Enter is consumed even when last is missing, disabled or hidden, so it never reaches
        // the dialog's default button.
        if (m_last && m_last->isEnabled() && m_last->isVisibleTo(m_dialog))
            m_last->click();
        return true;
    }

private:
    QWidget *m_dialog;
    QList<QPointer<QWidget>> m_chain;
    QPointer<QAbstractButton> m_last;
};
} // namespace

void enterMovesOn(QWidget *dialog, const QList<QWidget *> &chain, QAbstractButton *last)
{
    new EnterChain(dialog, chain, last);
}

} // namespace velmora::ui
