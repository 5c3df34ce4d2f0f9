#pragma once
#include "data/report/ReportRequest.h"
#include <QTreeWidget>

namespace velmora::ui {

// The data sets' fields, the variables and the functions a template author
// drops onto the page; each entry carries the text its new item gets.
class DesignerFieldList : public QTreeWidget
{
    Q_OBJECT

public:
    explicit DesignerFieldList(QWidget *parent = nullptr);

    void fill(const report::ReportRequest &request, const QList<report::ReportVariable> &variables);
    // The text an entry inserts, e.g. [frxDM."F_Code"]; empty for headings.
    static QString insertText(const QTreeWidgetItem *item);
    QTreeWidgetItem *category(const QString &caption) const;

signals:
    void insertRequested(const QString &text);

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;
};

} // namespace velmora::ui
