#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;

namespace velmora::ui {

// The logged-in operator changes his own password.
class TfrmModPass : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmModPass(QWidget *parent = nullptr);
    // Shown after a login with an empty password; the new one may then not be empty.
    void setPrompt(const QString &text);

private:
    void confirm();
    // Both new boxes emptied for another try, after the message.
    void retryNewPassword(const QString &text);
    QLabel *m_prompt;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_adjust;
    bool m_mustSetOne = false;
};

} // namespace velmora::ui
