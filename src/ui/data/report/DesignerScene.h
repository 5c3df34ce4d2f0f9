#pragma once
#include "data/report/ReportTemplate.h"
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>

namespace velmora::ui {

class ReportDesignScene;

// Scene units are the template's: 0.1 mm. Items snap to whole millimetres.
inline constexpr int kSnap = 10;
inline constexpr int kBandTitle = 45; // the caption strip above each band

int snapped(double v);

// A band as the designer shows it: a caption strip over its printable area.
class BandGraphicsItem : public QGraphicsRectItem
{
public:
    enum { Type = UserType + 1 };
    BandGraphicsItem(int bandIndex, const report::ReportBand &band, int width);
    int type() const override { return Type; }
    int bandIndex() const { return m_index; }
    // The band's printable area in scene coordinates.
    QRectF bodyRect() const;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    int m_index;
    QString m_caption;
};

// One template item: moved by dragging, resized by its lower-right corner.
class ElementGraphicsItem : public QGraphicsRectItem
{
public:
    enum { Type = UserType + 2 };
    ElementGraphicsItem(int bandIndex, int itemIndex, const report::ReportItem &item);
    int type() const override { return Type; }
    int bandIndex() const { return m_band; }
    int itemIndex() const { return m_index; }
    const report::ReportItem &item() const { return m_item; }
    QString name() const { return m_item.name; }
    // Geometry as a template item (relative to its band) after the user's drag.
    QRect editedGeometry() const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool onHandle(const QPointF &pos) const;
    int m_band;
    int m_index;
    report::ReportItem m_item;
    bool m_resizing = false;
    QPointF m_pressPos;
};

// The page of a template with its bands and items.
class ReportDesignScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit ReportDesignScene(QObject *parent = nullptr);
    ~ReportDesignScene() override;

    void setTemplate(const report::ReportTemplate &tpl, const QStringList &selectedNames = {}, int selectedBand = -1);
    QList<BandGraphicsItem *> bands() const { return m_bands; }
    ElementGraphicsItem *element(const QString &name) const;
    QList<ElementGraphicsItem *> selectedElements() const;
    int selectedBand() const; // a band picked by its caption strip, -1 for none
    // The band whose area holds a scene point; -1 outside every band.
    int bandAt(const QPointF &scenePos) const;
    // The point relative to a band's printable area.
    QPoint toBand(int bandIndex, const QPointF &scenePos) const;

    // Called by items when the user let go after moving or resizing them.
    void userEdited();

signals:
    // Queued: the scene is rebuilt by whoever takes the edit.
    void elementsEdited();

private:
    QList<BandGraphicsItem *> m_bands;
    QList<ElementGraphicsItem *> m_elements;
};

// Shows the scene and takes fields and variables dropped from the field list.
class ReportDesignView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit ReportDesignView(QWidget *parent = nullptr);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

signals:
    void textDropped(const QString &text, const QPointF &scenePos);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    double m_zoom = 1.0;
};

} // namespace velmora::ui
