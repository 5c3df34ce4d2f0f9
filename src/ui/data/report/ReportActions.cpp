/*
 * Provides the screens' report entry points: preview or design, for a bill (master plus detail) or
 * a list (one data set). Each operation has two overloads. The QSqlQuery overloads convert their
 * queries with ReportDataSet::fromQuery and forward to the data-set overloads. Those build a
 * ReportRequest and pass it to preview or design, each of which runs one modal dialog.
 */
#include "ReportActions.h"
#include "app/DialogSeam.h"
#include "data/Messages.h"
#include "data/report/ReportRequest.h"
#include "data/report/ReportFunctions.h"
#include "uFrmReportDesign.h"
#include "uFrmReportPreview.h"
#include <QFileInfo>
#include <QSqlQuery>

namespace velmora::ui {

namespace {

// Returns false without showing anything when the master data set is empty.
bool preview(const report::ReportRequest &request, QWidget *parent)
{
    if (request.master.isEmpty())
        return false;
    QString error;
    const report::ReportTemplate tpl = request.loadTemplate(&error);
    // A load error is reported, but the preview still goes ahead with whatever template
    // loadTemplate returned.
    if (!error.isEmpty())
        showMessage(error, MsgError);
    // The report is built from the template and the request's input before the dialog opens, and
    // the dialog is shown modally.
    TFrmReportPreview dialog(report::buildReport(tpl, request.input()), request.name, parent);
    execDialog(&dialog);
    return true;
}

void design(const report::ReportRequest &request, QWidget *parent)
{
    QString error;
    report::ReportTemplate tpl = request.loadTemplate(&error);
    if (!error.isEmpty())
        showMessage(error, MsgError);
    // The request's design variables are installed under kVariableCategory before designing, so
    // the designer's field list offers them.
    tpl.setVariables(report::kVariableCategory, request.designVariables());
    // A template that is not there yet is saved wherever the designer asks.
    const QString path = QFileInfo::exists(request.path()) ? request.path() : QString();
    TFrmReportDesign dialog(tpl, request, path, parent);
    execDialog(&dialog);
}

report::ReportRequest bill(const QString &name, const report::ReportDataSet &master, const report::ReportDataSet &detail,
                           const QVariantMap &answers)
{
    // Bill requests carry both the master and the detail data sets.
    return {report::ReportRequest::Kind::Bill, name, master, detail, answers};
}

report::ReportRequest list(const QString &name, const report::ReportDataSet &data, const QVariantMap &answers)
{
    // List requests have an empty detail data set.
    return {report::ReportRequest::Kind::List, name, data, {}, answers};
}

} // namespace

bool PreviewBillReport(const QString &name, const report::ReportDataSet &master, const report::ReportDataSet &detail,
                       const QVariantMap &answers, QWidget *parent)
{
    return preview(bill(name, master, detail, answers), parent);
}

void DesignBillReport(const QString &name, const report::ReportDataSet &master, const report::ReportDataSet &detail,
                      const QVariantMap &answers, QWidget *parent)
{
    design(bill(name, master, detail, answers), parent);
}

bool PreviewListReport(const QString &name, const report::ReportDataSet &data, const QVariantMap &answers,
                       QWidget *parent)
{
    return preview(list(name, data, answers), parent);
}

void DesignListReport(const QString &name, const report::ReportDataSet &data, const QVariantMap &answers,
                      QWidget *parent)
{
    design(list(name, data, answers), parent);
}

bool PreviewBillReport(const QString &name, QSqlQuery &master, QSqlQuery &detail, const QVariantMap &answers,
                       QWidget *parent)
{
    // Both queries are converted as they stand, so the master's current row determines the bill
    // that is shown.
    return PreviewBillReport(name, report::ReportDataSet::fromQuery(master), report::ReportDataSet::fromQuery(detail),
                             answers, parent);
}

void DesignBillReport(const QString &name, QSqlQuery &master, QSqlQuery &detail, const QVariantMap &answers,
                      QWidget *parent)
{
    DesignBillReport(name, report::ReportDataSet::fromQuery(master), report::ReportDataSet::fromQuery(detail), answers,
                     parent);
}

bool PreviewListReport(const QString &name, QSqlQuery &data, const QVariantMap &answers, QWidget *parent)
{
    return PreviewListReport(name, report::ReportDataSet::fromQuery(data), answers, parent);
}

void DesignListReport(const QString &name, QSqlQuery &data, const QVariantMap &answers, QWidget *parent)
{
    DesignListReport(name, report::ReportDataSet::fromQuery(data), answers, parent);
}

} // namespace velmora::ui
