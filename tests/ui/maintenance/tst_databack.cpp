/*
 * Drives the data backup and restore window and the Excel import wizard through their named
 * widgets, then checks the files, Config.ini entries and table rows they leave behind. Each test
 * starts from a fresh TestDb whose data module writes its settings to a Config.ini in the scratch
 * folder, and cleanup throws both away. ScopedMessageResponder is given the answers for the
 * message boxes and records each text it is shown, so an expected list of texts also fixes the
 * order of the prompts. ScopedDialogRunner decides how every modal dialog ends, for example by
 * typing a password or picking a backup file.
 */
#include "SheetFiles.h"
#include "TestDb.h"
#include "app/DialogSeam.h"
#include "catalogue/uDLGeditCurList.h"
#include "data/IniFile.h"
#include "data/Messages.h"
#include "maintenance/Backup.h"
#include "maintenance/uFrmDataBack.h"
#include "maintenance/uFrmExcelImport.h"
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

using namespace velmora;
using namespace velmora::ui;

namespace {
// Looks up a descendant by object name. When nothing matches, qFatal ends the whole test run with
// the name in the output, so a renamed widget is reported by name and no test goes on with a null
// pointer.
template <typename T>
T *child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

void click(QWidget *parent, const char *name) { child<QPushButton>(parent, name)->click(); }

// Counts the t_goods rows with the given code. A failed query gives -1, which keeps it apart from
// a real count of 0 for "no such row".
int goods(QSqlDatabase db, const QString &code)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select count(*) from t_goods where F_code = ?"));
    q.addBindValue(code);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// Returns the whole file, or an empty array when it can't be opened. Tests compare these bytes to
// tell whether a backup file was rewritten.
QByteArray bytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TstDataBack : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void backupIntoANewFolder();
    void sameDayBackupAsksBeforeOverwriting();
    void compactionAfterBackupReportsStockThatDiffers();
    void restoreWithWrongThenRightPassword();
    void restorePasswordChangeAsksTheOldOne();
    void settingWriteFailureIsShown();
    void importPreviewBulkChangeAndRowDelete();

private:
    std::unique_ptr<test::TestDb> m_db;
    QString m_ini;
};

// Each test builds a new database and points the config at a Config.ini in the scratch folder, so
// a separate IniFile can read back what the windows write. Operator "000" is set before any window
// exists, because restorePasswordChangeAsksTheOldOne shows that a window built under another code
// lacks btnRestorePass.
void TstDataBack::init()
{
    m_db = std::make_unique<test::TestDb>();
    m_ini = m_db->scratchDir() + QStringLiteral("/Config.ini");
    m_db->dm().setConfig(std::make_shared<data::IniFile>(m_ini));
    m_db->dm().login.sOperCode = QStringLiteral("000");
}

void TstDataBack::cleanup() { m_db.reset(); }

void TstDataBack::backupIntoANewFolder()
{
    const QString folder = m_db->scratchDir() + QStringLiteral("/bak/daily");
    // OK accepts creating the missing folder and Cancel declines compaction, which gives exactly
    // the three texts compared below.
    ScopedMessageResponder messages({AnswerOk, AnswerCancel});
    TFrmDataBack window;
    // The path is padded with spaces. Both the folder prompt and the created folder use the
    // trimmed path, so the window trims what was typed.
    child<QLineEdit>(&window, "edtBackPath")->setText(QStringLiteral("  ") + folder + QStringLiteral(" "));
    click(&window, "btnBackup");
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("当前目录") + folder + QStringLiteral(" 不存在，是否创建！"),
                                            QStringLiteral("是否需要压缩当前数据库！"), QStringLiteral("数据备份成功！")}));
    QVERIFY(QFileInfo::exists(maintenance::backupFilePath(folder)));

    // "确定" keeps the folder and the mode.
    messages.clear();
    // The radio button is checked through its "checked" property, so only the object name matters.
    // After OK, config/ibak in the ini reads 2 and SysInfo.F_BakPath holds the folder.
    child<QWidget>(&window, "rbBak2")->setProperty("checked", true);
    click(&window, "btnOK");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("当前软件设置更改成功！")});
    QCOMPARE(data::IniFile(m_ini).readInteger(QStringLiteral("config"), QStringLiteral("ibak"), -1), 2);
    QCOMPARE(m_db->dm().QueryText(QStringLiteral("select F_BakPath from SysInfo")), folder);
}

void TstDataBack::sameDayBackupAsksBeforeOverwriting()
{
    const QString folder = m_db->scratchDir();
    const QString file = maintenance::backupFilePath(folder);
    // The first backup finds no file for today and asks only about compaction; Cancel declines it.
    ScopedMessageResponder messages({AnswerCancel});
    TFrmDataBack window;
    child<QLineEdit>(&window, "edtBackPath")->setText(folder);
    click(&window, "btnBackup");
    const QByteArray first = bytes(file);
    QVERIFY(!first.isEmpty());

    // The new goods row makes the database differ from the first backup, so a rewritten file
    // cannot match the saved bytes.
    QVERIFY(m_db->dm().ExecSql(QStringLiteral("insert into t_goods (F_code, F_name) values (?, ?)"), {"NEW", "new"}));
    messages.clear();
    // Cancel on the overwrite question must leave the file as it was, and no other prompt follows.
    messages.setAnswers({AnswerCancel});
    click(&window, "btnBackup");
    const QString question = QStringLiteral("备份文件 \"") + file + QStringLiteral("\" 已经存在，\n真的要复盖当前备份吗？");
    QCOMPARE(messages.texts(), QStringList{question});
    QCOMPARE(bytes(file), first);

    messages.clear();
    // OK on the overwrite question, then Cancel on compaction: the backup runs and the file bytes
    // change.
    messages.setAnswers({AnswerOk, AnswerCancel});
    click(&window, "btnBackup");
    QCOMPARE(messages.texts().value(0), question);
    QCOMPARE(messages.texts().last(), QStringLiteral("数据备份成功！"));
    QVERIFY(bytes(file) != first);
}

// The compaction offered after a backup checks the stored stock; a
// difference is shown once, as a warning, and the backup still succeeds.
void TstDataBack::compactionAfterBackupReportsStockThatDiffers()
{
    data::DataModule &dm = m_db->dm();
    QVERIFY(dm.ExecSql(QStringLiteral("insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate) values (?, ?, ?, ?)"),
                       {QStringLiteral("PJD1"), 3, 1, QDate(2026, 3, 2)}));
    QVERIFY(dm.ExecSql(QStringLiteral("insert into depotD (F_Code, F_GoodCode, F_Amount, F_TotalPrice, F_flag) "
                                      "values (?, ?, ?, ?, ?)"),
                       {QStringLiteral("PJD1"), QStringLiteral("P1"), 4, 40, 0}));
    // An edit of the balance itself: no bill changed, so nothing upkeeps it.
    QVERIFY(dm.ExecSql(QStringLiteral("update stockBalance set F_Amount = ? where F_GoodCode = ?"),
                       {1, QStringLiteral("P1")}));
    // The single OK accepts compaction, which runs the stock check. The warning quotes both
    // figures from the fixture: a balance of 1 against the bill's 4.
    ScopedMessageResponder messages({AnswerOk});
    TFrmDataBack window;
    child<QLineEdit>(&window, "edtBackPath")->setText(m_db->scratchDir());
    click(&window, "btnBackup");
    QCOMPARE(messages.shown().size(), 3);
    QCOMPARE(messages.texts().first(), QStringLiteral("是否需要压缩当前数据库！"));
    QCOMPARE(messages.shown().at(1).kind, int(MsgWarning));
    QVERIFY2(messages.texts().at(1).contains(QStringLiteral("产成品 P1 结存：记录 1，单据 4")),
             qPrintable(messages.texts().at(1)));
    QCOMPARE(messages.texts().last(), QStringLiteral("数据备份成功！"));
}

void TstDataBack::restoreWithWrongThenRightPassword()
{
    // The restore password is written through the data module's config, which init pointed at the
    // scratch Config.ini.
    m_db->dm().config()->writeString(QStringLiteral("config"), QStringLiteral("restorepass"), QStringLiteral("7319"));
    const QString file = m_db->scratchDir() + QStringLiteral("/dp20261201.back");
    // OLD is in the backup and is then deleted. After that, OLD's count tells whether a restore
    // happened: 0 before, 1 after.
    QVERIFY(m_db->dm().ExecSql(QStringLiteral("insert into t_goods (F_code, F_name) values (?, ?)"), {"OLD", "old"}));
    QVERIFY(maintenance::backupDatabaseTo(m_db->connection(), file).ok);
    QVERIFY(m_db->dm().ExecSql(QStringLiteral("delete from t_goods")));

    QString password;
    int fileDialogs = 0;
    // The lambda captures password by reference, so the value set before each click is the one
    // typed. The file dialog picks the backup and is counted, which shows whether the password
    // check was passed.
    ScopedDialogRunner runner([&](QDialog *d) -> int {
        if (auto *ask = qobject_cast<QInputDialog *>(d)) {
            ask->setTextValue(password);
            return QDialog::Accepted;
        }
        if (auto *pick = qobject_cast<QFileDialog *>(d)) {
            ++fileDialogs;
            pick->selectFile(file);
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    });
    // In the first run only the wrong-password message appears. The answers are queued again
    // before the second run, where OK confirms the loss of later data and Cancel declines the
    // restart, so the window stays open for the checks.
    ScopedMessageResponder messages({AnswerOk, AnswerCancel});
    TFrmDataBack window;
    child<QLineEdit>(&window, "edtBackPath")->setText(m_db->scratchDir());

    password = QStringLiteral("482957"); // the delivered one no longer opens it
    click(&window, "btnRestore");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("对不起,恢复密码错误，你没有恢复数据的权限！")});
    // No file dialog and OLD still 0: the wrong password stops the restore before any file is
    // picked. The button stays enabled for another try.
    QCOMPARE(fileDialogs, 0);
    QCOMPARE(goods(m_db->connection(), QStringLiteral("OLD")), 0);
    QVERIFY(child<QPushButton>(&window, "btnRestore")->isEnabled());

    messages.clear();
    messages.setAnswers({AnswerOk, AnswerCancel});
    password = QStringLiteral("7319");
    click(&window, "btnRestore");
    QCOMPARE(fileDialogs, 1);
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("此操作将使上次备份以来的所有数据丢失，是否继续？"),
                                            QStringLiteral("数据恢复成功,重新启动当前程序吗？")}));
    // After the restore the connection is open again and holds the backed-up row. The window title
    // is back to its normal text.
    QVERIFY(m_db->connection().isOpen());
    QCOMPARE(goods(m_db->connection(), QStringLiteral("OLD")), 1);
    QVERIFY(child<QPushButton>(&window, "btnRestore")->isEnabled());
    QCOMPARE(window.windowTitle(), QStringLiteral("数据备份及恢复"));
}

void TstDataBack::restorePasswordChangeAsksTheOldOne()
{
    // Under operator 101 the window has no button for changing the restore password.
    m_db->dm().login.sOperCode = QStringLiteral("101");
    {
        TFrmDataBack window;
        QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("btnRestorePass")));
    }
    m_db->dm().login.sOperCode = QStringLiteral("000");

    QStringList typed; // old, new, confirmation
    QString restoreTyped;
    int fileDialogs = 0;
    // The password dialog is filled and its own btnOK is clicked. Returning d->result() hands back
    // whatever outcome the dialog set itself. File dialogs are only counted and rejected, so no
    // restore happens in this test.
    ScopedDialogRunner runner([&](QDialog *d) -> int {
        if (d->objectName() == QStringLiteral("dlgRestorePass")) {
            child<QLineEdit>(d, "edtOldPass")->setText(typed.value(0));
            child<QLineEdit>(d, "edtNewPass")->setText(typed.value(1));
            child<QLineEdit>(d, "edtAdjustPass")->setText(typed.value(2));
            click(d, "btnOK");
            return d->result();
        }
        if (auto *ask = qobject_cast<QInputDialog *>(d)) {
            ask->setTextValue(restoreTyped);
            return QDialog::Accepted;
        }
        if (qobject_cast<QFileDialog *>(d))
            ++fileDialogs;
        return QDialog::Rejected;
    });
    ScopedMessageResponder messages;
    TFrmDataBack window;
    // Reads the key fresh from the file each time. The default "none" means the key was never
    // written.
    const auto stored = [this] {
        return data::IniFile(m_ini).readString(QStringLiteral("config"), QStringLiteral("restorepass"), QStringLiteral("none"));
    };

    // A wrong old password is refused and nothing is written.
    typed = {QStringLiteral("111111"), QStringLiteral("5173"), QStringLiteral("5173")};
    click(&window, "btnRestorePass");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("旧口令输入错误，不能更改！")});
    QCOMPARE(stored(), QStringLiteral("none"));

    messages.clear();
    typed = {QStringLiteral("482957"), QStringLiteral("5173"), QStringLiteral("5173")};
    click(&window, "btnRestorePass");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("更改口令成功！")});
    // The stored value starts with "$argon2" and does not contain the typed password, so
    // Config.ini never holds it in plain text.
    QVERIFY(stored().startsWith(QStringLiteral("$argon2")));
    QVERIFY(!stored().contains(QStringLiteral("5173")));

    // The restore takes the new password, and only it.
    messages.clear();
    restoreTyped = QStringLiteral("482957");
    click(&window, "btnRestore");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("对不起,恢复密码错误，你没有恢复数据的权限！")});
    QCOMPARE(fileDialogs, 0);
    messages.clear();
    // The new password gets through with no message and reaches the file dialog once.
    restoreTyped = QStringLiteral("5173");
    click(&window, "btnRestore");
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(fileDialogs, 1);
}

void TstDataBack::settingWriteFailureIsShown()
{
    // Config.ini in a folder that is not there cannot be written.
    m_db->dm().setConfig(std::make_shared<data::IniFile>(m_db->scratchDir() + QStringLiteral("/gone/Config.ini")));
    ScopedMessageResponder messages;
    TFrmDataBack window;
    child<QLineEdit>(&window, "edtBackPath")->setText(m_db->scratchDir());
    child<QWidget>(&window, "rbBak1")->setProperty("checked", true);
    click(&window, "btnOK");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("配置文件写入失败，设置只在本次运行中有效！")});
    QCOMPARE(messages.shown().last().kind, int(MsgError));
    QVERIFY(window.result() != QDialog::Accepted);
}

void TstDataBack::importPreviewBulkChangeAndRowDelete()
{
    const QString sample = test::deliveredSample(QStringLiteral("sample1.xlsx"));
    QVERIFY(!sample.isEmpty());
    // Every TDLGeditCurList dialog gets "2.0mm" and is accepted; that value is what the bulk
    // change writes into the selected cells.
    ScopedDialogRunner runner([](QDialog *d) -> int {
        if (auto *edit = qobject_cast<TDLGeditCurList *>(d)) {
            edit->edtValue()->setText(QStringLiteral("2.0mm"));
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    });
    ScopedMessageResponder messages;
    // The test steps through the wizard: the file, then the target table ("原材料"), then a step
    // where the button reads "完成", then a 3-row preview at step 3.
    TfrmExcelImport wizard(nullptr, 106);
    child<QLineEdit>(&wizard, "edtFile")->setText(sample);
    click(&wizard, "btnNext");
    QCOMPARE(wizard.step(), 1);
    QCOMPARE(child<QComboBox>(&wizard, "cbbTable")->currentText(), QStringLiteral("原材料"));
    click(&wizard, "btnNext");
    QCOMPARE(child<QPushButton>(&wizard, "btnNext")->text(), QStringLiteral("完成"));
    click(&wizard, "btnNext");
    QCOMPARE(wizard.step(), 3);
    auto *grid = child<QTableWidget>(&wizard, "gridPreview");
    QCOMPARE(grid->rowCount(), 3);

    // Without a selection the bulk change explains how to select.
    grid->clearSelection();
    // With nothing selected, the call only shows one message explaining how to select.
    wizard.changeSelectedColumn();
    QCOMPARE(messages.texts().size(), 1);

    // The spec column is found by its header text. The loop keeps the last match.
    int spec = -1;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->horizontalHeaderItem(c)->text() == QStringLiteral("规格"))
            spec = c;
    QVERIFY(spec >= 0);
    QItemSelectionModel *sel = grid->selectionModel();
    // NoUpdate moves the current cell into the spec column without touching the selection. Rows 0
    // and 2 are then selected whole. Only the spec cells of those rows change; row 1 keeps "Φ25".
    sel->setCurrentIndex(grid->model()->index(0, spec), QItemSelectionModel::NoUpdate);
    sel->select(grid->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(grid->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    wizard.changeSelectedColumn();
    QCOMPARE(grid->item(0, spec)->text(), QStringLiteral("2.0mm"));
    QCOMPARE(grid->item(1, spec)->text(), QStringLiteral("Φ25"));
    QCOMPARE(grid->item(2, spec)->text(), QStringLiteral("2.0mm"));

    sel->clearSelection();
    sel->select(grid->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    messages.clear();
    // No answers are queued, yet after the confirmation the row is gone, as the count of 2 shows.
    wizard.deleteSelectedRows();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("真的要删除当前选中的多行数据吗？")});
    QCOMPARE(grid->rowCount(), 2);

    messages.clear();
    // The last step imports the rows still in the preview. YL0002 was deleted, so t_goods holds
    // only YL0001 and YL0003, both with the bulk-changed spec.
    click(&wizard, "btnNext");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("导入非常成功，请检查资料表核对！")});
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QSqlQuery q(m_db->connection());
    QVERIFY(q.exec(QStringLiteral("select F_code, F_spec from t_goods order by F_code")));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + u'=' + q.value(1).toString();
    QCOMPARE(rows, (QStringList{QStringLiteral("YL0001=2.0mm"), QStringLiteral("YL0003=2.0mm")}));
}

QTEST_MAIN(TstDataBack)
#include "tst_databack.moc"
