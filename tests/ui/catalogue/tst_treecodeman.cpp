/*
 * Tests the tree category window against a fresh database that init seeds with goods rows and one
 * product row in t_treecode. No dialog is really shown. ScopedDialogRunner hands each modal dialog
 * to a lambda: NameScript answers name prompts in turn and records their titles and prefilled
 * text, and ScopedMessageResponder records message boxes and gives scripted answers. Each test
 * drives the window through buttons, keys or the static PickCategory call. It then checks the tree
 * items, the rows read back by rows(), and the messages shown. init and cleanup build and drop the
 * database around every test, so each test starts from the same three goods rows.
 */
#include "TestDb.h"
#include "app/DialogSeam.h"
#include "app/WindowTable.h"
#include "catalogue/uDLGenterCaption.h"
#include "catalogue/uFrmTreeCodeMan.h"
#include "data/Messages.h"
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>
#include <optional>

using namespace velmora;
using namespace velmora::ui;
using catalogue::CategoryKind;

namespace {
// Two backslash characters. Every seeded F_likecode path starts with this prefix, followed by
// category names joined by single backslashes.
const QString kRoot = QStringLiteral("\\\\");

// Answers the name dialogs in turn: a name is typed and confirmed, nullopt cancels.
struct NameScript
{
    // Consumed from the front, one answer per name dialog. Once the list is empty, every later
    // dialog is cancelled, exactly as if nullopt had been queued.
    QList<std::optional<QString>> answers;
    // Window titles of every name dialog that was answered, in the order shown. A test that leaves
    // this empty proves no prompt opened.
    QStringList prompts;
    // Text already in the dialog's edit box when it appeared, recorded before the answer is typed
    // over it.
    QStringList prefills;

    // The lambda captures this, so the NameScript must outlive the returned runner. Each test
    // keeps both as locals around the window.
    ScopedDialogRunner install()
    {
        return ScopedDialogRunner([this](QDialog *d) {
            auto *dlg = qobject_cast<TDLGenterCaption *>(d);
            // Any other dialog kind is rejected without being recorded in prompts or prefills.
            if (!dlg)
                return int(QDialog::Rejected);
            prompts << dlg->windowTitle();
            prefills << dlg->edtCurValue()->text();
            const std::optional<QString> answer = answers.isEmpty() ? std::nullopt : answers.takeFirst();
            if (!answer) {
                // Clicking the dialog's own buttons, rather than returning a code, lets the
                // dialog's validation run. So a blank answer still comes back rejected, as the
                // blank-name test checks directly.
                dlg->findChild<QPushButton *>("btnCancel")->click();
                return dlg->result();
            }
            dlg->edtCurValue()->setText(*answer);
            dlg->findChild<QPushButton *>("btnOK")->click();
            return dlg->result();
        });
    }
};

// Walks every item depth first, the root included, and returns the first whose CodeRole matches.
// Returns nullptr when none does, which the delete test uses to see a node is gone.
QTreeWidgetItem *nodeByCode(QTreeWidget *tree, const QString &code)
{
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it)
        if ((*it)->data(0, TFrmTreeCodeMan::CodeRole).toString() == code)
            return *it;
    return nullptr;
}

// Joins each row as code|name|path so a whole table compares in one QCOMPARE. Spaces are kept
// exactly, which is how a trailing space in a stored name is checked. Rows are filtered by F_flag
// and ordered by code.
QStringList rows(data::DataModule &dm, const QString &flag = "goodtype")
{
    QSqlQuery q(dm.db());
    dm.OpenSql("select F_code,F_name,F_likecode from t_treecode where F_flag = ? order by F_code", q, {flag});
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
    return out;
}

// Looks the button up by object name and clicks it synchronously, so any dialog it opens has
// already been answered when this returns.
void click(TFrmTreeCodeMan &w, const char *button) { w.findChild<QPushButton *>(button)->click(); }
} // namespace

class TstTreeCodeMan : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuOpensTheKindOfItsAction_data();
    void menuOpensTheKindOfItsAction();
    void addChildrenAndSiblingsThroughTheDialog();
    void cancelledOrBlankNameAddsNothing();
    void rootHasNoSiblings();
    void fullParentRefusesAnotherChild();
    void renameWritesTheNewPath();
    void deleteAsksFirst();
    void pickReturnsChosenPath();
    void cancelledPickReturnsTheTextPassedIn();
    void rootCannotBePicked();

private:
    std::unique_ptr<test::TestDb> m_db;
};

void TstTreeCodeMan::init()
{
    // A new database per test, so rows added or deleted by one test never reach the next.
    m_db = std::make_unique<test::TestDb>();
    auto add = [this](const QString &code, const QString &name, const QString &path) {
        QVERIFY(m_db->dm().ExecSql("insert into t_treecode(F_code,F_name,F_likecode,F_flag) values(?,?,?,?)",
                                   {code, name, path, "goodtype"}));
    };
    // Goods tree: 001 with child 001001, then 002. Each path is the parent's path plus a backslash
    // and the name.
    add("001", "钢材", kRoot + "钢材");
    add("001001", "圆钢", kRoot + "钢材\\圆钢");
    add("002", "辅料", kRoot + "辅料");
    // A product category reuses code 001 under flag producttype. Because rows() filters by flag,
    // the goods counts below never include it.
    QVERIFY(m_db->dm().ExecSql("insert into t_treecode(F_code,F_name,F_likecode,F_flag) values(?,?,?,?)",
                               {"001", "成品", kRoot + "成品", "producttype"}));
}

void TstTreeCodeMan::cleanup() { m_db.reset(); }

void TstTreeCodeMan::menuOpensTheKindOfItsAction_data()
{
    // Each row pairs a menu action number with the window caption it should produce and the name
    // of the root's first child for that kind.
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("firstCategory");
    QTest::newRow("203 raw materials") << 203 << "原材料类型资料" << "钢材";
    QTest::newRow("204 products") << 204 << "产成品类型资料" << "成品";
}

void TstTreeCodeMan::menuOpensTheKindOfItsAction()
{
    QFETCH(int, action);
    QFETCH(QString, caption);
    QFETCH(QString, firstCategory);
    // The window is looked up by class name in the window table, which must list it as a plain
    // modal window.
    const WindowEntry *entry = findWindow("TFrmTreeCodeMan");
    QVERIFY(entry);
    QCOMPARE(int(entry->kind), int(WindowKind::ModalPlain));
    // The action number chooses the kind. With 203 the tree shows goods categories, with 204
    // product ones.
    std::unique_ptr<QWidget> w(entry->create(nullptr, action));
    auto *window = qobject_cast<TFrmTreeCodeMan *>(w.get());
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), caption);
    QTreeWidgetItem *root = window->tree()->topLevelItem(0);
    QCOMPARE(root->text(0), caption);
    QVERIFY(root->isExpanded());
    QCOMPARE(root->child(0)->text(0), firstCategory);
    // Opened from the menu as a manager, the window hides the OK and Cancel buttons that picking
    // uses.
    QVERIFY(window->findChild<QPushButton *>("btnOK")->isHidden());
    QVERIFY(window->findChild<QPushButton *>("btnCancel")->isHidden());
}

void TstTreeCodeMan::addChildrenAndSiblingsThroughTheDialog()
{
    ScopedMessageResponder messages;
    // The third name ends in a space, to show it is stored verbatim in both name and path while
    // the tree shows it trimmed.
    NameScript names{{QString("五金"), QString("螺丝"), QString("螺母 ")}};
    auto runner = names.install();
    TFrmTreeCodeMan w;
    QTreeWidget *tree = w.tree();

    // With the root selected, a child gets the next free top-level code: 003 after the seeded 001
    // and 002.
    tree->setCurrentItem(tree->topLevelItem(0));
    click(w, "btnAddChild");
    // Adding a child under 003 gives 003001, and adding a sibling of 003001 gives 003002. Codes
    // grow by three digits per level.
    tree->setCurrentItem(nodeByCode(tree, "003"));
    click(w, "btnAddChild");
    tree->setCurrentItem(nodeByCode(tree, "003001"));
    click(w, "btnAddSame");

    // Each prompt title names the selected node's code and name, then whether a child or a sibling
    // is being added. The root shows code 000 and the window caption.
    QCOMPARE(names.prompts, (QStringList{"添加 000 原材料类型资料 子类", "添加 003 五金 子类", "添加 003001 螺丝 同类"}));
    QCOMPARE(rows(m_db->dm()), (QStringList{"001|钢材|" + kRoot + "钢材", "001001|圆钢|" + kRoot + "钢材\\圆钢",
                                            "002|辅料|" + kRoot + "辅料", "003|五金|" + kRoot + "五金",
                                            "003001|螺丝|" + kRoot + "五金\\螺丝",
                                            "003002|螺母 |" + kRoot + "五金\\螺母 "}));
    QTreeWidgetItem *hardware = nodeByCode(tree, "003");
    QCOMPARE(hardware->parent(), tree->topLevelItem(0));
    QCOMPARE(hardware->childCount(), 2);
    // Item text is trimmed for display, while PathRole and the stored row keep the trailing space.
    QCOMPARE(hardware->child(1)->text(0), QString("螺母"));
    QCOMPARE(hardware->child(1)->data(0, TFrmTreeCodeMan::PathRole).toString(), kRoot + "五金\\螺母 ");
    QVERIFY(messages.shown().isEmpty());
}

void TstTreeCodeMan::cancelledOrBlankNameAddsNothing()
{
    ScopedMessageResponder messages;
    TFrmTreeCodeMan w;
    // 001 starts with exactly one child, 001001.
    w.tree()->setCurrentItem(nodeByCode(w.tree(), "001"));
    {
        // The inner block ends the runner before the blank-name part below, which drives a dialog
        // directly.
        NameScript names{{std::nullopt}};
        auto runner = names.install();
        click(w, "btnAddChild");
    }
    // A cancelled prompt writes no row and adds no item.
    QCOMPARE(rows(m_db->dm()).size(), 3);
    QCOMPARE(nodeByCode(w.tree(), "001")->childCount(), 1);

    // A blank name keeps the dialog open with its message.
    TDLGenterCaption dialog;
    dialog.edtCurValue()->setText("   ");
    dialog.findChild<QPushButton *>("btnOK")->click();
    // A name of only spaces counts as blank. OK leaves the result rejected and shows the message
    // instead.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(messages.texts(), QStringList{"部门名称不能为空！"});
    dialog.edtCurValue()->setText(" x ");
    dialog.findChild<QPushButton *>("btnOK")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Once accepted, the text is returned untrimmed, which is how trailing spaces reach the stored
    // name above.
    QCOMPARE(dialog.edtCurValue()->text(), QString(" x "));
}

void TstTreeCodeMan::rootHasNoSiblings()
{
    ScopedMessageResponder messages;
    // An empty script would cancel and record any prompt, so an empty prompts list below proves
    // none opened.
    NameScript names;
    auto runner = names.install();
    TFrmTreeCodeMan w;
    w.tree()->setCurrentItem(w.tree()->topLevelItem(0));
    // The root refuses a sibling with a message before any name is asked for.
    click(w, "btnAddSame");
    QCOMPARE(messages.texts(), QStringList{"不能增加根节点的同类节点，该节点只能增加子节点！"});
    QVERIFY(names.prompts.isEmpty());
}

void TstTreeCodeMan::fullParentRefusesAnotherChild()
{
    // 001999 fills the last three-digit slot under 001. So neither a new child of 001 nor a
    // sibling of 001999 has a code left.
    QVERIFY(m_db->dm().ExecSql("insert into t_treecode(F_code,F_name,F_likecode,F_flag) values(?,?,?,?)",
                               {"001999", "末", kRoot + "钢材\\末", "goodtype"}));
    ScopedMessageResponder messages;
    NameScript names{{QString("多余")}};
    auto runner = names.install();
    TFrmTreeCodeMan w;
    w.tree()->setCurrentItem(nodeByCode(w.tree(), "001"));
    click(w, "btnAddChild");
    w.tree()->setCurrentItem(nodeByCode(w.tree(), "001999"));
    click(w, "btnAddSame");
    // Both refusals come from the full count alone, before any prompt. The one scripted name stays
    // unused and the row count stays at four.
    QCOMPARE(messages.texts(), (QStringList{"此节点下的子类已满999个，不能再增加！", "此节点的同类已满999个，不能再增加！"}));
    QVERIFY(names.prompts.isEmpty());
    QCOMPARE(rows(m_db->dm()).size(), 4);
}

void TstTreeCodeMan::renameWritesTheNewPath()
{
    ScopedMessageResponder messages;
    // Two answers are queued, but only the first is used. The second would show up as an extra
    // prompt if editing the root asked for a name.
    NameScript names{{QString("方钢"), QString("方钢")}};
    auto runner = names.install();
    TFrmTreeCodeMan w;
    // The window is shown and made active so the Ctrl+S key click reaches the tree.
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTreeWidgetItem *item = nodeByCode(w.tree(), "001001");
    w.tree()->setCurrentItem(item);
    // Ctrl+S on the tree renames the current node, and the prompt is prefilled with its current
    // name.
    QTest::keyClick(w.tree(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(names.prompts, QStringList{"修改类别 001001 圆钢 子类"});
    QCOMPARE(names.prefills, QStringList{"圆钢"});
    QCOMPARE(item->text(0), QString("方钢"));
    // The new path is the parent's path plus the new name. The tree item and the stored row both
    // change.
    QCOMPARE(item->data(0, TFrmTreeCodeMan::PathRole).toString(), kRoot + "钢材\\方钢");
    QCOMPARE(rows(m_db->dm()).at(1), "001001|方钢|" + kRoot + "钢材\\方钢");

    // The root is not renamed.
    w.tree()->setCurrentItem(w.tree()->topLevelItem(0));
    click(w, "btnEdit");
    QCOMPARE(names.prompts.size(), 1);
    QVERIFY(messages.shown().isEmpty());
}

void TstTreeCodeMan::deleteAsksFirst()
{
    // Answers in order: cancel the first delete question, then OK the next two.
    ScopedMessageResponder messages({AnswerCancel, AnswerOk, AnswerOk});
    TFrmTreeCodeMan w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTreeWidget *tree = w.tree();

    tree->setCurrentItem(nodeByCode(tree, "002"));
    // Cancelled, so node 002 and all three rows remain.
    click(w, "btnDel");
    QVERIFY(nodeByCode(tree, "002"));
    QCOMPARE(rows(m_db->dm()).size(), 3);

    // The Delete key on the tree asks the same question as the button. The OK answer removes the
    // node.
    QTest::keyClick(tree, Qt::Key_Delete);
    QVERIFY(!nodeByCode(tree, "002"));

    tree->setCurrentItem(nodeByCode(tree, "001"));
    // 001 has a child. Deleting it asks only the children question, as a question-kind message,
    // and removes both rows.
    click(w, "btnDel");
    QCOMPARE(messages.texts(), (QStringList{"真的要删除当前节点 “002辅料” 吗？", "真的要删除当前节点 “002辅料” 吗？",
                                            "此节点包含有子节点，真的要删除所有的子节点吗？"}));
    QCOMPARE(int(messages.shown().at(2).kind), int(MsgQuestion));
    QCOMPARE(tree->topLevelItem(0)->childCount(), 0);
    QVERIFY(rows(m_db->dm()).isEmpty());
    // Deleting goods categories leaves the product row under the other flag untouched.
    QCOMPARE(rows(m_db->dm(), "producttype").size(), 1);

    // The root asks nothing and deletes nothing.
    tree->setCurrentItem(tree->topLevelItem(0));
    click(w, "btnDel");
    QCOMPARE(messages.shown().size(), 3);
}

void TstTreeCodeMan::pickReturnsChosenPath()
{
    ScopedMessageResponder messages;
    QString shownSelection;
    // The runner receives the picker window itself as the modal dialog.
    ScopedDialogRunner runner([&](QDialog *d) {
        auto *w = qobject_cast<TFrmTreeCodeMan *>(d);
        // Records which node was selected when the picker opened, before the runner moves the
        // selection.
        shownSelection = w->tree()->currentItem()->data(0, TFrmTreeCodeMan::CodeRole).toString();
        w->tree()->setCurrentItem(nodeByCode(w->tree(), "001001"));
        // Return on the tree accepts the current node, and PickCategory returns that node's path.
        QTest::keyClick(w->tree(), Qt::Key_Return);
        return d->result();
    });
    const QString path = TFrmTreeCodeMan::PickCategory(nullptr, CategoryKind::Goods, kRoot + "辅料");
    // The path passed in preselects its node: the 辅料 path belongs to 002.
    QCOMPARE(shownSelection, QString("002"));
    QCOMPARE(path, kRoot + "钢材\\圆钢");
    QVERIFY(messages.shown().isEmpty());
}

void TstTreeCodeMan::cancelledPickReturnsTheTextPassedIn()
{
    // The selection changes before Cancel, to show that a cancelled pick ignores it.
    ScopedDialogRunner runner([](QDialog *d) {
        auto *w = qobject_cast<TFrmTreeCodeMan *>(d);
        w->tree()->setCurrentItem(nodeByCode(w->tree(), "001001"));
        w->findChild<QPushButton *>("btnCancel")->click();
        return d->result();
    });
    QCOMPARE(TFrmTreeCodeMan::PickCategory(nullptr, CategoryKind::Goods, kRoot + "辅料"), kRoot + "辅料");
    // The text passed in comes back unchanged even when it matches no stored path.
    QCOMPARE(TFrmTreeCodeMan::PickCategory(nullptr, CategoryKind::Goods, "随便写的"), QString("随便写的"));
}

void TstTreeCodeMan::rootCannotBePicked()
{
    ScopedMessageResponder messages;
    bool stayedOpen = false;
    // OK on the root leaves the result not accepted and shows a message. The runner returns that
    // result, so PickCategory returns its input.
    ScopedDialogRunner runner([&](QDialog *d) {
        auto *w = qobject_cast<TFrmTreeCodeMan *>(d);
        w->tree()->setCurrentItem(w->tree()->topLevelItem(0));
        w->findChild<QPushButton *>("btnOK")->click();
        stayedOpen = d->result() != QDialog::Accepted;
        return d->result();
    });
    QCOMPARE(TFrmTreeCodeMan::PickCategory(nullptr, CategoryKind::Products, kRoot + "成品"), kRoot + "成品");
    QVERIFY(stayedOpen);
    QCOMPARE(messages.texts(), QStringList{"不能选择根节点！"});
}

QTEST_MAIN(TstTreeCodeMan)
#include "tst_treecodeman.moc"
