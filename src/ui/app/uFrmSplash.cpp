/*
 * Builds the borderless start-up window: the application title and version centred in the middle,
 * and a status line at the bottom, with the whole window centred on the primary screen. Callers
 * report progress through setStatus.
 */
#include "uFrmSplash.h"
#include "data/DataModule.h"
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace velmora::ui {

TfrmSplash::TfrmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    // The object name is what the style sheet's #TfrmSplash selector matches, so the gradient
    // applies to this widget and not to its labels.
    setObjectName(QStringLiteral("TfrmSplash"));
    setFixedSize(460, 240);
    setStyleSheet(QStringLiteral("#TfrmSplash { background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                 " stop:0 #1f4e79, stop:1 #2e75b6); }"
                                 "QLabel { color: white; }"));
    auto *title = new QLabel(data::sAppTitle);
    QFont f = title->font();
    f.setPointSize(20);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    auto *version = new QLabel(data::sAppVersion.trimmed());
    version->setAlignment(Qt::AlignCenter);
    m_status = new QLabel(QStringLiteral("系统正在启动，请稍候 ....."));
    m_status->setObjectName(QStringLiteral("lblStatus"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addStretch();
    layout->addWidget(m_status);
    // primaryScreen can return null when no screen is available; the window then keeps its default
    // position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TfrmSplash::setStatus(const QString &text)
{
    m_status->setText(text);
    // repaint draws at once instead of queuing an update, so new text shows even before control
    // returns to the event loop.
    m_status->repaint();
}

} // namespace velmora::ui
