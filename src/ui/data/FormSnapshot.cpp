/*
 * Reads the entry controls of the given forms, then the cells of the given models, into one list
 * of strings in a fixed order. take stores that list, and changed compares a fresh read with it.
 * Because the comparison is by position, take and changed must be given the same forms and models
 * in the same order. Controls marked by ignore and widgets inside item views are left out.
 */
#include "FormSnapshot.h"
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace velmora::ui {

namespace {
const char *kIgnored = "velmoraNoEntry";

// Grids are read through their models; their cell editors come and go.
bool insideGrid(const QWidget *w, const QWidget *form)
{
    // The walk stops at the form, so a grid that holds the form does not hide the form's own
    // fields.
    for (const QWidget *p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p))
            return true;
    return false;
}
} // namespace

void FormSnapshot::ignore(QWidget *control) { control->setProperty(kIgnored, true); }

QStringList FormSnapshot::read(const Forms &forms, const Models &models)
{
    QStringList out;
    QList<const QWidget *> widgets;
    for (const QWidget *form : forms) {
        // The form itself is always listed, even if it carries the ignore mark.
        widgets << form;
        for (const QWidget *w : form->findChildren<QWidget *>())
            if (!w->property(kIgnored).toBool() && !insideGrid(w, form))
                widgets << w;
    }
    // Line edits inside a spin box or a drop-down are read through their owner.
    for (const QWidget *w : std::as_const(widgets)) {
        if (auto *e = qobject_cast<const QLineEdit *>(w)) {
            // Skipped because the owning spin box or combo box already adds the same text.
            if (!qobject_cast<const QAbstractSpinBox *>(w->parentWidget())
                && !qobject_cast<const QComboBox *>(w->parentWidget()))
                out << e->text();
        } else if (auto *s = qobject_cast<const QAbstractSpinBox *>(w)) {
            out << s->text();
        } else if (auto *c = qobject_cast<const QComboBox *>(w)) {
            out << c->currentText();
        } else if (auto *p = qobject_cast<const QPlainTextEdit *>(w)) {
            out << p->toPlainText();
        } else if (auto *t = qobject_cast<const QTextEdit *>(w)) {
            out << t->toPlainText();
        } else if (auto *b = qobject_cast<const QAbstractButton *>(w); b && b->isCheckable()) {
            out << QString::number(b->isChecked());
        }
    }
    for (const QAbstractItemModel *m : models) {
        // The row count keeps cells from shifting between models unseen: without it, models of 2
        // and 0 rows and models of 1 and 1 row could give the same strings.
        out << QString::number(m->rowCount());
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                out << m->data(m->index(r, c), Qt::EditRole).toString();
    }
    return out;
}

void FormSnapshot::take(const Forms &forms, const Models &models) { m_state = read(forms, models); }

// After clear(), any read with entries counts as changed.
bool FormSnapshot::changed(const Forms &forms, const Models &models) const { return read(forms, models) != m_state; }

} // namespace velmora::ui
