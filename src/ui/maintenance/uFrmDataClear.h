#pragma once
#include <QDialog>
#include <QList>

class QCheckBox;

namespace velmora::ui {

// Empties chosen groups of tables in one go.
class TFrmDataClear : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDataClear(QWidget *parent = nullptr);

private:
    void tickAll(bool ticked);
    void confirm();

    QList<QCheckBox *> m_boxes; // in the order of the clearing groups
};

} // namespace velmora::ui
