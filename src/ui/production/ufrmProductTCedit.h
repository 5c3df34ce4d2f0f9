#pragma once
#include "production/Launches.h"
#include <QDialog>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QPlainTextEdit;
class QPushButton;

namespace velmora::ui {

// 产品投产记录 - 编辑: a launch of a picked product, of a plan line, or a
// change of an existing launch.
class TfrmProductTCedit : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { FromProduct, FromPlanLine, Edit };

    // item: the product or plan line (number and remainder filled for a
    // line), or the launch as shown for Edit. Returns the launch's F_ID once
    // written, 0 when cancelled.
    static qint64 run(QWidget *parent, Mode mode, const production::LaunchDraft &item, qint64 launchId = 0);

    TfrmProductTCedit(QWidget *parent, Mode mode, const production::LaunchDraft &item, qint64 launchId);
    qint64 launchId() const { return m_id; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void confirm();

    Mode m_mode;
    production::LaunchDraft m_item;
    qint64 m_id = 0;
    QDateEdit *dtpDate = nullptr;
    QComboBox *cbbJHcode = nullptr;
    QDoubleSpinBox *edtAmount = nullptr;
    QPlainTextEdit *edtMemo = nullptr;
};

} // namespace velmora::ui
