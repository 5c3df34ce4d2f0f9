#pragma once
#include <QDialog>
#include <functional>

namespace velmora::ui {

// Every modal dialog is run through here, so tests can drive it and answer
// instead of a person. The runner returns the dialog's result code.
using DialogRunner = std::function<int(QDialog *dialog)>;

int execDialog(QDialog *dialog);
void setDialogRunner(DialogRunner runner);

// Installs a runner for the life of the object (tests).
class ScopedDialogRunner
{
public:
    explicit ScopedDialogRunner(DialogRunner runner);
    ~ScopedDialogRunner();

private:
    DialogRunner m_previous;
};

} // namespace velmora::ui
