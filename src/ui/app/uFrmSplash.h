#pragma once
#include <QWidget>
class QLabel;

namespace velmora::ui {

// Borderless start-up window that reports progress.
class TfrmSplash : public QWidget
{
    Q_OBJECT
public:
    TfrmSplash();
    void setStatus(const QString &text);

private:
    QLabel *m_status;
};

} // namespace velmora::ui
