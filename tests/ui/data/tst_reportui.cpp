// The report windows: preview, PDF export, the designer with undo and save.
#include "app/DialogSeam.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include "data/report/DesignerFieldList.h"
#include "data/report/DesignerScene.h"
#include "data/report/ReportActions.h"
#include "data/report/uFrmReportDesign.h"
#include "data/report/uFrmReportPreview.h"
#include "data/report/ReportDefaults.h"
#include "data/report/ReportFunctions.h"
#include "data/report/DesignerPropertyPanel.h"
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::report;

namespace {

// One master row whose values follow the ten field names in order; F_OLDcode, F_Mem and F_Auditer
// are empty strings.
ReportDataSet master()
{
    return ReportDataSet({QStringLiteral("F_Code"), QStringLiteral("F_MakeDate"), QStringLiteral("F_CLtype"),
                          QStringLiteral("F_client"), QStringLiteral("F_depot"), QStringLiteral("F_OLDcode"),
                          QStringLiteral("F_Mem"), QStringLiteral("F_Maker"), QStringLiteral("F_Auditer"),
                          QStringLiteral("F_EmpName")},
                         {{QStringLiteral("CJD20240315007"), QDate(2024, 3, 15), QStringLiteral("采购入库"),
                           QStringLiteral("华东钢材"), QStringLiteral("一车间"), QString(), QString(), QStringLiteral("王丽"),
                           QString(), QStringLiteral("李强")}});
}

// n detail rows coded Y0 to Y(n-1), each 2.0 × 10.5 = 21.0 in amount, price and total; with
// frInGoodDeptGL seven rows fill two preview pages.
ReportDataSet lines(int n)
{
    QList<QVariantList> rows;
    for (int i = 0; i < n; ++i)
        rows.append({QStringLiteral("Y%1").arg(i), QStringLiteral("材料%1").arg(i), QString(), QString(),
                     QStringLiteral("张"), 2.0, 10.5, 21.0, QString()});
    return ReportDataSet({QStringLiteral("F_GoodCode"), QStringLiteral("F_GoodName"), QStringLiteral("F_Type"),
                          QStringLiteral("F_Spec"), QStringLiteral("F_Unit"), QStringLiteral("F_Amount"),
                          QStringLiteral("F_Price"), QStringLiteral("F_TotalPrice"), QStringLiteral("F_Mem")},
                         rows);
}

// Answers a file dialog as if the user had typed path and pressed the button.
int chooseFile(QDialog *dialog, const QString &path)
{
    // Any dialog that is not a file dialog is answered as cancelled.
    auto *files = qobject_cast<QFileDialog *>(dialog);
    if (!files)
        return QDialog::Rejected;
    // The Qt-drawn dialog is forced so selectFile fills its own widgets and selectedFiles reads
    // the choice back.
    files->setOption(QFileDialog::DontUseNativeDialog);
    files->selectFile(path);
    // Accepted only if the selection came back as exactly path; anything else looks like a cancel
    // to the caller.
    return files->selectedFiles().value(0) == path ? QDialog::Accepted : QDialog::Rejected;
}

void dragBy(QGraphicsView *view, QGraphicsItem *item, QPointF sceneFrom, QPointF sceneDelta)
{
    // Scene points are mapped at the view's current zoom, so sceneDelta is in scene units whatever
    // the zoom.
    const QPoint from = view->mapFromScene(sceneFrom);
    const QPoint to = view->mapFromScene(sceneFrom + sceneDelta);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    // The press must select the item; otherwise the following moves would not drag it.
    QVERIFY(item->isSelected());
    // Several steps, as a hand moves.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(view->viewport(), from + (to - from) * step / 4);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
}

} // namespace

class TestReportUi : public QObject
{
    Q_OBJECT

private:
    // Templates are read from and saved to this directory, which is removed when the test object
    // is destroyed.
    QTemporaryDir m_qr;
    // Built on a default database object; the reports here take their rows from ReportDataSet
    // values.
    data::DataModule m_dm{QSqlDatabase()};

private slots:
    void initTestCase()
    {
        QVERIFY(m_qr.isValid());
        setTemplateDirectory(m_qr.path());
        // The directory starts empty, so every delivered template must be written.
        QCOMPARE(writeMissingTemplates(m_qr.path()), int(deliveredTemplateNames().size()));
        m_dm.settings.iPrintNum = 5;
        m_dm.login.sCurKHname = QStringLiteral("宏达机械厂");
        m_dm.BuildNumberFormats();
        // Report code reads data through this pointer; cleanupTestCase clears it before m_dm is
        // destroyed so it never dangles.
        data::setDmData(&m_dm);
    }
    void cleanupTestCase()
    {
        data::setDmData(nullptr);
        setTemplateDirectory({});
    }

    void previewShowsPagesAndExportsPdf()
    {
        const QString pdf = m_qr.filePath(QStringLiteral("out/bill.pdf"));
        // The out folder does not exist yet; the save would fail without it.
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        QStringList seen;
        ScopedMessageResponder messages;
        // The runner answers each dialog in place of running it; its return value is the dialog's
        // result.
        ScopedDialogRunner runner([&](QDialog *dialog) -> int {
            seen.append(dialog->objectName());
            // The export dialog opens while the preview is still inside this runner, so the same
            // handler sees both, in order.
            if (dialog->objectName() == QLatin1String("dlgExportPdf"))
                return chooseFile(dialog, pdf);
            auto *preview = qobject_cast<TFrmReportPreview *>(dialog);
            if (!preview)
                return QDialog::Rejected;
            preview->show();
            // The lambda exists because QCOMPARE and QVERIFY return from their function on
            // failure, which only works in a void function and not in this int-returning handler.
            [&] {
                QCOMPARE(preview->document().pageCount(), 2);
                QCOMPARE(preview->findChild<QLabel *>(QStringLiteral("lblPageCount"))->text(), QStringLiteral("/ 2 页"));
                QCOMPARE(preview->currentPage(), 0);
                // On the first page backward is disabled; on the second, the last of two, forward
                // is disabled.
                QVERIFY(!preview->findChild<QToolButton *>(QStringLiteral("tbPrior"))->isEnabled());
                preview->findChild<QToolButton *>(QStringLiteral("tbNext"))->click();
                QCOMPARE(preview->currentPage(), 1);
                QVERIFY(!preview->findChild<QToolButton *>(QStringLiteral("tbNext"))->isEnabled());
                const double before = preview->zoom();
                preview->findChild<QToolButton *>(QStringLiteral("tbZoomIn"))->click();
                QVERIFY(preview->zoom() > before);
                // Opens dlgExportPdf, answered through chooseFile with the pdf path.
                preview->findChild<QToolButton *>(QStringLiteral("tbExportPdf"))->click();
            }();
            return QDialog::Accepted;
        });
        QVERIFY(PreviewBillReport(QStringLiteral("frInGoodDeptGL"), master(), lines(7)));
        QCOMPARE(seen, (QStringList{QStringLiteral("frmReportPreview"), QStringLiteral("dlgExportPdf")}));
        QVERIFY(messages.texts().isEmpty());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A written PDF starts with the %PDF header bytes.
        QVERIFY(file.readAll().startsWith("%PDF"));
    }

    void previewOfNoRowsDoesNothing()
    {
        int shown = 0;
        ScopedMessageResponder messages;
        ScopedDialogRunner runner([&](QDialog *) {
            ++shown;
            return int(QDialog::Rejected);
        });
        // A list report with no rows returns false without opening any dialog.
        QVERIFY(!PreviewListReport(QStringLiteral("frGoodGl"), ReportDataSet({QStringLiteral("F_code")}, {})));
        // An empty master is enough to refuse a bill even when lines are present.
        QVERIFY(!PreviewBillReport(QStringLiteral("frInGoodDeptGL"), ReportDataSet(master().fields(), {}), lines(3)));
        QCOMPARE(shown, 0);
        QVERIFY(messages.texts().isEmpty());
    }

    void missingTemplatePreviewsEmpty()
    {
        int pages = -1;
        int primitives = -1;
        ScopedMessageResponder messages;
        ScopedDialogRunner runner([&](QDialog *dialog) {
            auto *preview = qobject_cast<TFrmReportPreview *>(dialog);
            // The cast is not checked: a missing template still opens the preview dialog here,
            // with one empty page.
            pages = preview->document().pageCount();
            primitives = int(preview->document().pages.value(0).primitives.size());
            return int(QDialog::Accepted);
        });
        QVERIFY(PreviewListReport(QStringLiteral("frNotThere"), master()));
        QCOMPARE(pages, 1);
        QCOMPARE(primitives, 0);
        QVERIFY(messages.texts().isEmpty());
    }

    void designerMovesWithUndoAndSaves()
    {
        const QString path = templatePath(QStringLiteral("frInGoodDeptGL"));
        ScopedMessageResponder messages;
        bool ran = false;
        ScopedDialogRunner runner([&](QDialog *dialog) -> int {
            auto *designer = qobject_cast<TFrmReportDesign *>(dialog);
            if (!designer)
                return QDialog::Rejected;
            ran = true;
            designer->show();
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(designer));
                // The variables sit in their category, with the bill's two.
                QTreeWidgetItem *category = designer->fieldList()->category(kVariableCategory);
                QVERIFY(category);
                QStringList names;
                for (int i = 0; i < category->childCount(); ++i)
                    names.append(category->child(i)->text(0));
                // Exactly the bill's two variables, in this order.
                QCOMPARE(names, (QStringList{kPageMaxRow, kCompanyCaption}));

                ElementGraphicsItem *title = designer->designScene()->element(QStringLiteral("Title"));
                QVERIFY(title);
                // Item 1 of the page header is Title, as the next line checks, so geometry is read
                // by that index throughout.
                const QRect before = designer->reportTemplate().band(BandKind::PageHeader)->items.at(1).geometry;
                QCOMPARE(designer->reportTemplate().band(BandKind::PageHeader)->items.at(1).name, QStringLiteral("Title"));
                designer->designView()->setZoom(2.0);
                designer->designView()->ensureVisible(title);
                // 12.3 mm right and 0.3 mm down: snapped to 12 mm and 0.
                dragBy(designer->designView(), title, title->sceneBoundingRect().center(), QPointF(123, 3));
                // Polls until the whole drag has become a single undo command.
                QTRY_COMPARE(designer->undoStack()->count(), 1);
                const QRect moved = designer->reportTemplate().band(BandKind::PageHeader)->items.at(1).geometry;
                // Geometry is in tenths of a millimetre, so the 12 mm snap is 120 units; the 0.3
                // mm down snaps to no move.
                QCOMPARE(moved, before.translated(120, 0));
                QVERIFY(designer->isModified());

                designer->undoStack()->undo();
                QCOMPARE(designer->reportTemplate().band(BandKind::PageHeader)->items.at(1).geometry, before);
                // Undo moves the scene item too; its x equals the geometry's x, so scene units and
                // geometry units match.
                QCOMPARE(designer->designScene()->element(QStringLiteral("Title"))->pos().x(), double(before.x()));
                designer->undoStack()->redo();
                QCOMPARE(designer->reportTemplate().band(BandKind::PageHeader)->items.at(1).geometry, moved);

                // A field double-clicked in the list lands in the selected band as a text item.
                designer->selectItem(QStringLiteral("Title"));
                // Emitting the list's signal stands in for the double-click.
                emit designer->fieldList()->insertRequested(QStringLiteral("[frxDM.\"F_EmpName\"]"));
                // The insert is a second undo command, after the move.
                QCOMPARE(designer->undoStack()->count(), 2);
                const ReportItem added = designer->reportTemplate().band(BandKind::PageHeader)->items.last();
                QCOMPARE(added.text, QStringLiteral("[frxDM.\"F_EmpName\"]"));

                // Saving writes to path and clears the modified flag; the file is then loaded back
                // to check it.
                QVERIFY(designer->save());
                QVERIFY(!designer->isModified());
                ReportTemplate onDisk;
                QVERIFY(ReportTemplate::load(path, &onDisk));
                QCOMPARE(onDisk.band(BandKind::PageHeader)->items.at(1).geometry, moved);
                QCOMPARE(onDisk.band(BandKind::PageHeader)->items.last().text, added.text);
                QCOMPARE(onDisk.variables, billVariables());
                designer->findChild<QToolButton *>(QStringLiteral("tbClose"))->click();
            }();
            // The runner reports whatever result closing the designer left.
            return designer->result();
        });
        DesignBillReport(QStringLiteral("frInGoodDeptGL"), master(), lines(3));
        QVERIFY(ran);
        QVERIFY(messages.texts().isEmpty()); // saved: closing asks nothing
    }

    void designerResizesByTheCorner()
    {
        bool ran = false;
        ScopedDialogRunner runner([&](QDialog *dialog) -> int {
            // The cast is not checked; this test expects the designer as the only dialog.
            auto *designer = qobject_cast<TFrmReportDesign *>(dialog);
            ran = true;
            designer->show();
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(designer));
                ElementGraphicsItem *company = designer->designScene()->element(QStringLiteral("Company"));
                QVERIFY(company);
                designer->selectItem(QStringLiteral("Company"));
                const QRect before = company->item().geometry;
                designer->designView()->setZoom(2.0);
                designer->designView()->ensureVisible(company);
                const QPointF corner = company->mapToScene(company->rect().bottomRight());
                // Snapped to whole millimetres: -203 becomes -200 and 38 becomes 40, while the
                // top-left corner stays put.
                dragBy(designer->designView(), company, corner, QPointF(-203, 38));
                QTRY_COMPARE(designer->undoStack()->count(), 1);
                const QRect after = designer->reportTemplate().band(BandKind::PageHeader)->items.at(0).geometry;
                QCOMPARE(after.topLeft(), before.topLeft());
                QCOMPARE(after.size(), before.size() + QSize(-200, 40));
            }();
            // Marking the stack clean lets reject close without the save question; no responder is
            // set up here.
            designer->undoStack()->setClean();
            designer->reject();
            return QDialog::Rejected;
        });
        DesignBillReport(QStringLiteral("frInGoodDeptGL"), master(), lines(1));
        QVERIFY(ran);
    }

    // An expression error printed only as "#ERR: …" on paper; the preview
    // and the designer list it so the template is mended first.
    void previewAndDesignerListExpressionErrors()
    {
        ReportTemplate tpl;
        ReportBand header;
        header.kind = BandKind::PageHeader;
        header.name = QStringLiteral("PageHeader1");
        ReportItem good;
        good.name = QStringLiteral("Code");
        good.geometry = QRect(0, 0, 600, 60);
        good.text = QStringLiteral("单号：[frxDM.\"F_Code\"]");
        ReportItem typo = good;
        typo.name = QStringLiteral("Client");
        // Copied from good and moved 60 units down, so the two items do not overlap.
        typo.geometry.moveTop(60);
        // F_Clinet is misspelled; master has F_client, so this reference is the one error.
        typo.text = QStringLiteral("客户：[frxDM.\"F_Clinet\"]");
        header.items = {good, typo};
        tpl.bands = {header};
        // Saved into the test's template directory, where PreviewListReport and DesignListReport
        // will find frTypo.
        QVERIFY(tpl.save(templatePath(QStringLiteral("frTypo"))));

        QStringList previewed;
        QStringList designed;
        ScopedMessageResponder messages;
        ScopedDialogRunner runner([&](QDialog *dialog) -> int {
            auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstProblems"));
            if (!list)
                return QDialog::Rejected;
            // Which list the problems go to depends on whether the dialog is the preview or the
            // designer.
            QStringList &seen = qobject_cast<TFrmReportPreview *>(dialog) ? previewed : designed;
            for (int i = 0; i < list->count(); ++i)
                seen.append(list->item(i)->text());
            if (auto *designer = qobject_cast<TFrmReportDesign *>(dialog)) {
                [&] {
                    QVERIFY(list->isVisibleTo(designer));
                    // Mended in the designer, the list empties.
                    designer->edit(QStringLiteral("修改"), [](ReportTemplate &t) {
                        t.bands[0].items[1].text = QStringLiteral("客户：[frxDM.\"F_client\"]");
                    });
                    QCOMPARE(list->count(), 0);
                    QVERIFY(!list->isVisibleTo(designer));
                }();
                // Clean again so rejecting the designer asks nothing.
                designer->undoStack()->setClean();
            } else {
                [&] { QVERIFY(list->isVisibleTo(dialog)); }();
            }
            return QDialog::Rejected;
        });
        QVERIFY(PreviewListReport(QStringLiteral("frTypo"), master()));
        DesignListReport(QStringLiteral("frTypo"), master());
        // The preview lists item name and error; the designer also gives the band kind, band name
        // and the item's full text.
        QCOMPARE(previewed, QStringList{QStringLiteral("Client：未知字段 frxDM.\"F_Clinet\"")});
        QCOMPARE(designed, QStringList{QStringLiteral("页眉 PageHeader1 / Client：[frxDM.\"F_Clinet\"] 未知字段 frxDM.\"F_Clinet\"")});
        QVERIFY(messages.texts().isEmpty());
    }

    // A fixed-rows band without height or with a huge row count is refused
    // by the property panel; the grow-to-fit property is offered for texts.
    void designerRefusesEndlessBandsAndOffersGrowToFit()
    {
        bool ran = false;
        ScopedMessageResponder messages;
        ScopedDialogRunner runner([&](QDialog *dialog) -> int {
            auto *designer = qobject_cast<TFrmReportDesign *>(dialog);
            if (!designer)
                return QDialog::Rejected;
            ran = true;
            designer->show();
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(designer));
                DesignerPropertyPanel *panel = designer->propertyPanel();
                int detail = -1;
                // Keeps the index of the last DetailData band.
                for (int b = 0; b < designer->reportTemplate().bands.size(); ++b) {
                    if (designer->reportTemplate().bands.at(b).kind == BandKind::DetailData)
                        detail = b;
                }
                QVERIFY(detail >= 0);
                const ReportBand before = designer->reportTemplate().bands.at(detail);
                QVERIFY(before.fixedRows);
                panel->showBand(before);
                designer->designScene()->clearSelection();
                auto *height = panel->findChild<QDoubleSpinBox *>(QStringLiteral("spnBandHeight"));
                height->setValue(0);
                QCOMPARE(messages.texts(), QStringList{QStringLiteral("每页固定行数的数据区高度不能为零")});
                // The refused zero is undone in the box: height is stored in tenths and shown in
                // millimetres.
                QCOMPARE(height->value(), before.height / 10.0);
                auto *rows = panel->findChild<QLineEdit *>(QStringLiteral("edtRows"));
                rows->setText(QStringLiteral("100000000"));
                // setText does not emit editingFinished, so it is emitted by hand to make the
                // panel check the value.
                emit rows->editingFinished();
                // 100000000 lies outside 1 to 500, so it is refused and the old text returns.
                QCOMPARE(messages.texts().last(), QStringLiteral("每页固定行数须在 1 到 500 之间"));
                QCOMPARE(rows->text(), before.rows);
                // Neither refusal left an undo command.
                QCOMPARE(designer->undoStack()->count(), 0);

                designer->selectItem(QStringLiteral("Cell_F_Mem"));
                auto *grow = panel->findChild<QCheckBox *>(QStringLiteral("chkGrowToFit"));
                QVERIFY(grow && grow->isEnabled());
                QVERIFY(grow->isChecked());
                designer->selectItem(QStringLiteral("Cell_F_Amount"));
                // The box follows the selected item: on for Cell_F_Mem, off for Cell_F_Amount.
                QVERIFY(!grow->isChecked());
                grow->click();
                // One click is one undo command, and it sets growToFit on Cell_F_Amount only.
                QCOMPARE(designer->undoStack()->count(), 1);
                for (const ReportItem &item : designer->reportTemplate().bands.at(detail).items) {
                    if (item.name == QLatin1String("Cell_F_Amount"))
                        QVERIFY(item.growToFit);
                }
            }();
            designer->undoStack()->setClean();
            return QDialog::Rejected;
        });
        DesignBillReport(QStringLiteral("frInGoodDeptGL"), master(), lines(2));
        QVERIFY(ran);
    }

    void designerOfMissingTemplateStartsEmptyAndAsksWhereToSave()
    {
        // A path outside the template directory's own naming, so the save location must come from
        // the dialog.
        const QString chosen = m_qr.filePath(QStringLiteral("mine/frFresh.json"));
        QDir().mkpath(QFileInfo(chosen).absolutePath());
        QStringList seen;
        ScopedMessageResponder messages;
        ScopedDialogRunner runner([&](QDialog *dialog) -> int {
            seen.append(dialog->objectName());
            if (dialog->objectName() == QLatin1String("dlgSaveTemplate"))
                return chooseFile(dialog, chosen);
            auto *designer = qobject_cast<TFrmReportDesign *>(dialog);
            // The designer cast is unchecked: the first dialog seen is the designer, and the save
            // dialog is handled by the branch above.
            [&] {
                QVERIFY(designer->reportTemplate().isEmpty());
                QCOMPARE(designer->reportTemplate().variables, listVariables());
                designer->addBand(BandKind::MasterData);
                designer->insertText(QStringLiteral("[memoDate]"), 0, QPoint(0, 0));
                // Two undo commands: the band and the text.
                QCOMPARE(designer->undoStack()->count(), 2);
            }();
            // Closing a changed template asks; OK saves, which asks for a file.
            designer->reject();
            return designer->result();
        });
        DesignListReport(QStringLiteral("frFresh"), master(), {{kPeriodCaption, QStringLiteral("统计日期：…")}});
        QCOMPARE(seen, (QStringList{QStringLiteral("frmReportDesign"), QStringLiteral("dlgSaveTemplate")}));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("报表模板已修改，是否保存？")});
        ReportTemplate saved;
        QVERIFY(ReportTemplate::load(chosen, &saved));
        QCOMPARE(saved.bands.size(), 1);
        QCOMPARE(saved.bands.first().items.first().text, QStringLiteral("[memoDate]"));
        // The template is written only to the chosen file, not under its own name in the template
        // directory.
        QVERIFY(!QFile::exists(templatePath(QStringLiteral("frFresh"))));
    }

    void closingWithoutSavingKeepsTheFile()
    {
        const QString path = templatePath(QStringLiteral("frGoodGl"));
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The file's bytes before the designer runs, compared at the end.
        const QByteArray before = original.readAll();
        original.close();
        // The save question is answered with AnswerCancel.
        ScopedMessageResponder messages({AnswerCancel});
        ScopedDialogRunner runner([&](QDialog *dialog) -> int {
            auto *designer = qobject_cast<TFrmReportDesign *>(dialog);
            designer->selectItem(QStringLiteral("Title"));
            // A deletion makes the template modified, so reject asks before closing.
            designer->deleteSelection();
            designer->reject();
            return designer->result();
        });
        DesignListReport(QStringLiteral("frGoodGl"), ReportDataSet({QStringLiteral("F_code")}, {{QStringLiteral("Y1")}}));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("报表模板已修改，是否保存？")});
        QVERIFY(original.open(QIODevice::ReadOnly));
        // With the question cancelled nothing is written: the file's bytes are unchanged.
        QCOMPARE(original.readAll(), before);
    }
};

QTEST_MAIN(TestReportUi)
#include "tst_reportui.moc"
