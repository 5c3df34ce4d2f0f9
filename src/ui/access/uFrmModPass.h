#pragma once
#include "access/OperatorAdmin.h"
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;

namespace velmora::ui {

// What the dialog changes: by default the logged-in operator's own login
// password; the restore password uses the same dialog.
struct PasswordTarget
{
    QString windowTitle;
    QString groupTitle;
    QString who; // a line above the boxes; empty: none
    std::function<access::PasswordChange(const QString &oldPassword, const QString &newPassword,
                                         const QString &confirmation, bool emptyAllowed)>
        change;
    QString failedText; // shown for PasswordChange::Failed
};

class TfrmModPass : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmModPass(QWidget *parent = nullptr);
    TfrmModPass(PasswordTarget target, QWidget *parent);
    // Shown after a login with an empty password; the new one may then not be empty.
    void setPrompt(const QString &text);

private:
    void confirm();
    // Both new boxes emptied for another try, after the message.
    void retryNewPassword(const QString &text);
    PasswordTarget m_target;
    QLabel *m_prompt;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_adjust;
    bool m_mustSetOne = false;
};

} // namespace velmora::ui
