#pragma once
#include <QVector>
#include <QWidget>

namespace velmora::ui {

class DataGrid;

// The footer strip under a grid's table. It is no row of the data: it draws
// one cell under each shown column, where the header has that column now.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    explicit GridFooter(DataGrid *grid);
    QString text(int column) const;
    // Texts are worked out again at the next paint.
    void invalidate();
    // Where the cell under a column is drawn now; empty when it is not.
    QRect cellRect(int column) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh() const;
    int originX() const;
    DataGrid *m_grid;
    mutable QVector<QString> m_texts;
    mutable bool m_stale = true;
};

} // namespace velmora::ui
