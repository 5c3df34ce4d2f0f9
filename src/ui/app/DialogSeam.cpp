/*
 * Keeps one process-wide runner. When a runner is set, execDialog hands the dialog to it instead
 * of calling exec(). ScopedDialogRunner restores the previous runner when destroyed, so scopes can
 * nest.
 */
#include "DialogSeam.h"

namespace velmora::ui {
namespace {
DialogRunner &runner()
{
    static DialogRunner current;
    return current;
}
} // namespace

int execDialog(QDialog *dialog)
{
    if (runner())
        return runner()(dialog);
    return dialog->exec();
}

void setDialogRunner(DialogRunner r) { runner() = std::move(r); }

ScopedDialogRunner::ScopedDialogRunner(DialogRunner r) : m_previous(runner()) { runner() = std::move(r); }
ScopedDialogRunner::~ScopedDialogRunner() { runner() = m_previous; }

} // namespace velmora::ui
