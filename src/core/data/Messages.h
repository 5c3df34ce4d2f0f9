#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace velmora {

// Message kinds as the message box shows them.
enum MessageKind { MsgInfo = 0, MsgQuestion = 1, MsgWarning = 2, MsgError = 3 };
enum MessageAnswer { AnswerOk = 1, AnswerCancel = 2 };

// title empty: the kind's own title.
using MessageResponder = std::function<int(const QString &text, int kind, const QString &title)>;

// Every message of the program passes here; the program routes it to the
// shared library's message box, tests to a scripted responder. A few
// questions carry a title of their own.
int showMessage(const QString &text, int kind = MsgError, const QString &title = {});
void setMessageResponder(MessageResponder responder);

// Records every message and answers from a script (OK when the script runs out).
class ScopedMessageResponder
{
public:
    explicit ScopedMessageResponder(QList<int> answers = {});
    ~ScopedMessageResponder();
    struct Shown { QString text; int kind; QString title; };
    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }
    void setAnswers(QList<int> answers) { m_answers = std::move(answers); }

private:
    QList<Shown> m_shown;
    QList<int> m_answers;
    MessageResponder m_previous;
};

} // namespace velmora
