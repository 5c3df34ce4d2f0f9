#pragma once
#include <QDialog>

class QSpinBox;

namespace velmora::ui {

// Decimals of quantities, prices and amounts, and fixed rows per printed page.
class TfrmSysInfoGl : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSysInfoGl(QWidget *parent = nullptr);

private:
    void confirm();

    QSpinBox *m_amount;
    QSpinBox *m_price;
    QSpinBox *m_total;
    QSpinBox *m_printNum;
};

} // namespace velmora::ui
