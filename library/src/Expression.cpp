#include "Ostrakon.h"

#include <QCoreApplication>
#include <QJSEngine>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr std::chrono::seconds kEvaluationLimit{2};

// Stops a runaway script (an endless loop typed as an expression) from the
// side, since the evaluation blocks the caller's thread.
class Watchdog
{
public:
    explicit Watchdog(QJSEngine &engine)
        : m_thread([this, &engine] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, kEvaluationLimit, [this] { return m_finished; }))
                  engine.setInterrupted(true);
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

bool evaluate(const QString &expression, double &value)
{
    QJSEngine engine;
    QJSValue result;
    {
        Watchdog watchdog(engine);
        result = engine.evaluate(expression);
    }
    if (result.isError() || engine.hasError() || engine.isInterrupted())
        return false;
    bool ok = false;
    value = result.toString().toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

extern "C" OSTRAKON_API double GetExpressionValue(const char *expression)
{
    // The script host needs an application object; without one the
    // evaluation is never reached.
    if (!QCoreApplication::instance()) {
        qWarning("Ostrakon: GetExpressionValue needs a QCoreApplication");
        return 0;
    }
    double value = 0;
    if (evaluate(QString::fromUtf8(expression ? expression : ""), value))
        return value;
    ShowMess("错误的数据表达式！", OSTRAKON_MSG_ERROR);
    return 0;
}
