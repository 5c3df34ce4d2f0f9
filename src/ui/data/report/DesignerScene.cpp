/*
 * Draws a report template as an editable graphics scene, in template units of 0.1 mm. Each band
 * becomes a rectangle with a caption strip, and the bands are stacked top to bottom with a gap
 * between them. Each template item becomes a movable rectangle placed over its band and resized by
 * its lower-right corner, and positions and sizes snap to whole millimetres. When a drag or resize
 * ends, the item calls userEdited, which emits elementsEdited on a later event loop pass. The
 * receiver reads editedGeometry back from every element and rebuilds the scene with setTemplate.
 * The view scales scene units to screen pixels and passes text drops on with their scene
 * positions.
 */
#include "DesignerScene.h"
#include "data/report/ReportRenderer.h"
#include <QCursor>
#include <QDragEnterEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <cmath>

namespace velmora::ui {

using report::ReportItem;

namespace {
constexpr int kHandle = 20;   // the resize corner, 2 mm
constexpr int kBandGap = 20;  // space between two bands on screen
// Padding of 1.5 mm around items, used for painting bounds and for catching thin lines.
constexpr int kHitMargin = 15;
} // namespace

// Rounds to the nearest multiple of kSnap, with halves rounded away from zero by lround: 37 gives
// 40, 34 gives 30, and -5 gives -10.
int snapped(double v) { return int(std::lround(v / kSnap)) * kSnap; }

// ---- bands -------------------------------------------------------------------

BandGraphicsItem::BandGraphicsItem(int bandIndex, const report::ReportBand &band, int width) : m_index(bandIndex)
{
    // The rectangle includes the caption strip, so a band of height 150 is 195 units tall; the
    // local origin stays at 0,0 and the band is placed with setPos.
    setRect(0, 0, width, kBandTitle + band.height);
    setFlag(ItemIsSelectable, true);
    setZValue(0);
    // The caption adds the data set for data bands, the row count for fixed-row bands and any
    // condition, so a band's settings can be read without selecting it.
    m_caption = report::bandKindCaption(band.kind) + QStringLiteral("：") + band.name;
    if (band.isData() && !band.dataSet.isEmpty())
        m_caption += QStringLiteral("  (%1)").arg(band.dataSet);
    if (band.fixedRows)
        m_caption += QStringLiteral("  固定行数：") + band.rows;
    if (!band.condition.isEmpty())
        m_caption += QStringLiteral("  条件：") + band.condition;
}

QRectF BandGraphicsItem::bodyRect() const
{
    const QRectF r = rect();
    // Relies on the rect starting at local 0,0. For example, a band at scene y 300 with height 150
    // has a body from y 345 to 495.
    return QRectF(pos().x() + r.x(), pos().y() + kBandTitle, r.width(), r.height() - kBandTitle);
}

void BandGraphicsItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r = rect();
    const QRectF title(r.x(), r.y(), r.width(), kBandTitle);
    const QRectF body(r.x(), r.y() + kBandTitle, r.width(), r.height() - kBandTitle);
    // A selected band shows through its caption colour; selectedBand finds it through isSelected.
    painter->fillRect(title, isSelected() ? QColor(160, 190, 230) : QColor(215, 222, 232));
    painter->fillRect(body, Qt::white);
    QPen dotted(QColor(150, 150, 150));
    dotted.setStyle(Qt::DotLine);
    // Cosmetic pens stay one device pixel wide at any zoom of the view.
    dotted.setCosmetic(true);
    painter->setPen(dotted);
    painter->drawRect(body);
    // Millimetre grid dots every 5 mm keep placement readable.
    painter->setPen(QPen(QColor(205, 205, 205), 0));
    for (qreal x = body.left(); x <= body.right(); x += 50)
        for (qreal y = body.top(); y <= body.bottom(); y += 50)
            painter->drawPoint(QPointF(x, y));
    QFont font = painter->font();
    // The size is in scene units (3 mm), so the caption scales with the view's zoom.
    font.setPixelSize(30);
    painter->setFont(font);
    painter->setPen(QColor(40, 40, 60));
    painter->drawText(title.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, m_caption);
}

// ---- items -------------------------------------------------------------------

ElementGraphicsItem::ElementGraphicsItem(int bandIndex, int itemIndex, const ReportItem &item)
    : m_band(bandIndex), m_index(itemIndex), m_item(item)
{
    // Local coordinates start at the origin; the scene sets the position. A line's geometry may be
    // zero in one direction.
    setRect(0, 0, item.geometry.width(), item.geometry.height());
    // ItemSendsGeometryChanges is needed for itemChange to receive ItemPositionChange, which is
    // where snapping happens.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setZValue(1);
    setToolTip(item.kind == ReportItem::Kind::Text ? item.text : item.name);
}

QRectF ElementGraphicsItem::boundingRect() const
{
    // The padding covers the selection handle, which is filled up to kHandle/2 past the corner,
    // and the stroke of flat lines, so neither is clipped.
    return rect().normalized().adjusted(-kHitMargin, -kHitMargin, kHitMargin, kHitMargin);
}

QPainterPath ElementGraphicsItem::shape() const
{
    // Lines get a margin to be caught at all; boxes only their own area, so
    // neighbours sharing an edge stay apart.
    QPainterPath path;
    const QRectF r = rect().normalized();
    if (m_item.kind == ReportItem::Kind::Line)
        path.addRect(r.adjusted(-kHitMargin, -kHitMargin, kHitMargin, kHitMargin));
    else
        path.addRect(r);
    // While selected, the 40-unit square centred on the corner counts as part of the item, so a
    // press just outside the corner still reaches it. This is the same square onHandle tests.
    if (isSelected())
        path.addRect(QRectF(r.right() - kHandle, r.bottom() - kHandle, 2 * kHandle, 2 * kHandle));
    return path;
}

void ElementGraphicsItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The primitive is built in local coordinates. A line runs from the top-left to the
    // bottom-right of the rect, so a geometry of 500 by 0 draws a flat horizontal line.
    const QRect r = rect().toRect();
    report::ReportPrimitive prim;
    prim.kind = m_item.kind;
    prim.rect = r;
    prim.line = QLine(0, 0, r.width(), r.height());
    prim.text = m_item.text;
    prim.font = m_item.font;
    prim.hAlign = m_item.hAlign;
    prim.vAlign = m_item.vAlign;
    prim.wordWrap = m_item.wordWrap;
    prim.frame = m_item.frame;
    prim.color = m_item.color;
    prim.fill = m_item.fill;
    prim.lineWidth = m_item.lineWidth;
    prim.image = m_item.image;
    // save and restore keep the render hints set for the primitive away from the outline and
    // handle drawn below.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    report::paintPrimitive(painter, prim);
    painter->restore();

    // Text without a frame on every edge and images with no data get a dashed outline, so items
    // that would print nothing visible can still be found and grabbed.
    if ((m_item.kind == ReportItem::Kind::Text && !m_item.frame.all())
        || (m_item.kind == ReportItem::Kind::Image && m_item.image.isEmpty())) {
        QPen outline(QColor(170, 170, 200));
        outline.setStyle(Qt::DashLine);
        outline.setCosmetic(true);
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect());
    }
    if (isSelected()) {
        QPen pen(QColor(30, 100, 220));
        pen.setCosmetic(true);
        pen.setWidth(2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect().normalized());
        const QRectF h = rect().normalized();
        // The filled handle is a kHandle square centred on the lower-right corner.
        painter->fillRect(QRectF(h.right() - kHandle / 2.0, h.bottom() - kHandle / 2.0, kHandle, kHandle),
                          QColor(30, 100, 220));
    }
}

bool ElementGraphicsItem::onHandle(const QPointF &pos) const
{
    const QRectF r = rect().normalized();
    // pos is in item coordinates. The handle only counts while the item is selected, so the first
    // click on an item selects it instead of resizing it.
    return isSelected() && QRectF(r.right() - kHandle, r.bottom() - kHandle, 2 * kHandle, 2 * kHandle).contains(pos);
}

QVariant ElementGraphicsItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Selected items get z 2, above other items (1) and bands (0).
    if (change == ItemSelectedHasChanged)
        setZValue(value.toBool() ? 2 : 1); // the picked item's corner comes first
    if (change == ItemPositionChange && scene()) {
        // Snap to whole millimetres of the band the item is over.
        auto *design = static_cast<ReportDesignScene *>(scene());
        const QPointF p = value.toPointF();
        // The band is looked up from the proposed top-left corner, so an item dragged into another
        // band snaps to that band's grid; outside every band it keeps its own band.
        int band = design->bandAt(p);
        if (band < 0)
            band = m_band;
        const QList<BandGraphicsItem *> bands = design->bands();
        if (band >= 0 && band < bands.size()) {
            const QRectF body = bands.at(band)->bodyRect();
            // Snapping is relative to the band body. For a body top of 345 and a proposed y of
            // 372, the offset 27 rounds to 30, giving 375.
            return QPointF(body.left() + snapped(p.x() - body.left()), body.top() + snapped(p.y() - body.top()));
        }
        // Reached only when the band index is out of range, for example when the scene has no
        // bands.
        return QPointF(snapped(p.x()), snapped(p.y()));
    }
    return QGraphicsRectItem::itemChange(change, value);
}

void ElementGraphicsItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(onHandle(event->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    QGraphicsRectItem::hoverMoveEvent(event);
}

void ElementGraphicsItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The press position is recorded so that the release can tell whether the item actually moved.
    m_pressPos = pos();
    // Accepting the press here keeps the base class from starting a move when the left button
    // lands on the handle.
    m_resizing = event->button() == Qt::LeftButton && onHandle(event->pos());
    if (m_resizing) {
        event->accept();
        return;
    }
    QGraphicsRectItem::mousePressEvent(event);
}

void ElementGraphicsItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_resizing) {
        QGraphicsRectItem::mouseMoveEvent(event);
        return;
    }
    // Lines may be flat in one direction; everything else keeps at least 1 mm.
    const int minimum = m_item.kind == ReportItem::Kind::Line ? 0 : kSnap;
    // Event positions are local with the origin at the top-left, so the cursor position is the new
    // size. A cursor at 123,47 gives a width of 120 and a height of 50.
    int w = qMax(minimum, snapped(event->pos().x()));
    int h = qMax(minimum, snapped(event->pos().y()));
    // A line with both sides zero would vanish, so it gets 1 mm of width.
    if (m_item.kind == ReportItem::Kind::Line && w == 0 && h == 0)
        w = kSnap;
    prepareGeometryChange();
    setRect(0, 0, w, h);
}

void ElementGraphicsItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The base release handler is skipped after a resize because the base never saw the matching
    // press.
    const bool wasResizing = m_resizing;
    m_resizing = false;
    if (!wasResizing)
        QGraphicsRectItem::mouseReleaseEvent(event);
    if (auto *design = static_cast<ReportDesignScene *>(scene())) {
        // A plain click that neither moved nor resized the item produces no edit.
        if (wasResizing || pos() != m_pressPos)
            design->userEdited();
    }
}

QRect ElementGraphicsItem::editedGeometry() const
{
    auto *design = static_cast<ReportDesignScene *>(scene());
    // Uses the same rule as the dialog's takeSceneEdits: the band under the top-left corner,
    // otherwise the item's own band. The size comes unchanged from the rect, which resizing has
    // already snapped.
    int band = design ? design->bandAt(pos()) : -1;
    if (band < 0)
        band = m_band;
    const QPoint at = design ? design->toBand(band, pos()) : pos().toPoint();
    return QRect(at, rect().size().toSize());
}

// ---- scene -------------------------------------------------------------------

ReportDesignScene::ReportDesignScene(QObject *parent) : QGraphicsScene(parent)
{
    setBackgroundBrush(QColor(128, 128, 128));
}

ReportDesignScene::~ReportDesignScene()
{
    // The base class deletes the items after this; nobody should hear of it.
    m_bands.clear();
    m_elements.clear();
    // Blocking signals keeps selection changes from reaching listeners while the base destructor
    // removes selected items.
    blockSignals(true);
}

void ReportDesignScene::setTemplate(const report::ReportTemplate &tpl, const QStringList &selectedNames, int selectedBand)
{
    // The lists are emptied before clear() deletes the items, so they never hold pointers to
    // deleted items.
    m_bands.clear();
    m_elements.clear();
    clear();
    // The band width is the printable width, at least 100 units (10 mm).
    const int width = qMax(100, tpl.page.printableWidth());
    int y = 0;
    for (int b = 0; b < tpl.bands.size(); ++b) {
        const report::ReportBand &band = tpl.bands.at(b);
        auto *bandItem = new BandGraphicsItem(b, band, width);
        // Each band starts below the previous one plus kBandGap. With heights 150 and 70, the
        // first band sits at y 0 and the second at 45 + 150 + 20 = 215.
        bandItem->setPos(0, y);
        addItem(bandItem);
        m_bands.append(bandItem);
        bandItem->setSelected(b == selectedBand);
        for (int i = 0; i < band.items.size(); ++i) {
            const ReportItem &item = band.items.at(i);
            auto *element = new ElementGraphicsItem(b, i, item);
            addItem(element);
            // The position is set after addItem, so itemChange sees the scene and snaps the item
            // relative to its band.
            element->setPos(item.geometry.x(), y + kBandTitle + item.geometry.y());
            // Selection is restored by name; items sharing a name would all be selected.
            element->setSelected(selectedNames.contains(item.name));
            m_elements.append(element);
        }
        y += kBandTitle + band.height + kBandGap;
    }
    // The scene starts at minus the left margin, so scene x 0 is the printable left edge. There
    // are 60 units of space above the first band, and the height is at least 400.
    setSceneRect(QRectF(-tpl.page.left, -60, tpl.page.width, qMax(y + 60, 400)));
}

ElementGraphicsItem *ReportDesignScene::element(const QString &name) const
{
    // Returns the first element with that name, or nullptr when none matches.
    for (ElementGraphicsItem *e : m_elements) {
        if (e->name() == name)
            return e;
    }
    return nullptr;
}

QList<ElementGraphicsItem *> ReportDesignScene::selectedElements() const
{
    QList<ElementGraphicsItem *> out;
    for (ElementGraphicsItem *e : m_elements) {
        if (e->isSelected())
            out.append(e);
    }
    return out;
}

int ReportDesignScene::selectedBand() const
{
    // With several bands selected, the first one in template order wins.
    for (BandGraphicsItem *b : m_bands) {
        if (b->isSelected())
            return b->bandIndex();
    }
    return -1;
}

int ReportDesignScene::bandAt(const QPointF &scenePos) const
{
    for (BandGraphicsItem *b : m_bands) {
        // The area includes the caption strip, and x is ignored by widening it by 1e6 either way.
        // The gaps between bands belong to no band: with the layout above, y 205 lies between 195
        // and 215 and yields -1.
        const QRectF area = QRectF(b->pos(), b->rect().size()).adjusted(-1e6, 0, 1e6, 0);
        if (area.contains(scenePos))
            return b->bandIndex();
    }
    return -1;
}

QPoint ReportDesignScene::toBand(int bandIndex, const QPointF &scenePos) const
{
    // Without a valid band the point is only snapped, still in scene coordinates.
    if (bandIndex < 0 || bandIndex >= m_bands.size())
        return QPoint(snapped(scenePos.x()), snapped(scenePos.y()));
    const QRectF body = m_bands.at(bandIndex)->bodyRect();
    // y is clamped to 0, so a point in the caption strip maps to the band's top; x is not clamped
    // and may be negative.
    return QPoint(snapped(scenePos.x() - body.left()), qMax(0, snapped(scenePos.y() - body.top())));
}

void ReportDesignScene::userEdited()
{
    // The taker rebuilds the scene, which must not happen inside the item's own event.
    QTimer::singleShot(0, this, &ReportDesignScene::elementsEdited);
}

// ---- view --------------------------------------------------------------------

ReportDesignView::ReportDesignView(QWidget *parent) : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("designView"));
    setAcceptDrops(true);
    setDragMode(QGraphicsView::RubberBandDrag);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // setZoom also installs the initial scale transform.
    setZoom(1.0);
}

void ReportDesignView::setZoom(double zoom)
{
    // The zoom is clamped to the range 0.25 to 4.
    m_zoom = qBound(0.25, zoom, 4.0);
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // Scene units are 0.1 mm, 254 to the inch. At 96 dpi and zoom 1 the scale is about 0.378, so a
    // 2100-unit (210 mm) page is about 794 pixels wide.
    const double s = dpi / 254.0 * m_zoom;
    setTransform(QTransform::fromScale(s, s));
}

void ReportDesignView::dragEnterEvent(QDragEnterEvent *event)
{
    // Any drag carrying text is accepted; the text is not checked.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        QGraphicsView::dragEnterEvent(event);
}

void ReportDesignView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        QGraphicsView::dragMoveEvent(event);
}

void ReportDesignView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasText()) {
        QGraphicsView::dropEvent(event);
        return;
    }
    // The drop point is mapped to scene coordinates; the receiver works out which band it lies in.
    emit textDropped(event->mimeData()->text(), mapToScene(event->position().toPoint()));
    event->acceptProposedAction();
}

} // namespace velmora::ui
