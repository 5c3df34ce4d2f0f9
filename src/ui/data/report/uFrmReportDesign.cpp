/*
 * Implements the report designer dialog: a field list, a design view and a property panel in a
 * splitter, plus a toolbar, an expression-problem list and a status line. Every change goes
 * through edit, which applies a lambda to a copy of the template, sorts the bands and pushes a
 * TemplateCommand holding the whole template before and after. The command's redo and undo call
 * applyTemplate, which rebuilds the scene, refreshes the panel and rechecks expressions. Drags
 * come back through elementsEdited to takeSceneEdits, and panel edits through its signals. The
 * undo stack's clean state drives the title's asterisk and the save prompt on close.
 */
#include "uFrmReportDesign.h"
#include "DesignerFieldList.h"
#include "DesignerPropertyPanel.h"
#include "DesignerScene.h"
#include "app/DialogSeam.h"
#include "data/Messages.h"
#include "data/report/ReportCheck.h"
#include "data/report/ReportDefaults.h"
#include "uFrmReportPreview.h"
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace velmora::ui {

using report::BandKind;
using report::ReportItem;
using report::ReportTemplate;

namespace {

// Every edit keeps the whole template before and after: templates are small,
// and undo then never has to know what kind of change it undoes.
class TemplateCommand : public QUndoCommand
{
public:
    // Both templates are taken by value and moved in, so each command owns its two snapshots.
    TemplateCommand(TFrmReportDesign *designer, const QString &text, ReportTemplate before, ReportTemplate after,
                    QStringList select, int band)
        : QUndoCommand(text), m_designer(designer), m_before(std::move(before)), m_after(std::move(after)),
          m_select(std::move(select)), m_band(band)
    {
    }
    // Undo and redo restore the same selection and band that were captured when the command was
    // created.
    void redo() override { m_designer->applyTemplate(m_after, m_select, m_band); }
    void undo() override { m_designer->applyTemplate(m_before, m_select, m_band); }

private:
    TFrmReportDesign *m_designer;
    ReportTemplate m_before;
    ReportTemplate m_after;
    QStringList m_select;
    int m_band;
};

} // namespace

TFrmReportDesign::TFrmReportDesign(ReportTemplate tpl, report::ReportRequest request, QString path, QWidget *parent)
    : QDialog(parent), m_tpl(std::move(tpl)), m_request(std::move(request)), m_path(std::move(path))
{
    setObjectName(QStringLiteral("frmReportDesign"));
    setWindowTitle(QStringLiteral("报表设计 - ") + m_request.name);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1280, 800);
    // Bands are sorted before the scene is built, because scene indices must match template
    // indices.
    m_tpl.sortBands();

    m_undo = new QUndoStack(this);
    m_scene = new ReportDesignScene(this);
    // These widgets get their parent when the splitter takes them.
    m_view = new ReportDesignView;
    m_view->setScene(m_scene);
    m_fields = new DesignerFieldList;
    m_fields->fill(m_request, m_tpl.variables);
    m_panel = new DesignerPropertyPanel;

    m_bar = new QWidget(this);
    // Constructing the layout with m_bar as parent installs it on the bar; buildToolbar and
    // addButton rely on m_bar->layout().
    new QHBoxLayout(m_bar);
    m_bar->layout()->setContentsMargins(4, 2, 4, 2);
    buildToolbar();

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_fields);
    splitter->addWidget(m_view);
    splitter->addWidget(m_panel);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 800, 260});

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_problemsTitle = new QLabel(QStringLiteral("表达式错误（按当前数据检查）："), this);
    m_problemsTitle->setObjectName(QStringLiteral("lblProblems"));
    m_problems = new QListWidget(this);
    m_problems->setObjectName(QStringLiteral("lstProblems"));
    m_problems->setMaximumHeight(90);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_problemsTitle);
    layout->addWidget(m_problems);
    layout->addWidget(m_status);

    connect(m_scene, &ReportDesignScene::elementsEdited, this, &TFrmReportDesign::takeSceneEdits);
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &TFrmReportDesign::selectionChanged);
    connect(m_view, &ReportDesignView::textDropped, this, &TFrmReportDesign::dropped);
    connect(m_fields, &DesignerFieldList::insertRequested, this, &TFrmReportDesign::insertFromList);
    // The indices come from the single selected element; when exactly one element is not selected,
    // the change is dropped.
    connect(m_panel, &DesignerPropertyPanel::itemEdited, this, [this](const ReportItem &changed) {
        const QList<ElementGraphicsItem *> selected = m_scene->selectedElements();
        if (selected.size() != 1)
            return;
        const int b = selected.first()->bandIndex();
        const int i = selected.first()->itemIndex();
        // The new selection uses the edited name, so a rename keeps the item selected after the
        // rebuild.
        edit(QStringLiteral("修改属性"), [&](ReportTemplate &t) { t.bands[b].items[i] = changed; }, {changed.name});
    });
    connect(m_panel, &DesignerPropertyPanel::bandEdited, this, [this](const report::ReportBand &changed) {
        const int b = m_scene->selectedBand();
        if (b < 0)
            return;
        edit(QStringLiteral("修改区域"),
             [&](ReportTemplate &t) {
                 // The band's items are kept, because the panel's band value replaces only the
                 // band's own settings.
                 const QList<ReportItem> items = t.bands[b].items;
                 t.bands[b] = changed;
                 t.bands[b].items = items;
             },
             {}, b);
    });
    connect(m_panel, &DesignerPropertyPanel::pageEdited, this, [this](const report::ReportPageSetup &page) {
        edit(QStringLiteral("页面设置"), [&](ReportTemplate &t) { t.page = page; });
    });
    connect(m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) {
        setWindowTitle(QStringLiteral("报表设计 - ") + m_request.name + (clean ? QString() : QStringLiteral(" *")));
    });

    // The first apply pushes nothing onto the undo stack, so the dialog starts clean, with the
    // page setup shown in the panel.
    applyTemplate(m_tpl, {}, -1);
}

TFrmReportDesign::~TFrmReportDesign()
{
    // Commands point back at the dialog; drop them before it goes.
    m_undo->clear();
}

QToolButton *TFrmReportDesign::addButton(const QString &name, const QString &text, const QString &tip)
{
    auto *button = new QToolButton(m_bar);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    m_bar->layout()->addWidget(button);
    return button;
}

void TFrmReportDesign::buildToolbar()
{
    connect(addButton(QStringLiteral("tbSave"), QStringLiteral("保存"), QStringLiteral("保存模板 (Ctrl+S)")),
            &QToolButton::clicked, this, &TFrmReportDesign::save);
    connect(addButton(QStringLiteral("tbPreview"), QStringLiteral("预览"), QStringLiteral("用当前数据预览")),
            &QToolButton::clicked, this, &TFrmReportDesign::preview);
    auto *undo = addButton(QStringLiteral("tbUndo"), QStringLiteral("撤销"), QStringLiteral("撤销 (Ctrl+Z)"));
    auto *redo = addButton(QStringLiteral("tbRedo"), QStringLiteral("重做"), QStringLiteral("重做 (Ctrl+Y)"));
    undo->setShortcut(QKeySequence::Undo);
    redo->setShortcut(QKeySequence::Redo);
    // The save button is found again by its object name to give it the Save shortcut.
    findChild<QToolButton *>(QStringLiteral("tbSave"))->setShortcut(QKeySequence::Save);
    connect(undo, &QToolButton::clicked, m_undo, &QUndoStack::undo);
    connect(redo, &QToolButton::clicked, m_undo, &QUndoStack::redo);
    connect(m_undo, &QUndoStack::canUndoChanged, undo, &QWidget::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, redo, &QWidget::setEnabled);
    // An empty stack emits no change signal at first, so both buttons start disabled by hand.
    undo->setEnabled(false);
    redo->setEnabled(false);
    static_cast<QHBoxLayout *>(m_bar->layout())->addSpacing(12);
    connect(addButton(QStringLiteral("tbAddText"), QStringLiteral("文本"), QStringLiteral("加入文本")),
            &QToolButton::clicked, this, &TFrmReportDesign::addTextItem);
    connect(addButton(QStringLiteral("tbAddLine"), QStringLiteral("线条"), QStringLiteral("加入线条")),
            &QToolButton::clicked, this, &TFrmReportDesign::addLineItem);
    connect(addButton(QStringLiteral("tbAddRect"), QStringLiteral("矩形"), QStringLiteral("加入矩形框")),
            &QToolButton::clicked, this, &TFrmReportDesign::addRectItem);
    connect(addButton(QStringLiteral("tbAddImage"), QStringLiteral("图片"), QStringLiteral("加入图片")),
            &QToolButton::clicked, this, &TFrmReportDesign::addImageItem);
    auto *remove = addButton(QStringLiteral("tbDelete"), QStringLiteral("删除"), QStringLiteral("删除所选项目 (Del)"));
    remove->setShortcut(QKeySequence::Delete);
    connect(remove, &QToolButton::clicked, this, &TFrmReportDesign::deleteSelection);
    static_cast<QHBoxLayout *>(m_bar->layout())->addSpacing(12);
    auto *bands = addButton(QStringLiteral("tbAddBand"), QStringLiteral("添加区域"), QStringLiteral("添加区域"));
    auto *menu = new QMenu(bands);
    for (BandKind kind : {BandKind::ReportTitle, BandKind::PageHeader, BandKind::ColumnHeader, BandKind::GroupHeader,
                          BandKind::MasterData, BandKind::DetailData, BandKind::GroupFooter, BandKind::Summary,
                          BandKind::PageFooter})
        menu->addAction(report::bandKindCaption(kind), this, [this, kind] { addBand(kind); });
    bands->setMenu(menu);
    // InstantPopup opens the band menu on a click; the button has no action of its own.
    bands->setPopupMode(QToolButton::InstantPopup);
    connect(addButton(QStringLiteral("tbDeleteBand"), QStringLiteral("删除区域"), QStringLiteral("删除所选区域")),
            &QToolButton::clicked, this, &TFrmReportDesign::removeSelectedBand);
    static_cast<QHBoxLayout *>(m_bar->layout())->addSpacing(12);
    connect(addButton(QStringLiteral("tbZoomOut"), QStringLiteral("缩小"), QStringLiteral("缩小")), &QToolButton::clicked,
            this, [this] { m_view->setZoom(m_view->zoom() / 1.25); });
    connect(addButton(QStringLiteral("tbZoomIn"), QStringLiteral("放大"), QStringLiteral("放大")), &QToolButton::clicked,
            this, [this] { m_view->setZoom(m_view->zoom() * 1.25); });
    static_cast<QHBoxLayout *>(m_bar->layout())->addStretch();
    connect(addButton(QStringLiteral("tbClose"), QStringLiteral("退出"), QStringLiteral("关闭设计器")),
            &QToolButton::clicked, this, &QDialog::reject);
}

bool TFrmReportDesign::isModified() const { return !m_undo->isClean(); }

void TFrmReportDesign::edit(const QString &what, const std::function<void(ReportTemplate &)> &change,
                            const QStringList &select, int selectBand)
{
    // Edits are applied to a copy. If the result equals the current template, for example after
    // dragging an item back to where it was, nothing is pushed.
    ReportTemplate after = m_tpl;
    change(after);
    after.sortBands();
    if (after == m_tpl)
        return;
    // QUndoStack::push runs redo at once, so this is where the change takes effect, through
    // applyTemplate.
    m_undo->push(new TemplateCommand(this, what, m_tpl, after, select, selectBand));
}

void TFrmReportDesign::applyTemplate(const ReportTemplate &tpl, const QStringList &select, int selectBand)
{
    // Rebuilding the scene emits selection changes; m_applying ignores them, and selectionChanged
    // then runs once against the new template.
    m_applying = true;
    m_tpl = tpl;
    m_scene->setTemplate(m_tpl, select, selectBand);
    m_applying = false;
    selectionChanged();
    listProblems();
}

void TFrmReportDesign::listProblems()
{
    // Expressions are checked against the request's current data.
    const QStringList problems = report::templateProblems(m_tpl, m_request.input());
    m_problems->clear();
    m_problems->addItems(problems);
    m_problemsTitle->setVisible(!problems.isEmpty());
    m_problems->setVisible(!problems.isEmpty());
}

void TFrmReportDesign::selectItem(const QString &name)
{
    m_scene->clearSelection();
    if (ElementGraphicsItem *e = m_scene->element(name))
        e->setSelected(true);
}

void TFrmReportDesign::selectionChanged()
{
    if (m_applying)
        return;
    const QList<ElementGraphicsItem *> selected = m_scene->selectedElements();
    // With exactly one element selected, its item is shown and its geometry is reported in mm
    // (units divided by 10).
    if (selected.size() == 1) {
        const ReportItem &item = m_tpl.bands.at(selected.first()->bandIndex()).items.at(selected.first()->itemIndex());
        m_panel->showItem(item);
        m_status->setText(QStringLiteral("%1  左 %2  上 %3  宽 %4  高 %5 (mm)")
                              .arg(item.name)
                              .arg(item.geometry.x() / 10.0)
                              .arg(item.geometry.y() / 10.0)
                              .arg(item.geometry.width() / 10.0)
                              .arg(item.geometry.height() / 10.0));
        return;
    }
    const int band = m_scene->selectedBand();
    // A band is shown only when no element is selected.
    if (selected.isEmpty() && band >= 0) {
        m_panel->showBand(m_tpl.bands.at(band));
        m_status->setText(report::bandKindCaption(m_tpl.bands.at(band).kind) + QStringLiteral("：")
                          + m_tpl.bands.at(band).name);
        return;
    }
    // Several selected elements, or none with no band selected, bring up the page setup; the
    // status line shows either the paper size or the count.
    m_panel->showPage(m_tpl.page);
    m_status->setText(selected.isEmpty() ? QStringLiteral("纸张 %1 × %2 mm").arg(m_tpl.page.width / 10.0).arg(m_tpl.page.height / 10.0)
                                         : QStringLiteral("已选 %1 项").arg(selected.size()));
}

void TFrmReportDesign::takeSceneEdits()
{
    // Moves and resizes are read back from the scene: each item's band is the
    // one under its top-left corner, its geometry snapped to millimetres.
    struct Move
    {
        int band;
        int index;
        int newBand;
        QRect geometry;
    };
    QList<Move> moves;
    QStringList names;
    // Every element is examined, not only the selected ones, since one drag can move several
    // selected items.
    const QList<QGraphicsItem *> all = m_scene->items();
    for (QGraphicsItem *g : all) {
        if (g->type() != ElementGraphicsItem::Type)
            continue;
        auto *e = static_cast<ElementGraphicsItem *>(g);
        int newBand = m_scene->bandAt(e->pos());
        if (newBand < 0)
            newBand = e->bandIndex();
        const QRect geometry = e->editedGeometry();
        const ReportItem &old = m_tpl.bands.at(e->bandIndex()).items.at(e->itemIndex());
        // Only items whose band or geometry changed are recorded.
        if (newBand != e->bandIndex() || geometry != old.geometry) {
            moves.append({e->bandIndex(), e->itemIndex(), newBand, geometry});
            names.append(old.name);
        }
    }
    if (moves.isEmpty())
        return;
    // Selected names are collected now, because the edit rebuilds the scene and reselects items by
    // name.
    const QStringList selected = [this] {
        QStringList out;
        for (ElementGraphicsItem *e : m_scene->selectedElements())
            out.append(e->name());
        return out;
    }();
    edit(QStringLiteral("移动"),
         [&](ReportTemplate &t) {
             QList<QPair<int, ReportItem>> carried;
             // Moves are sorted by band and then index, both descending, so that takeAt on a later
             // index never shifts the indices of pending moves in the same band.
             std::sort(moves.begin(), moves.end(),
                       [](const Move &a, const Move &b) { return a.band != b.band ? a.band > b.band : a.index > b.index; });
             for (const Move &m : moves) {
                 ReportItem &item = t.bands[m.band].items[m.index];
                 item.geometry = m.geometry;
                 // prepend reverses the descending order. Moving items 2 and 5 out of one band
                 // processes 5 first, leaving carried as [item 2, item 5].
                 if (m.newBand != m.band)
                     carried.prepend({m.newBand, t.bands[m.band].items.takeAt(m.index)});
             }
             // Carried items are appended only after every removal, so insertions never disturb
             // the indices still being used.
             for (const auto &c : carried)
                 t.bands[c.first].items.append(c.second);
         },
         selected);
}

// Picks the band of the first selected element, then the selected band, then the first data band,
// then band 0; it returns -1 when there are no bands.
int TFrmReportDesign::targetBand() const
{
    const QList<ElementGraphicsItem *> selected = m_scene->selectedElements();
    if (!selected.isEmpty())
        return selected.first()->bandIndex();
    if (m_scene->selectedBand() >= 0)
        return m_scene->selectedBand();
    for (int b = 0; b < m_tpl.bands.size(); ++b) {
        if (m_tpl.bands.at(b).isData())
            return b;
    }
    return m_tpl.bands.isEmpty() ? -1 : 0;
}

void TFrmReportDesign::addItem(ReportItem item)
{
    const int band = targetBand();
    if (band < 0) {
        showMessage(QStringLiteral("请先添加一个区域！"), MsgInfo);
        return;
    }
    const QString prefix = item.kind == ReportItem::Kind::Text    ? QStringLiteral("Memo")
                           : item.kind == ReportItem::Kind::Line  ? QStringLiteral("Line")
                           : item.kind == ReportItem::Kind::Rect  ? QStringLiteral("Rect")
                                                                  : QStringLiteral("Picture");
    // The name comes from the template with a prefix that depends on the kind, for example Memo
    // for text.
    item.name = m_tpl.uniqueItemName(prefix);
    const int height = m_tpl.bands.at(band).height;
    // QRect::bottom() is top + height - 1. A 200-tall rectangle put into a 150 band has a bottom
    // of 199, so it moves to max(0, -50) = 0. A flat line has a bottom of -1 and never moves.
    if (item.geometry.bottom() > height)
        item.geometry.moveTop(qMax(0, height - item.geometry.height()));
    const QString name = item.name;
    edit(QStringLiteral("加入项目"), [&](ReportTemplate &t) { t.bands[band].items.append(item); }, {name});
}

void TFrmReportDesign::insertText(const QString &text, int bandIndex, QPoint at)
{
    if (bandIndex < 0 || bandIndex >= m_tpl.bands.size()) {
        showMessage(QStringLiteral("请先添加一个区域！"), MsgInfo);
        return;
    }
    const report::ReportBand &band = m_tpl.bands.at(bandIndex);
    ReportItem item;
    item.kind = ReportItem::Kind::Text;
    item.name = m_tpl.uniqueItemName(QStringLiteral("Memo"));
    item.text = text;
    // The height is the band height clamped to between kSnap and 60: a band of 45 gives 45, a band
    // of 150 gives 60, and a band of 0 gives 10.
    const int h = qMin(qMax(kSnap, band.height), 60);
    // y is kept so that the item fits in the band: for a band of 70 and a height of 60, y lies in
    // 0..10. The width is fixed at 300 (30 mm).
    item.geometry = QRect(qMax(0, at.x()), qBound(0, at.y(), qMax(0, band.height - h)), 300, h);
    // Fields dropped into data bands get a box frame.
    if (band.isData())
        item.frame = report::ReportFrame::box(2);
    const QString name = item.name;
    edit(QStringLiteral("加入字段"), [&](ReportTemplate &t) { t.bands[bandIndex].items.append(item); }, {name});
}

void TFrmReportDesign::insertFromList(const QString &text)
{
    // targetBand may return -1; insertText then reports that a band must be added first.
    const int band = targetBand();
    // Under what is selected, or at the band's top-left corner.
    QPoint at(0, 0);
    const QList<ElementGraphicsItem *> selected = m_scene->selectedElements();
    if (!selected.isEmpty()) {
        const QRect g = selected.first()->item().geometry;
        // The new field goes just below the first selected item, with x clamped so a 300-wide
        // field fits inside the printable width.
        at = QPoint(qBound(0, g.x(), qMax(0, m_tpl.page.printableWidth() - 300)), g.y() + g.height());
    }
    insertText(text, band, at);
}

void TFrmReportDesign::dropped(const QString &text, const QPointF &scenePos)
{
    // A drop into a gap between bands gives -1 and only shows the message.
    const int band = m_scene->bandAt(scenePos);
    insertText(text, band, m_scene->toBand(band, scenePos));
}

void TFrmReportDesign::addTextItem()
{
    ReportItem item;
    item.kind = ReportItem::Kind::Text;
    item.text = QStringLiteral("文本");
    item.geometry = QRect(0, 0, 300, 60);
    addItem(item);
}

void TFrmReportDesign::addLineItem()
{
    ReportItem item;
    item.kind = ReportItem::Kind::Line;
    item.geometry = QRect(0, 0, 500, 0);
    addItem(item);
}

void TFrmReportDesign::addRectItem()
{
    ReportItem item;
    item.kind = ReportItem::Kind::Rect;
    item.geometry = QRect(0, 0, 400, 200);
    addItem(item);
}

void TFrmReportDesign::addImageItem()
{
    QFileDialog dialog(this, QStringLiteral("选择图片"), QString(),
                       QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"));
    dialog.setObjectName(QStringLiteral("dlgChooseImage"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog or no chosen file adds nothing; a file that cannot be opened is skipped
    // silently.
    if (execDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QFile file(dialog.selectedFiles().first());
    if (!file.open(QIODevice::ReadOnly))
        return;
    ReportItem item;
    item.kind = ReportItem::Kind::Image;
    // The image bytes are stored in the template itself.
    item.image = file.readAll();
    item.geometry = QRect(0, 0, 300, 200);
    addItem(item);
}

void TFrmReportDesign::deleteSelection()
{
    const QList<ElementGraphicsItem *> selected = m_scene->selectedElements();
    if (selected.isEmpty())
        return;
    QList<QPair<int, int>> where;
    for (ElementGraphicsItem *e : selected)
        where.append({e->bandIndex(), e->itemIndex()});
    // Pairs are sorted in descending order, so removeAt within a band never shifts indices that
    // are still pending.
    std::sort(where.begin(), where.end(), std::greater<>());
    edit(QStringLiteral("删除项目"), [&](ReportTemplate &t) {
        for (const auto &w : where)
            t.bands[w.first].items.removeAt(w.second);
    });
}

void TFrmReportDesign::addBand(BandKind kind)
{
    report::ReportBand band;
    band.kind = kind;
    band.name = m_tpl.uniqueBandName(kind);
    // Data bands start at 70 units (7 mm), all other kinds at 150 units (15 mm).
    band.height = kind == BandKind::MasterData || kind == BandKind::DetailData ? 70 : 150;
    if (kind == BandKind::MasterData)
        band.dataSet = QStringLiteral("frxDM");
    // A detail data band uses frxDD only when the request's detail is bound; otherwise it uses
    // frxDM.
    if (kind == BandKind::DetailData)
        band.dataSet = m_request.detail.isBound() ? QStringLiteral("frxDD") : QStringLiteral("frxDM");
    edit(QStringLiteral("添加区域"), [&](ReportTemplate &t) { t.bands.append(band); });
    // sortBands may have placed the new band anywhere, so it is found by its unique name; the
    // rebuilt scene's band items share the template's indices.
    for (int b = 0; b < m_tpl.bands.size(); ++b) {
        if (m_tpl.bands.at(b).name == band.name) {
            m_scene->clearSelection();
            m_scene->bands().at(b)->setSelected(true);
        }
    }
}

void TFrmReportDesign::removeSelectedBand()
{
    const int b = m_scene->selectedBand();
    if (b < 0)
        return;
    // Removing a band also removes all of its items.
    edit(QStringLiteral("删除区域"), [&](ReportTemplate &t) { t.bands.removeAt(b); });
}

bool TFrmReportDesign::save()
{
    // Without a path, a save dialog proposes name.json in the template directory, creating that
    // directory first.
    if (m_path.isEmpty()) {
        QDir().mkpath(report::templateDirectory());
        QFileDialog dialog(this, QStringLiteral("保存报表模板"),
                           QDir(report::templateDirectory()).filePath(m_request.name + QStringLiteral(".json")),
                           QStringLiteral("报表模板 (*.json)"));
        dialog.setObjectName(QStringLiteral("dlgSaveTemplate"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("json"));
        if (execDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        m_path = dialog.selectedFiles().first();
    }
    QString error;
    if (!m_tpl.save(m_path, &error)) {
        showMessage(error, MsgError);
        return false;
    }
    // Marking the stack clean drops the asterisk from the title and makes isModified false.
    m_undo->setClean();
    return true;
}

void TFrmReportDesign::preview()
{
    // The preview uses the template as currently edited, saved or not.
    TFrmReportPreview dialog(report::buildReport(m_tpl, m_request.input()), m_request.name, this);
    execDialog(&dialog);
}

void TFrmReportDesign::done(int result)
{
    if (isModified()) {
        // When the user agrees to save and the save fails or is cancelled, the dialog stays open;
        // any other answer closes without saving.
        if (showMessage(QStringLiteral("报表模板已修改，是否保存？"), MsgQuestion) == AnswerOk && !save())
            return;
    }
    QDialog::done(result);
}

} // namespace velmora::ui
