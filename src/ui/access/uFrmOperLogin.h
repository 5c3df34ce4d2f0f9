#pragma once
#include <QDialog>
#include <functional>

class QLineEdit;

namespace velmora::ui {

// Login by operator code and password, at start-up or to change operator.
class TfrmOperLogin : public QDialog
{
    Q_OBJECT
public:
    enum Mode { FirstLogin, Relogin };
    // Asked after the password checked out and before the new operator takes
    // over; answering false cancels the change.
    using SwitchGuard = std::function<bool(const QString &code)>;

    explicit TfrmOperLogin(Mode mode, QWidget *parent = nullptr);
    void setSwitchGuard(SwitchGuard guard) { m_guard = std::move(guard); }
    // True when the fourth wrong password ended a first login.
    bool refusedForGood() const { return m_refused; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void lookUpName();
    void confirm();
    void countFailure(const QString &text);

    Mode m_mode;
    int m_failures = 0;
    bool m_refused = false;
    SwitchGuard m_guard;
    QLineEdit *m_code;
    QLineEdit *m_name;
    QLineEdit *m_password;
};

} // namespace velmora::ui
