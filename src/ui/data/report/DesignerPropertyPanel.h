/*
 * Declares a side panel that shows the editable properties of one report item, one band or the
 * page setup at a time, and hands an edited copy back through one of three signals. It keeps its
 * own copy of the item, band and page setup beside the input widgets for their fields, plus a
 * stacked widget and three page builders. The design dialog calls one of the show methods after
 * each selection change and applies whatever the panel emits as an undoable edit.
 */
#pragma once
#include "data/report/ReportTemplate.h"
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace velmora::ui {

// The few properties a clerk needs, for the item, band or page picked.
class DesignerPropertyPanel : public QWidget
{
    Q_OBJECT

public:
    explicit DesignerPropertyPanel(QWidget *parent = nullptr);

    void showItem(const report::ReportItem &item);
    void showBand(const report::ReportBand &band);
    void showPage(const report::ReportPageSetup &page);

signals:
    // The design dialog applies this only while exactly one element is selected, writing it over
    // that element's band and item index; with zero or several elements selected the signal is
    // ignored.
    void itemEdited(const report::ReportItem &item);
    // The design dialog copies the emitted band over the selected band but keeps that band's
    // current item list, so any items carried in this value are dropped.
    void bandEdited(const report::ReportBand &band);
    // The design dialog replaces the template's whole page setup with this value.
    void pageEdited(const report::ReportPageSetup &page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildItemPage();
    QWidget *buildBandPage();
    QWidget *buildPagePage();
    QDoubleSpinBox *mmBox(const QString &name, double max = 2000);
    void commitItem();
    void commitBand();
    void commitPage();
    void updateItemEnabling();

    QStackedWidget *m_stack = nullptr;
    QLabel *m_heading = nullptr;
    bool m_loading = false;

    report::ReportItem m_item;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QDoubleSpinBox *m_x = nullptr;
    QDoubleSpinBox *m_y = nullptr;
    QDoubleSpinBox *m_w = nullptr;
    QDoubleSpinBox *m_h = nullptr;
    QFontComboBox *m_family = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_italic = nullptr;
    QCheckBox *m_underline = nullptr;
    QComboBox *m_hAlign = nullptr;
    QComboBox *m_vAlign = nullptr;
    QCheckBox *m_wrap = nullptr;
    QCheckBox *m_grow = nullptr;
    QCheckBox *m_frameLeft = nullptr;
    QCheckBox *m_frameTop = nullptr;
    QCheckBox *m_frameRight = nullptr;
    QCheckBox *m_frameBottom = nullptr;
    QDoubleSpinBox *m_lineWidth = nullptr;
    QComboBox *m_formatKind = nullptr;
    QComboBox *m_picture = nullptr;
    QCheckBox *m_hideZeros = nullptr;
    QLineEdit *m_visible = nullptr;

    report::ReportBand m_band;
    QLineEdit *m_bandName = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QComboBox *m_dataSet = nullptr;
    QLineEdit *m_condition = nullptr;
    QCheckBox *m_fixedRows = nullptr;
    QLineEdit *m_rows = nullptr;
    QLineEdit *m_bandVisible = nullptr;
    QCheckBox *m_followContent = nullptr;

    report::ReportPageSetup m_page;
    QDoubleSpinBox *m_pageWidth = nullptr;
    QDoubleSpinBox *m_pageHeight = nullptr;
    QDoubleSpinBox *m_left = nullptr;
    QDoubleSpinBox *m_top = nullptr;
    QDoubleSpinBox *m_right = nullptr;
    QDoubleSpinBox *m_bottom = nullptr;
};

} // namespace velmora::ui
