#pragma once
#include "data/report/ReportDataSet.h"
#include <QVariantMap>

class QSqlQuery;
class QWidget;

namespace velmora::ui {

// The four report operations of the screens. frxDM is the master (or only)
// data set, frxDD the detail; answers are the screen's own report variables
// (memoDate, memoCaption, …), given over the program's PageMaxRow and
// sCurKHname. Templates are Qr/<name>.json beside the program.
//
// A preview does nothing when the master has no rows and answers false;
// a missing template previews as an empty report and designs as an empty one.

bool PreviewBillReport(const QString &name, const report::ReportDataSet &master, const report::ReportDataSet &detail,
                       const QVariantMap &answers = {}, QWidget *parent = nullptr);
void DesignBillReport(const QString &name, const report::ReportDataSet &master, const report::ReportDataSet &detail,
                      const QVariantMap &answers = {}, QWidget *parent = nullptr);
bool PreviewListReport(const QString &name, const report::ReportDataSet &data, const QVariantMap &answers = {},
                       QWidget *parent = nullptr);
void DesignListReport(const QString &name, const report::ReportDataSet &data, const QVariantMap &answers = {},
                      QWidget *parent = nullptr);

// The same from the screens' query objects, read as they stand (the master
// positioned on the bill shown).
bool PreviewBillReport(const QString &name, QSqlQuery &master, QSqlQuery &detail, const QVariantMap &answers = {},
                       QWidget *parent = nullptr);
void DesignBillReport(const QString &name, QSqlQuery &master, QSqlQuery &detail, const QVariantMap &answers = {},
                      QWidget *parent = nullptr);
bool PreviewListReport(const QString &name, QSqlQuery &data, const QVariantMap &answers = {}, QWidget *parent = nullptr);
void DesignListReport(const QString &name, QSqlQuery &data, const QVariantMap &answers = {}, QWidget *parent = nullptr);

} // namespace velmora::ui
