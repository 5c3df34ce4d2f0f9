#pragma once
#include "data/report/ReportLayout.h"
#include <QImage>
#include <QWidget>

namespace velmora::ui {

// One page of a laid-out report, drawn as paper at a zoom factor.
class ReportPageView : public QWidget
{
    Q_OBJECT

public:
    explicit ReportPageView(QWidget *parent = nullptr);

    void setDocument(const report::ReportDocument *doc);
    void setPage(int page);
    int page() const { return m_page; }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // Paper size on screen at zoom 1.
    QSizeF paperPixels() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int kMargin = 12;
    const report::ReportDocument *m_doc = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    QImage m_cache;
    int m_cachePage = -1;
    double m_cacheZoom = 0;
};

} // namespace velmora::ui
