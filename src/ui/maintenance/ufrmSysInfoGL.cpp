/*
 * Edits the display settings: three spin boxes for the decimal places of quantities, prices and
 * amounts, and one for the fixed row count of printed pages, each seeded from the data module's
 * current settings. 确定 passes all four values to applyOptions and accepts the dialog only when
 * that call succeeds; on failure the error message is shown and the dialog stays open. 关闭 rejects
 * without passing anything on.
 */
#include "ufrmSysInfoGL.h"
#include "app/DialogButtons.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include "maintenance/SystemInfo.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {
// The range is set before the value, so a stored value outside it is clamped: a stored row count
// of 3 shows as 5 and is saved as 5 on 确定.
QSpinBox *spinBox(const char *name, int low, int high, int value)
{
    auto *s = new QSpinBox;
    s->setObjectName(QLatin1String(name));
    s->setRange(low, high);
    s->setValue(value);
    s->setFixedWidth(80);
    return s;
}
} // namespace

TfrmSysInfoGl::TfrmSysInfoGl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmSysInfoGl"));
    setWindowTitle(QStringLiteral("软件当前设置"));
    const data::DisplaySettings &s = data::dmData()->settings;

    m_amount = spinBox("edtAmount", 0, 10, s.iAmount);
    m_price = spinBox("edtPrice", 0, 10, s.iPrice);
    m_total = spinBox("edtTotal", 0, 10, s.iTotal);
    // Printed row counts range from 5 to 20; each decimal count ranges from 0 to 10.
    m_printNum = spinBox("sePrintNum", 5, 20, s.iPrintNum);

    auto *decimals = new QGroupBox(QStringLiteral("保留小数点位数"));
    decimals->setObjectName(QStringLiteral("gbDecimals"));
    auto *form = new QFormLayout(decimals);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("数量："), m_amount);
    form->addRow(QStringLiteral("单价："), m_price);
    form->addRow(QStringLiteral("金额："), m_total);
    auto *print = new QHBoxLayout;
    print->addWidget(new QLabel(QStringLiteral("打印固定行数：")));
    print->addWidget(m_printNum);
    print->addStretch();

    auto *note = new QLabel(QStringLiteral(
        "    * 注意：如果选择自动货品编号，最好在使用些设置前，清空货品资料重新录入，否则有可能造成数据编号的错误！"));
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #a33;"));

    auto *ok = dialogButton(QStringLiteral("确定"), "btnOK");
    auto *close = dialogButton(QStringLiteral("关闭"), "btnClose");
    connect(ok, &QPushButton::clicked, this, &TfrmSysInfoGl::confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    QHBoxLayout *buttons = buttonRow({ok, close});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(decimals);
    layout->addLayout(print);
    layout->addWidget(note);
    layout->addLayout(buttons);
    resize(340, sizeHint().height());
}

void TfrmSysInfoGl::confirm()
{
    data::DataModule &dm = *data::dmData();
    // The spin boxes only hold values within their ranges, so no further check happens here.
    if (!maintenance::applyOptions(dm, m_amount->value(), m_price->value(), m_total->value(), m_printNum->value())) {
        showMessage(QStringLiteral("配置文件写入失败，设置只在本次运行中有效！"), MsgError);
        return;
    }
    showMessage(QStringLiteral("当前软件设置更改成功！"), MsgInfo);
    accept();
}

} // namespace velmora::ui
