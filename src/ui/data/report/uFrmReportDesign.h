#pragma once
#include "data/report/ReportRequest.h"
#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QToolButton;
class QUndoStack;

namespace velmora::ui {

class DesignerFieldList;
class DesignerPropertyPanel;
class ReportDesignScene;
class ReportDesignView;

// The report designer: the page with its bands, the fields and variables to
// drop in, a property panel, undo, and saving back to the template file.
class TFrmReportDesign : public QDialog
{
    Q_OBJECT

public:
    // path: the template's file; empty for a new template (saving asks for one).
    TFrmReportDesign(report::ReportTemplate tpl, report::ReportRequest request, QString path,
                     QWidget *parent = nullptr);
    ~TFrmReportDesign() override;

    const report::ReportTemplate &reportTemplate() const { return m_tpl; }
    QString path() const { return m_path; }
    bool isModified() const;
    ReportDesignScene *designScene() const { return m_scene; }
    ReportDesignView *designView() const { return m_view; }
    DesignerFieldList *fieldList() const { return m_fields; }
    DesignerPropertyPanel *propertyPanel() const { return m_panel; }
    QUndoStack *undoStack() const { return m_undo; }

    // One undoable change of the template; the scene follows.
    void edit(const QString &what, const std::function<void(report::ReportTemplate &)> &change,
              const QStringList &select = {}, int selectBand = -1);
    // Shows a template state (undo and redo go through here).
    void applyTemplate(const report::ReportTemplate &tpl, const QStringList &select, int selectBand);

    // A text item with the given content in a band, at a point of the band.
    void insertText(const QString &text, int bandIndex, QPoint at);
    void selectItem(const QString &name);

public slots:
    bool save();
    void preview();
    void addTextItem();
    void addLineItem();
    void addRectItem();
    void addImageItem();
    void deleteSelection();
    void addBand(report::BandKind kind);
    void removeSelectedBand();

protected:
    void done(int result) override;

private:
    QToolButton *addButton(const QString &name, const QString &text, const QString &tip);
    void buildToolbar();
    int targetBand() const;
    void addItem(report::ReportItem item);
    void takeSceneEdits();
    void selectionChanged();
    void insertFromList(const QString &text);
    void dropped(const QString &text, const QPointF &scenePos);
    void listProblems();

    report::ReportTemplate m_tpl;
    report::ReportRequest m_request;
    QString m_path;
    QUndoStack *m_undo = nullptr;
    ReportDesignScene *m_scene = nullptr;
    ReportDesignView *m_view = nullptr;
    DesignerFieldList *m_fields = nullptr;
    DesignerPropertyPanel *m_panel = nullptr;
    QWidget *m_bar = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_problemsTitle = nullptr;
    QListWidget *m_problems = nullptr;
    bool m_applying = false;
};

} // namespace velmora::ui
