/*
 * Routes every message through one replaceable responder held in a function-local static. With
 * none set, the text goes to the debug log and the answer is OK. ScopedMessageResponder installs a
 * recorder for its lifetime and restores the previous responder on destruction, so scopes must end
 * in reverse order.
 */
#include "Messages.h"
#include <QDebug>

namespace velmora {
namespace {
MessageResponder &responder()
{
    static MessageResponder current;
    return current;
}
} // namespace

int showMessage(const QString &text, int kind, const QString &title)
{
    if (responder())
        return responder()(text, kind, title);
    qWarning().noquote() << "message:" << text;
    return AnswerOk;
}

void setMessageResponder(MessageResponder r) { responder() = std::move(r); }

ScopedMessageResponder::ScopedMessageResponder(QList<int> answers)
    : m_answers(std::move(answers)), m_previous(responder())
{
    // The lambda captures this and is replaced in the destructor before the object goes.
    responder() = [this](const QString &text, int kind, const QString &title) {
        m_shown.append({text, kind, title});
        return m_answers.isEmpty() ? int(AnswerOk) : m_answers.takeFirst();
    };
}

ScopedMessageResponder::~ScopedMessageResponder() { responder() = m_previous; }

QStringList ScopedMessageResponder::texts() const
{
    QStringList out;
    for (const auto &s : m_shown)
        out << s.text;
    return out;
}

} // namespace velmora
