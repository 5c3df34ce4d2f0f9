/*
 * Exercises the code-list maintenance window through its toolbar buttons, tab buttons, grid cell
 * editor and keyboard shortcuts, and compares what the grid shows with what t_code holds for one
 * F_type. Each test gets a fresh TestDb in init and opens the window through the window table.
 * cleanup destroys the window before the database. Scoped responders answer message boxes and
 * dialogs, so no test waits for user input. The last test checks the single-value dialog apart
 * from the window.
 */
#include "TestDb.h"
#include "app/DialogSeam.h"
#include "app/WindowTable.h"
#include "catalogue/CodeLists.h"
#include "catalogue/uDLGeditCurList.h"
#include "catalogue/uFrmCodeMan.h"
#include "data/DataGrid.h"
#include "data/Messages.h"
#include <QApplication>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace velmora;
using namespace velmora::ui;

namespace {
// Reads the F_Name column of every row the window's grid holds, in row order, so it can be
// compared directly with storedNames.
QStringList shownNames(const TFrmCodeMan &w)
{
    QStringList out;
    const data::RowSetModel *rows = w.grid()->rowSet();
    for (int r = 0; r < rows->rowCount(); ++r)
        out << rows->value(r, "F_Name").toString();
    return out;
}

QStringList storedNames(data::DataModule &dm, const QString &kind)
{
    // Ordered by F_ID, so it lines up with the grid only while the grid shows rows in insertion
    // order. kind picks the list, e.g. "empname" or "unit".
    return dm.FillPickList("select F_name from t_code where F_type = ? order by F_ID", {kind});
}

QToolButton *button(const TFrmCodeMan &w, const char *name)
{
    // Q_ASSERT compiles out in release builds, where a misspelt name would give back a null
    // pointer.
    auto *b = w.findChild<QToolButton *>(name);
    Q_ASSERT(b);
    return b;
}

// Types into the cell editor the grid has open.
bool typeIntoCell(const QString &text)
{
    // Works only when the grid has just opened an editor that took focus. When none did, it
    // returns false rather than typing into some other widget.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!editor)
        return false;
    // keyClicks knows ASCII only; the names here are Chinese.
    editor->insert(text);
    return true;
}
} // namespace

class TstCodeMan : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensOnTheFirstList();
    void editingLocksTabsAndOtherButtons();
    void twoAddedEntriesThenCancelStoreNothing();
    void savedEntryIsOfferedByItsDropDowns();
    void changedEntryIsWrittenOnSave();
    void deleteAsksFirst();
    void emptyListRefusesEditAndDelete();
    void escapeCancelsWhileEditingAndClosesOtherwise();
    void printsTheListWithItsTitle();
    void valueDialogReturnsTypedTextOrNothing();

private:
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<TFrmCodeMan> m_window;
    TFrmCodeMan &openWindow();
};

void TstCodeMan::init() { m_db = std::make_unique<test::TestDb>(); }

void TstCodeMan::cleanup()
{
    // The window goes first because it was built against the database that is released on the next
    // line.
    m_window.reset();
    m_db.reset();
}

TFrmCodeMan &TstCodeMan::openWindow()
{
    const WindowEntry *entry = findWindow("TFrmCodeMan");
    Q_ASSERT(entry && entry->kind == WindowKind::Modal);
    // m_window owns the created widget and replaces any earlier one. 205 is passed on exactly as
    // the window table's create takes it.
    m_window.reset(qobject_cast<TFrmCodeMan *>(entry->create(nullptr, 205)));
    m_window->show();
    // The keyboard tests below need the window active. A failure here only warns, so each test
    // still fails on its own checks.
    if (!QTest::qWaitForWindowActive(m_window.get()))
        qWarning("window not active");
    return *m_window;
}

void TstCodeMan::opensOnTheFirstList()
{
    TFrmCodeMan &w = openWindow();
    QCOMPARE(w.windowTitle(), QString("选项设置"));
    QCOMPARE(w.currentTab(), 0);
    QCOMPARE(w.grid()->rowSet()->headerData(0, Qt::Horizontal).toString(), QString("业 务 员"));
    // Tab 0 must show the empname list. The non-empty check stops this comparison from passing
    // with two empty lists.
    QCOMPARE(shownNames(w), storedNames(m_db->dm(), "empname"));
    QVERIFY(!shownNames(w).isEmpty());
    QVERIFY(!button(w, "tbSave")->isEnabled());
    QVERIFY(!button(w, "tbCancel")->isEnabled());

    w.findChild<QToolButton *>("tab_unit")->click();
    QCOMPARE(w.currentTab(), 1);
    QCOMPARE(w.grid()->rowSet()->headerData(0, Qt::Horizontal).toString(), QString("计量单位"));
    QCOMPARE(shownNames(w), storedNames(m_db->dm(), "unit"));
}

void TstCodeMan::editingLocksTabsAndOtherButtons()
{
    TFrmCodeMan &w = openWindow();
    button(w, "tbNew")->click();
    QVERIFY(w.isEditing());
    for (const char *name : {"tbNew", "tbEdit", "tbDel", "tbPrint", "tbRefresh", "tbExit"})
        QVERIFY2(!button(w, name)->isEnabled(), name);
    QVERIFY(button(w, "tbSave")->isEnabled());
    QVERIFY(button(w, "tbCancel")->isEnabled());
    auto *unitTab = w.findChild<QToolButton *>("tab_unit");
    QVERIFY(!unitTab->isEnabled());
    // Switching tabs from code while editing must also be ignored, not just blocked by the
    // disabled tab button.
    w.setCurrentTab(1);
    QCOMPARE(w.currentTab(), 0);

    button(w, "tbCancel")->click();
    QVERIFY(!w.isEditing());
    QVERIFY(unitTab->isEnabled());
    QVERIFY(button(w, "tbNew")->isEnabled());
}

void TstCodeMan::twoAddedEntriesThenCancelStoreNothing()
{
    const QStringList before = storedNames(m_db->dm(), "empname");
    TFrmCodeMan &w = openWindow();
    button(w, "tbNew")->click();
    QVERIFY(typeIntoCell("赵敏"));
    // Down in the editor moves on to a new appended row, so two rows are pending and the count is
    // before + 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY(typeIntoCell("钱进"));
    QCOMPARE(shownNames(w).mid(before.size()).first(), QString("赵敏"));
    QCOMPARE(w.grid()->rowSet()->rowCount(), before.size() + 2);

    // Cancel must drop both unsaved rows from the table and from the grid.
    button(w, "tbCancel")->click();
    QCOMPARE(storedNames(m_db->dm(), "empname"), before);
    QCOMPARE(shownNames(w), before);
}

void TstCodeMan::savedEntryIsOfferedByItsDropDowns()
{
    ScopedMessageResponder messages;
    TFrmCodeMan &w = openWindow();
    w.findChild<QToolButton *>("tab_unit")->click();
    QVERIFY(!catalogue::codeListItems(m_db->dm(), "unit").contains("吨"));
    // Ctrl+A acts as New. Ctrl+S is sent from the editor so that saving commits the open cell.
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(w.isEditing());
    QVERIFY(typeIntoCell("吨"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!w.isEditing());
    QVERIFY(catalogue::codeListItems(m_db->dm(), "unit").contains("吨"));
    // A count of exactly 1 shows the save wrote one row, not a duplicate.
    QCOMPARE(m_db->dm().FillComboItems("select f_name from t_code where (F_type = ?)", {"unit"}).count("吨"), 1);
    QVERIFY(!catalogue::codeListItems(m_db->dm(), "empname").contains("吨"));
    QCOMPARE(shownNames(w).last(), QString("吨"));
    // The default responder recorded nothing, so saving raised no message.
    QVERIFY(messages.shown().isEmpty());
}

void TstCodeMan::changedEntryIsWrittenOnSave()
{
    TFrmCodeMan &w = openWindow();
    // Row 1 rather than 0 checks that Edit acts on the current row. stored.at(1) relies on the row
    // keeping its F_ID place.
    w.grid()->moveToRow(1);
    const QString old = shownNames(w).at(1);
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(w.isEditing());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->setText("王芳芳");
    button(w, "tbSave")->click();
    QVERIFY(!w.isEditing());
    QStringList stored = storedNames(m_db->dm(), "empname");
    QVERIFY(!stored.contains(old));
    QCOMPARE(stored.at(1), QString("王芳芳"));
}

void TstCodeMan::deleteAsksFirst()
{
    // Answers are used in order: the toolbar delete is cancelled, then the Delete key on the grid
    // view is accepted. Both ask the same question, naming the tab title and the row.
    ScopedMessageResponder messages({AnswerCancel, AnswerOk});
    TFrmCodeMan &w = openWindow();
    const QStringList before = storedNames(m_db->dm(), "empname");
    w.grid()->moveToRow(1);
    button(w, "tbDel")->click();
    QCOMPARE(storedNames(m_db->dm(), "empname"), before);
    QTest::keyClick(w.grid()->view(), Qt::Key_Delete);
    const QString question = "真的要删除 \" 业 务 员 \"" + before.at(1) + "吗？";
    QCOMPARE(messages.texts(), (QStringList{question, question}));
    QCOMPARE(int(messages.shown().at(0).kind), int(MsgQuestion));
    QStringList expected = before;
    expected.removeAt(1);
    QCOMPARE(storedNames(m_db->dm(), "empname"), expected);
    QCOMPARE(shownNames(w), expected);
}

void TstCodeMan::emptyListRefusesEditAndDelete()
{
    ScopedMessageResponder messages;
    TFrmCodeMan &w = openWindow();
    // This tab's list has no rows in the test database. Edit refuses with an error message and
    // Delete with its own message, in that order.
    w.findChild<QToolButton *>("tab_abSheet1")->click();
    QCOMPARE(w.grid()->rowSet()->rowCount(), 0);
    button(w, "tbEdit")->click();
    QVERIFY(!w.isEditing());
    button(w, "tbDel")->click();
    QCOMPARE(messages.texts(), (QStringList{"此表为空，没有记录需要修改！", "此表是空表，不需要删除！"}));
    QCOMPARE(int(messages.shown().at(0).kind), int(MsgError));
}

void TstCodeMan::escapeCancelsWhileEditingAndClosesOtherwise()
{
    const QStringList before = storedNames(m_db->dm(), "empname");
    TFrmCodeMan &w = openWindow();
    button(w, "tbNew")->click();
    QVERIFY(typeIntoCell("孙"));
    // Return commits the cell. The first Escape then cancels editing and discards the row, and a
    // second Escape, with nothing being edited, closes the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(w.grid()->view(), Qt::Key_Escape);
    QVERIFY(!w.isEditing());
    QVERIFY(w.isVisible());
    QCOMPARE(storedNames(m_db->dm(), "empname"), before);
    QTest::keyClick(w.grid()->view(), Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

void TstCodeMan::printsTheListWithItsTitle()
{
    QString docName;
    // Records the preview's printer document name and rejects, so nothing is printed. The expected
    // name is the tab title followed by a suffix.
    ScopedDialogRunner runner([&](QDialog *d) {
        if (auto *preview = qobject_cast<QPrintPreviewDialog *>(d))
            docName = preview->printer()->docName();
        return int(QDialog::Rejected);
    });
    TFrmCodeMan &w = openWindow();
    w.findChild<QToolButton *>("tab_depot")->click();
    button(w, "tbPrint")->click();
    QCOMPARE(docName, QString("部    门设置"));
}

void TstCodeMan::valueDialogReturnsTypedTextOrNothing()
{
    // Types the text, then clicks OK unless the dialog's "answer" property is "cancel", and hands
    // the dialog's result back as the exec result.
    ScopedDialogRunner runner([](QDialog *d) {
        auto *dlg = qobject_cast<TDLGeditCurList *>(d);
        dlg->edtValue()->setText("批量值");
        dlg->findChild<QPushButton *>(d->property("answer").toString() == "cancel" ? "btnCancel" : "btnOK")->click();
        return d->result();
    });
    // With OK, askValue returns the typed text. The second dialog is cancelled and must report
    // Rejected through execDialog.
    QCOMPARE(TDLGeditCurList::askValue(nullptr), QString("批量值"));
    TDLGeditCurList dialog;
    QCOMPARE(dialog.windowTitle(), QString("批量修改当前列"));
    dialog.setProperty("answer", "cancel");
    QCOMPARE(execDialog(&dialog), int(QDialog::Rejected));
}

QTEST_MAIN(TstCodeMan)
#include "tst_codeman.moc"
