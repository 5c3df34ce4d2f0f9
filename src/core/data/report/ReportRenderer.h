#pragma once
#include "ReportLayout.h"
#include <QImage>

class QPainter;
class QPagedPaintDevice;

namespace velmora::report {

// Paints one laid-out page. The painter's coordinates must run in 0.1 mm from
// the paper's top-left corner; fonts are sized for the painter's device.
void paintPage(QPainter *painter, const ReportDocument &doc, int page);

// One primitive, in the same coordinates (the designer draws its items so).
void paintPrimitive(QPainter *painter, const ReportPrimitive &primitive);

// Scales the painter from device dots to 0.1 mm (dpi of the device) and paints.
void paintPageScaled(QPainter *painter, const ReportDocument &doc, int page, double dpiX, double dpiY);

// A page as a white image at the given resolution.
QImage renderPageImage(const ReportDocument &doc, int page, double dpi);

// Pages fromPage..toPage (1-based, 0 for all) on a paged device that is already
// set to the paper size (a printer); the painter is begun and ended here.
bool printDocument(QPagedPaintDevice *device, const ReportDocument &doc, int fromPage = 0, int toPage = 0);

// The whole report as a PDF file with the template's paper size.
bool exportPdf(const ReportDocument &doc, const QString &path, const QString &title = {},
               QString *error = nullptr);

} // namespace velmora::report
