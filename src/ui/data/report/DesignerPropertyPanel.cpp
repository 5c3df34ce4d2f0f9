/*
 * Edits one report item, band or page setup at a time on a stack of three pages (0 item, 1 band, 2
 * page). Each show method copies the value into a member and loads the widgets with m_loading set,
 * so widget signals fired while loading make the commit methods return at once. Each commit method
 * rebuilds a copy from the stored value plus the widgets, emits only when it differs from the
 * stored copy, and then stores it so the next comparison starts from it. Lengths are kept as whole
 * tenths of a millimetre and shown in mm with one decimal. Band edits are also checked before they
 * are emitted and undone on a problem.
 */
#include "DesignerPropertyPanel.h"
#include "data/Messages.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velmora::ui {

using report::ReportItem;

namespace {
// Stored lengths are tenths of a millimetre: 125 shows as 12.5 mm, and units rounds the box back,
// so 12.5 mm gives 125 again.
double mm(int units) { return units / 10.0; }
int units(const QDoubleSpinBox *box) { return qRound(box->value() * 10); }
} // namespace

DesignerPropertyPanel::DesignerPropertyPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("propertyPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("lblProperties"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    layout->addWidget(m_heading);
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(buildItemPage());
    m_stack->addWidget(buildBandPage());
    m_stack->addWidget(buildPagePage());
    layout->addWidget(m_stack);
    layout->addStretch();
    setMinimumWidth(240);
}

// Keyboard tracking is off, so valueChanged, and with it a commit, fires only on Enter, focus loss
// or a step, not on each keystroke (typing 125 does not commit 1 and 12 on the way).
QDoubleSpinBox *DesignerPropertyPanel::mmBox(const QString &name, double max)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setDecimals(1);
    box->setRange(0, max);
    box->setSingleStep(1.0);
    box->setSuffix(QStringLiteral(" mm"));
    box->setKeyboardTracking(false);
    return box;
}

QWidget *DesignerPropertyPanel::buildItemPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("edtItemName"));
    form->addRow(QStringLiteral("名称："), m_name);
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("edtItemText"));
    m_text->setFixedHeight(70);
    // A plain-text edit has no editingFinished signal, so the item's text is committed from
    // eventFilter when this box loses focus.
    m_text->installEventFilter(this);
    m_text->setToolTip(QStringLiteral("方括号内为表达式，如 [frxDM.\"F_Code\"]、[SUM(<frxDD.\"F_Amount\">, page)]"));
    form->addRow(QStringLiteral("内容："), m_text);
    m_x = mmBox(QStringLiteral("spnItemX"));
    m_y = mmBox(QStringLiteral("spnItemY"));
    m_w = mmBox(QStringLiteral("spnItemW"));
    m_h = mmBox(QStringLiteral("spnItemH"));
    form->addRow(QStringLiteral("左："), m_x);
    form->addRow(QStringLiteral("上："), m_y);
    form->addRow(QStringLiteral("宽："), m_w);
    form->addRow(QStringLiteral("高："), m_h);
    m_family = new QFontComboBox;
    m_family->setObjectName(QStringLiteral("cbbFont"));
    form->addRow(QStringLiteral("字体："), m_family);
    m_size = new QDoubleSpinBox;
    m_size->setObjectName(QStringLiteral("spnFontSize"));
    m_size->setRange(4, 72);
    m_size->setDecimals(1);
    m_size->setSingleStep(0.5);
    m_size->setKeyboardTracking(false);
    form->addRow(QStringLiteral("字号："), m_size);
    auto *styles = new QWidget;
    auto *styleRow = new QHBoxLayout(styles);
    styleRow->setContentsMargins(0, 0, 0, 0);
    m_bold = new QCheckBox(QStringLiteral("粗体"));
    m_bold->setObjectName(QStringLiteral("chkBold"));
    m_italic = new QCheckBox(QStringLiteral("斜体"));
    m_italic->setObjectName(QStringLiteral("chkItalic"));
    m_underline = new QCheckBox(QStringLiteral("下划线"));
    m_underline->setObjectName(QStringLiteral("chkUnderline"));
    styleRow->addWidget(m_bold);
    styleRow->addWidget(m_italic);
    styleRow->addWidget(m_underline);
    form->addRow(QString(), styles);
    m_hAlign = new QComboBox;
    m_hAlign->setObjectName(QStringLiteral("cbbHAlign"));
    m_hAlign->addItems({QStringLiteral("居左"), QStringLiteral("居中"), QStringLiteral("居右")});
    form->addRow(QStringLiteral("水平对齐："), m_hAlign);
    m_vAlign = new QComboBox;
    m_vAlign->setObjectName(QStringLiteral("cbbVAlign"));
    m_vAlign->addItems({QStringLiteral("靠上"), QStringLiteral("居中"), QStringLiteral("靠下")});
    form->addRow(QStringLiteral("垂直对齐："), m_vAlign);
    m_wrap = new QCheckBox(QStringLiteral("自动换行"));
    m_wrap->setObjectName(QStringLiteral("chkWrap"));
    form->addRow(QString(), m_wrap);
    m_grow = new QCheckBox(QStringLiteral("内容过长时自动增高"));
    m_grow->setObjectName(QStringLiteral("chkGrowToFit"));
    m_grow->setToolTip(QStringLiteral("打印时文字折行显示完整，所在区域随之增高"));
    form->addRow(QString(), m_grow);
    auto *frames = new QWidget;
    auto *frameRow = new QGridLayout(frames);
    frameRow->setContentsMargins(0, 0, 0, 0);
    m_frameLeft = new QCheckBox(QStringLiteral("左"));
    m_frameLeft->setObjectName(QStringLiteral("chkFrameLeft"));
    m_frameTop = new QCheckBox(QStringLiteral("上"));
    m_frameTop->setObjectName(QStringLiteral("chkFrameTop"));
    m_frameRight = new QCheckBox(QStringLiteral("右"));
    m_frameRight->setObjectName(QStringLiteral("chkFrameRight"));
    m_frameBottom = new QCheckBox(QStringLiteral("下"));
    m_frameBottom->setObjectName(QStringLiteral("chkFrameBottom"));
    frameRow->addWidget(m_frameLeft, 0, 0);
    frameRow->addWidget(m_frameTop, 0, 1);
    frameRow->addWidget(m_frameRight, 0, 2);
    frameRow->addWidget(m_frameBottom, 0, 3);
    form->addRow(QStringLiteral("边框："), frames);
    m_lineWidth = mmBox(QStringLiteral("spnLineWidth"), 5);
    m_lineWidth->setSingleStep(0.1);
    form->addRow(QStringLiteral("线宽："), m_lineWidth);
    m_formatKind = new QComboBox;
    m_formatKind->setObjectName(QStringLiteral("cbbFormatKind"));
    m_formatKind->addItems({QStringLiteral("无"), QStringLiteral("数字"), QStringLiteral("日期")});
    form->addRow(QStringLiteral("格式："), m_formatKind);
    // Editable, so a format string may be typed or picked; the picked or typed text is taken as it
    // stands, only when the format kind is not None.
    m_picture = new QComboBox;
    m_picture->setObjectName(QStringLiteral("cbbPicture"));
    m_picture->setEditable(true);
    m_picture->addItems({QStringLiteral("@amount"), QStringLiteral("@price"), QStringLiteral("@total"),
                         QStringLiteral("0.##"), QStringLiteral("0.00"), QStringLiteral(",0.00"),
                         QStringLiteral("￥,0.00"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy年MM月dd日")});
    m_picture->setToolTip(QStringLiteral("@amount 数量格式，@price 单价格式，@total 金额格式（随系统设置）"));
    form->addRow(QStringLiteral("格式串："), m_picture);
    m_hideZeros = new QCheckBox(QStringLiteral("零值不显示"));
    m_hideZeros->setObjectName(QStringLiteral("chkHideZeros"));
    form->addRow(QString(), m_hideZeros);
    m_visible = new QLineEdit;
    m_visible->setObjectName(QStringLiteral("edtItemVisible"));
    m_visible->setPlaceholderText(QStringLiteral("如 Page = TotalPages"));
    form->addRow(QStringLiteral("显示条件："), m_visible);

    // Line edits commit on editingFinished and spin boxes on valueChanged, both of which also fire
    // when show methods set them; m_loading stops those commits.
    for (QLineEdit *e : {m_name, m_visible})
        connect(e, &QLineEdit::editingFinished, this, &DesignerPropertyPanel::commitItem);
    for (QDoubleSpinBox *b : {m_x, m_y, m_w, m_h, m_size, m_lineWidth})
        connect(b, &QDoubleSpinBox::valueChanged, this, &DesignerPropertyPanel::commitItem);
    for (QCheckBox *c : {m_bold, m_italic, m_underline, m_wrap, m_grow, m_frameLeft, m_frameTop, m_frameRight, m_frameBottom,
                         m_hideZeros})
        connect(c, &QCheckBox::toggled, this, &DesignerPropertyPanel::commitItem);
    // activated fires only for a user's choice, so setting the index in showItem does not commit.
    for (QComboBox *c : {m_hAlign, m_vAlign, m_formatKind})
        connect(c, &QComboBox::activated, this, &DesignerPropertyPanel::commitItem);
    connect(m_family, &QFontComboBox::currentFontChanged, this, &DesignerPropertyPanel::commitItem);
    // Both paths are needed: a typed string arrives through the line edit, a string chosen from
    // the list through activated.
    connect(m_picture->lineEdit(), &QLineEdit::editingFinished, this, &DesignerPropertyPanel::commitItem);
    connect(m_picture, &QComboBox::activated, this, &DesignerPropertyPanel::commitItem);
    return page;
}

QWidget *DesignerPropertyPanel::buildBandPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    m_bandName = new QLineEdit;
    m_bandName->setObjectName(QStringLiteral("edtBandName"));
    form->addRow(QStringLiteral("名称："), m_bandName);
    m_bandHeight = mmBox(QStringLiteral("spnBandHeight"), 3000);
    form->addRow(QStringLiteral("高度："), m_bandHeight);
    m_dataSet = new QComboBox;
    m_dataSet->setObjectName(QStringLiteral("cbbDataSet"));
    m_dataSet->addItems({QStringLiteral("frxDM"), QStringLiteral("frxDD")});
    form->addRow(QStringLiteral("数据集："), m_dataSet);
    m_condition = new QLineEdit;
    m_condition->setObjectName(QStringLiteral("edtCondition"));
    m_condition->setPlaceholderText(QStringLiteral("如 frxDM.\"F_type\""));
    form->addRow(QStringLiteral("分组条件："), m_condition);
    m_fixedRows = new QCheckBox(QStringLiteral("每页固定行数（不足补空行）"));
    m_fixedRows->setObjectName(QStringLiteral("chkFixedRows"));
    form->addRow(QString(), m_fixedRows);
    // Free text, not a number box; commitBand stores PageMaxRow when it is left empty.
    m_rows = new QLineEdit;
    m_rows->setObjectName(QStringLiteral("edtRows"));
    form->addRow(QStringLiteral("行数："), m_rows);
    m_followContent = new QCheckBox(QStringLiteral("紧随内容打印"));
    m_followContent->setObjectName(QStringLiteral("chkFollowContent"));
    form->addRow(QString(), m_followContent);
    m_bandVisible = new QLineEdit;
    m_bandVisible->setObjectName(QStringLiteral("edtBandVisible"));
    form->addRow(QStringLiteral("显示条件："), m_bandVisible);

    // The band page follows the item page's pattern, with every change routed to commitBand.
    for (QLineEdit *e : {m_bandName, m_condition, m_rows, m_bandVisible})
        connect(e, &QLineEdit::editingFinished, this, &DesignerPropertyPanel::commitBand);
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, &DesignerPropertyPanel::commitBand);
    connect(m_dataSet, &QComboBox::activated, this, &DesignerPropertyPanel::commitBand);
    for (QCheckBox *c : {m_fixedRows, m_followContent})
        connect(c, &QCheckBox::toggled, this, &DesignerPropertyPanel::commitBand);
    return page;
}

QWidget *DesignerPropertyPanel::buildPagePage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    m_pageWidth = mmBox(QStringLiteral("spnPageWidth"), 1000);
    m_pageHeight = mmBox(QStringLiteral("spnPageHeight"), 2000);
    m_left = mmBox(QStringLiteral("spnMarginLeft"), 100);
    m_top = mmBox(QStringLiteral("spnMarginTop"), 100);
    m_right = mmBox(QStringLiteral("spnMarginRight"), 100);
    m_bottom = mmBox(QStringLiteral("spnMarginBottom"), 100);
    form->addRow(QStringLiteral("纸宽："), m_pageWidth);
    form->addRow(QStringLiteral("纸高："), m_pageHeight);
    form->addRow(QStringLiteral("左边距："), m_left);
    form->addRow(QStringLiteral("上边距："), m_top);
    form->addRow(QStringLiteral("右边距："), m_right);
    form->addRow(QStringLiteral("下边距："), m_bottom);
    // Every page-size and margin box commits on value change; commitPage ignores a zero width or
    // height.
    for (QDoubleSpinBox *b : {m_pageWidth, m_pageHeight, m_left, m_top, m_right, m_bottom})
        connect(b, &QDoubleSpinBox::valueChanged, this, &DesignerPropertyPanel::commitPage);
    return page;
}

// Loads every control for the item; the combo indexes are cast straight from the enums, so each
// combo's entries must stay in the enum's order.
void DesignerPropertyPanel::showItem(const ReportItem &item)
{
    m_loading = true;
    m_item = item;
    m_heading->setText(QStringLiteral("项目属性"));
    m_stack->setCurrentIndex(0);
    m_name->setText(item.name);
    m_text->setPlainText(item.text);
    m_x->setValue(mm(item.geometry.x()));
    m_y->setValue(mm(item.geometry.y()));
    m_w->setValue(mm(item.geometry.width()));
    m_h->setValue(mm(item.geometry.height()));
    m_family->setCurrentFont(QFont(item.font.family));
    m_size->setValue(item.font.size);
    m_bold->setChecked(item.font.bold);
    m_italic->setChecked(item.font.italic);
    m_underline->setChecked(item.font.underline);
    m_hAlign->setCurrentIndex(int(item.hAlign));
    m_vAlign->setCurrentIndex(int(item.vAlign));
    m_wrap->setChecked(item.wordWrap);
    m_grow->setChecked(item.growToFit);
    m_frameLeft->setChecked(item.frame.left);
    m_frameTop->setChecked(item.frame.top);
    m_frameRight->setChecked(item.frame.right);
    m_frameBottom->setChecked(item.frame.bottom);
    // One box serves two fields: text and image items show their frame width, line and rectangle
    // items their line width; commitItem writes back to the same field.
    m_lineWidth->setValue(mm(item.kind == ReportItem::Kind::Text || item.kind == ReportItem::Kind::Image
                                 ? item.frame.width
                                 : item.lineWidth));
    m_formatKind->setCurrentIndex(int(item.format.kind));
    m_picture->setEditText(item.format.picture);
    m_hideZeros->setChecked(item.hideZeros);
    m_visible->setText(item.visible);
    updateItemEnabling();
    m_loading = false;
}

// Text-only controls are disabled for other kinds, and frame sides only apply to text and image
// items; the line-width box stays enabled for every kind.
void DesignerPropertyPanel::updateItemEnabling()
{
    const bool isText = m_item.kind == ReportItem::Kind::Text;
    for (QWidget *w : std::initializer_list<QWidget *>{m_text, m_family, m_size, m_bold, m_italic, m_underline, m_hAlign,
                                                       m_vAlign, m_wrap, m_grow, m_formatKind, m_picture, m_hideZeros})
        w->setEnabled(isText);
    const bool framed = m_item.kind == ReportItem::Kind::Text || m_item.kind == ReportItem::Kind::Image;
    for (QCheckBox *c : {m_frameLeft, m_frameTop, m_frameRight, m_frameBottom})
        c->setEnabled(framed);
}

// Loads a band; a band without a data set shows frxDM, and the data-set, fixed-rows and rows
// controls are enabled only for data bands, the group condition only for a group header, and
// follow-content only for a page footer.
void DesignerPropertyPanel::showBand(const report::ReportBand &band)
{
    m_loading = true;
    m_band = band;
    m_heading->setText(QStringLiteral("区域属性：") + report::bandKindCaption(band.kind));
    m_stack->setCurrentIndex(1);
    m_bandName->setText(band.name);
    m_bandHeight->setValue(mm(band.height));
    // setCurrentText picks an existing entry only, so the combo shows frxDM or frxDD.
    m_dataSet->setCurrentText(band.dataSet.isEmpty() ? QStringLiteral("frxDM") : band.dataSet);
    m_dataSet->setEnabled(band.isData());
    m_condition->setText(band.condition);
    m_condition->setEnabled(band.kind == report::BandKind::GroupHeader);
    m_fixedRows->setChecked(band.fixedRows);
    m_fixedRows->setEnabled(band.isData());
    m_rows->setText(band.rows);
    m_rows->setEnabled(band.isData());
    m_followContent->setChecked(band.followContent);
    m_followContent->setEnabled(band.kind == report::BandKind::PageFooter);
    m_bandVisible->setText(band.visible);
    m_loading = false;
}

// Loads the page setup into the six boxes on page 2 of the stack.
void DesignerPropertyPanel::showPage(const report::ReportPageSetup &page)
{
    m_loading = true;
    m_page = page;
    m_heading->setText(QStringLiteral("页面设置"));
    m_stack->setCurrentIndex(2);
    m_pageWidth->setValue(mm(page.width));
    m_pageHeight->setValue(mm(page.height));
    m_left->setValue(mm(page.left));
    m_top->setValue(mm(page.top));
    m_right->setValue(mm(page.right));
    m_bottom->setValue(mm(page.bottom));
    m_loading = false;
}

// Rebuilds the item from m_item plus the widgets, so fields without a control carry over
// unchanged.
void DesignerPropertyPanel::commitItem()
{
    if (m_loading)
        return;
    ReportItem item = m_item;
    // A name left blank keeps the previous name instead of clearing it.
    item.name = m_name->text().trimmed().isEmpty() ? m_item.name : m_name->text().trimmed();
    item.text = m_text->toPlainText();
    item.geometry = QRect(units(m_x), units(m_y), units(m_w), units(m_h));
    item.font.family = m_family->currentFont().family();
    item.font.size = m_size->value();
    item.font.bold = m_bold->isChecked();
    item.font.italic = m_italic->isChecked();
    item.font.underline = m_underline->isChecked();
    item.hAlign = report::HAlign(m_hAlign->currentIndex());
    item.vAlign = report::VAlign(m_vAlign->currentIndex());
    item.wordWrap = m_wrap->isChecked();
    // Grow-to-fit is kept only for text items, whatever the disabled check box shows.
    item.growToFit = item.kind == ReportItem::Kind::Text && m_grow->isChecked();
    item.frame.left = m_frameLeft->isChecked();
    item.frame.top = m_frameTop->isChecked();
    item.frame.right = m_frameRight->isChecked();
    item.frame.bottom = m_frameBottom->isChecked();
    // The box value is at least one unit, so a line width of 0 mm is stored as 0.1 mm (1).
    if (item.kind == ReportItem::Kind::Line || item.kind == ReportItem::Kind::Rect)
        item.lineWidth = qMax(1, units(m_lineWidth));
    else
        item.frame.width = qMax(1, units(m_lineWidth));
    item.format.kind = report::ReportFormat::Kind(m_formatKind->currentIndex());
    // The format string is dropped when the kind is None, so a stale picture is not saved with an
    // unformatted item.
    item.format.picture = item.format.kind == report::ReportFormat::Kind::None ? QString() : m_picture->currentText();
    item.hideZeros = m_hideZeros->isChecked();
    item.visible = m_visible->text().trimmed();
    // No emit when nothing changed, for example a focus-out of the text box without an edit.
    if (item == m_item)
        return;
    m_item = item;
    emit itemEdited(item);
}

// Builds the band from m_band plus the widgets; data-set and fixed-rows only take effect on data
// bands, follow-content only on a page footer.
void DesignerPropertyPanel::commitBand()
{
    if (m_loading)
        return;
    report::ReportBand band = m_band;
    band.name = m_bandName->text().trimmed().isEmpty() ? m_band.name : m_bandName->text().trimmed();
    band.height = units(m_bandHeight);
    if (band.isData())
        band.dataSet = m_dataSet->currentText();
    band.condition = m_condition->text().trimmed();
    band.fixedRows = band.isData() && m_fixedRows->isChecked();
    // An empty rows box stores PageMaxRow rather than an empty string.
    band.rows = m_rows->text().trimmed().isEmpty() ? QStringLiteral("PageMaxRow") : m_rows->text().trimmed();
    band.followContent = band.kind == report::BandKind::PageFooter && m_followContent->isChecked();
    band.visible = m_bandVisible->text().trimmed();
    if (band == m_band)
        return;
    // A band that bandSettingsProblem rejects is not kept: the warning is shown and showBand
    // reloads the widgets from the unchanged m_band (under m_loading, so the reload does not
    // commit again), which undoes the edit.
    const QString problem = report::bandSettingsProblem(band);
    if (!problem.isEmpty()) {
        showMessage(problem, MsgWarning);
        showBand(m_band);
        return;
    }
    m_band = band;
    emit bandEdited(band);
}

// The six values are given in the order width, height, left, top, right, bottom, which must match
// ReportPageSetup's member order.
void DesignerPropertyPanel::commitPage()
{
    if (m_loading)
        return;
    report::ReportPageSetup page{units(m_pageWidth), units(m_pageHeight), units(m_left),
                                 units(m_top),       units(m_right),      units(m_bottom)};
    // A zero width or height is ignored: nothing is emitted and m_page keeps the last setup that
    // had both.
    if (page == m_page || page.width <= 0 || page.height <= 0)
        return;
    m_page = page;
    emit pageEdited(page);
}

// Commits the item on focus-out of the text box, then lets the event go on through the base filter
// so normal focus handling still runs.
bool DesignerPropertyPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text && event->type() == QEvent::FocusOut)
        commitItem();
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora::ui
