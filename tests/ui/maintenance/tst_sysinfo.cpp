/*
 * Tests the company information window and the display-settings window against the SysInfo row and
 * the Config.ini that init prepares. init writes known values into every SysInfo column, so the
 * window tests can compare whole lists of fields, and a responder created for each test records
 * every message box. Most tests expect no message beyond the one they check. UrlCatcher is
 * registered as the desktop handler for http, https and mailto, so double-clicks can be checked
 * without opening anything.
 */
#include "TestDb.h"
#include "data/IniFile.h"
#include "data/Messages.h"
#include "maintenance/SystemInfo.h"
#include "maintenance/uFrmUserInfo.h"
#include "maintenance/ufrmSysInfoGL.h"
#include <QDesktopServices>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace velmora;
using namespace velmora::ui;

namespace {
// Looks up a descendant by object name. When nothing matches, qFatal ends the whole test run with
// the name in the output, so no test goes on with a null pointer.
template <typename T>
T *child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

void click(QWidget *parent, const char *name) { child<QPushButton>(parent, name)->click(); }
// Shorthand for the many line-edit lookups.
QLineEdit *box(QWidget *parent, const char *name) { return child<QLineEdit>(parent, name); }
} // namespace

// Stands in for the desktop's browser and mail program.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Each URL passed to open, in order.
    QList<QUrl> opened;
public slots:
    // QDesktopServices::setUrlHandler is given the name "open" as a string, so this slot must keep
    // that name.
    void open(const QUrl &url) { opened << url; }
};

class TstSysInfo : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void companyDialogShowsTheRow();
    void companySaveStoresTrimmedAndSetsCaption();
    void refillAndReload();
    void enterMovesToTheNextBox();
    void doubleClicksOpenBrowserAndMail_data();
    void doubleClicksOpenBrowserAndMail();
    void optionsShowTheSettings();
    void optionsWriteConfigAndFormats();
    void optionsCloseChangesNothing();
    void optionsUnwritableConfigIsReported();

private:
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<ScopedMessageResponder> m_messages;
    QString m_ini;
};

// The responder is created before any window, so every message the windows show is recorded. The
// update has no where clause, so every SysInfo row gets these values. F_Mem holds a line break to
// show that the memo keeps it.
void TstSysInfo::init()
{
    m_db = std::make_unique<test::TestDb>();
    m_ini = m_db->scratchDir() + "/Config.ini";
    m_db->dm().setConfig(std::make_shared<data::IniFile>(m_ini));
    m_messages = std::make_unique<ScopedMessageResponder>();
    m_db->dm().login.sOperCode = "000";
    QVERIFY(m_db->dm().ExecSql("update SysInfo set F_Code = ?, F_Name = ?, F_Manager = ?, F_Phone = ?, "
                               "F_HandPhone = ?, F_Homepage = ?, F_Email = ?, F_Enroler = ?, F_Mem = ?",
                               {"示范厂", "杭州市", "王五", "0571-1234", "139", "www.velmora.com", "a@velmora.com",
                                "李四", "第一行\n第二行"}));
}

void TstSysInfo::cleanup()
{
    // The responder is destroyed before the window's database.
    m_messages.reset();
    m_db.reset();
}

void TstSysInfo::companyDialogShowsTheRow()
{
    TFrmUserInfo w;
    QCOMPARE(w.windowTitle(), QString("公司信息"));
    auto *tabs = child<QTabWidget>(&w, "pcInfo");
    QCOMPARE(tabs->tabText(0), QString("主要资料"));
    QCOMPARE(tabs->tabText(1), QString("其他资料"));
    QStringList shown;
    for (const char *n : {"edtCode", "edtName", "edtManager", "edtPhone", "edtHandPhone", "edtHomepage", "edtEmail",
                          "edtEnroler"})
        shown << box(&w, n)->text();
    QCOMPARE(shown, (QStringList{"示范厂", "杭州市", "王五", "0571-1234", "139", "www.velmora.com", "a@velmora.com",
                                 "李四"}));
    QCOMPARE(child<QPlainTextEdit>(&w, "memMem")->toPlainText(), QString("第一行\n第二行"));
    QStringList buttons;
    for (const char *n : {"btnClear", "btnEdit", "btnSave", "btnClose"})
        buttons << child<QPushButton>(&w, n)->text();
    QCOMPARE(buttons, (QStringList{"重填", "修改", "保存", "关闭"}));
}

void TstSysInfo::companySaveStoresTrimmedAndSetsCaption()
{
    m_db->dm().login.sCurKHname = "示范厂(0571-1234)";
    TFrmUserInfo w;
    w.show();
    // Every field is padded, and the memo ends with a line break. The stored values come back
    // trimmed. The apostrophe in the email must reach the database unchanged. The address is not
    // edited, so it stays as it was.
    box(&w, "edtCode")->setText("  新名称 ");
    box(&w, "edtPhone")->setText(" 0571-9999 ");
    box(&w, "edtEmail")->setText("O'Neil@velmora.com");
    child<QPlainTextEdit>(&w, "memMem")->setPlainText(" 简介 \n");
    click(&w, "btnSave");
    QCOMPARE(m_messages->texts(), QStringList{"当前更改成功！"});
    QCOMPARE(m_messages->shown().first().kind, int(MsgInfo));
    // After a save the window stays open.
    QVERIFY(w.isVisible());
    const maintenance::CompanyInfo stored = maintenance::readCompanyInfo(m_db->dm());
    QCOMPARE(stored.company, QString("新名称"));
    QCOMPARE(stored.phone, QString("0571-9999"));
    QCOMPARE(stored.email, QString("O'Neil@velmora.com"));
    QCOMPARE(stored.profile, QString("简介"));
    QCOMPARE(stored.address, QString("杭州市"));
    // The telephone is added again at the next login.
    QCOMPARE(m_db->dm().login.sCurKHname, QString("新名称"));

    // An empty name is stored as such.
    box(&w, "edtCode")->clear();
    // Saving an empty name stores an empty string and empties the caption as well.
    click(&w, "btnSave");
    QCOMPARE(m_db->dm().QueryText("select F_Code from SysInfo"), QString());
    QCOMPARE(m_db->dm().login.sCurKHname, QString());
}

void TstSysInfo::refillAndReload()
{
    TFrmUserInfo w;
    // btnClear empties only the widgets; the row keeps its values until btnEdit loads them again.
    click(&w, "btnClear");
    for (const char *n : {"edtCode", "edtName", "edtManager", "edtPhone", "edtHandPhone", "edtHomepage", "edtEmail",
                          "edtEnroler"})
        QVERIFY2(box(&w, n)->text().isEmpty(), n);
    QVERIFY(child<QPlainTextEdit>(&w, "memMem")->toPlainText().isEmpty());
    QCOMPARE(m_db->dm().QueryText("select F_Code from SysInfo"), QString("示范厂"));
    click(&w, "btnEdit");
    QCOMPARE(box(&w, "edtCode")->text(), QString("示范厂"));
    QCOMPARE(child<QPlainTextEdit>(&w, "memMem")->toPlainText(), QString("第一行\n第二行"));
    QVERIFY(m_messages->texts().isEmpty());
}

void TstSysInfo::enterMovesToTheNextBox()
{
    TFrmUserInfo w;
    // The window is shown and exposed first, because focus and key events need a visible window.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    box(&w, "edtCode")->setFocus();
    QTest::keyClick(box(&w, "edtCode"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), box(&w, "edtName"));
    box(&w, "edtEmail")->setFocus();
    // Return in the email box goes to the second tab, where edtEnroler takes focus.
    QTest::keyClick(box(&w, "edtEmail"), Qt::Key_Return);
    QCOMPARE(child<QTabWidget>(&w, "pcInfo")->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), box(&w, "edtEnroler"));
    auto *memo = child<QPlainTextEdit>(&w, "memMem");
    memo->setFocus();
    memo->clear();
    // In the memo, Return starts a new line instead of moving focus.
    QTest::keyClicks(memo, "a");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "b");
    QCOMPARE(memo->toPlainText(), QString("a\nb"));
}

void TstSysInfo::doubleClicksOpenBrowserAndMail_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened");
    QTest::newRow("home page without scheme") << "edtHomepage" << " www.velmora.com " << "http://www.velmora.com";
    QTest::newRow("home page with http") << "edtHomepage" << "http://velmora.com/x" << "http://velmora.com/x";
    QTest::newRow("blank home page") << "edtHomepage" << "  " << "";
    QTest::newRow("mail") << "edtEmail" << " a.b@velmora.com " << "mailto:a.b@velmora.com?subject";
    QTest::newRow("mail, two letters after the dot") << "edtEmail" << "a@velmora.cn" << "";
    QTest::newRow("mail with ..") << "edtEmail" << "a..b@velmora.com" << "";
    QTest::newRow("other box") << "edtPhone" << "www.velmora.com" << "";
}

void TstSysInfo::doubleClicksOpenBrowserAndMail()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    UrlCatcher catcher;
    for (const char *scheme : {"http", "https", "mailto"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    TFrmUserInfo w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QLineEdit *edit = box(&w, field.toLatin1().constData());
    edit->setText(typed);
    QTest::mouseDClick(edit, Qt::LeftButton);
    // The handlers are removed before any QCOMPARE. A failing comparison returns at once, and this
    // order keeps catcher from staying registered after it is destroyed.
    for (const char *scheme : {"http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(scheme);
    QCOMPARE(catcher.opened.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty())
        QCOMPARE(catcher.opened.first().toString(), opened);
    QVERIFY(m_messages->texts().isEmpty());
}

void TstSysInfo::optionsShowTheSettings()
{
    // The first four values must appear in edtAmount, edtPrice, edtTotal and sePrintNum, in that
    // order.
    m_db->dm().settings = {3, 4, 1, 12, 0};
    TfrmSysInfoGl w;
    QCOMPARE(w.windowTitle(), QString("软件当前设置"));
    QCOMPARE(child<QSpinBox>(&w, "edtAmount")->value(), 3);
    QCOMPARE(child<QSpinBox>(&w, "edtPrice")->value(), 4);
    QCOMPARE(child<QSpinBox>(&w, "edtTotal")->value(), 1);
    auto *rows = child<QSpinBox>(&w, "sePrintNum");
    QCOMPARE(rows->value(), 12);
    // Print rows can be set from 5 to 20, and price decimals from 0 to 10.
    QCOMPARE(rows->minimum(), 5);
    QCOMPARE(rows->maximum(), 20);
    QCOMPARE(child<QSpinBox>(&w, "edtPrice")->maximum(), 10);
    QCOMPARE(child<QSpinBox>(&w, "edtPrice")->minimum(), 0);
}

void TstSysInfo::optionsWriteConfigAndFormats()
{
    // The settings are read and the formats built first, so openedBefore holds the format from the
    // starting settings, "￥,0.00".
    m_db->dm().ReadDisplaySettings();
    m_db->dm().BuildNumberFormats();
    const QString openedBefore = m_db->dm().formats.sPriceFormat;
    TfrmSysInfoGl w;
    w.show();
    child<QSpinBox>(&w, "edtAmount")->setValue(3);
    child<QSpinBox>(&w, "edtPrice")->setValue(4);
    child<QSpinBox>(&w, "edtTotal")->setValue(0);
    child<QSpinBox>(&w, "sePrintNum")->setValue(8);
    // OK rebuilds the formats in the data module: price 4 gives "￥,0.00##", amount 3 gives "0.###"
    // and total 0 gives "￥,0.". It also writes the three values under "sys" and the print rows
    // under "config".
    click(&w, "btnOK");
    QCOMPARE(m_messages->texts(), QStringList{"当前软件设置更改成功！"});
    QCOMPARE(m_messages->shown().first().kind, int(MsgInfo));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(openedBefore, QString("￥,0.00"));
    // Windows opened from now on read these.
    QCOMPARE(m_db->dm().formats.sPriceFormat, QString("￥,0.00##"));
    QCOMPARE(m_db->dm().formats.sAmountFormat, QString("0.###"));
    QCOMPARE(m_db->dm().formats.sTotalFormat, QString("￥,0."));
    QCOMPARE(m_db->dm().settings.iPrintNum, 8);
    data::IniFile ini(m_ini);
    QCOMPARE(ini.readInteger("sys", "iAmount", -1), 3);
    QCOMPARE(ini.readInteger("sys", "iPrice", -1), 4);
    QCOMPARE(ini.readInteger("sys", "iTotal", -1), 0);
    QCOMPARE(ini.readInteger("config", "iPrintNum", -1), 8);
}

void TstSysInfo::optionsCloseChangesNothing()
{
    TfrmSysInfoGl w;
    child<QSpinBox>(&w, "edtPrice")->setValue(6);
    // Close rejects the dialog. The price setting keeps its starting value of 2, and Config.ini is
    // never created.
    click(&w, "btnClose");
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(m_db->dm().settings.iPrice, 2);
    QVERIFY(!QFile::exists(m_ini));
    QVERIFY(m_messages->texts().isEmpty());
}

void TstSysInfo::optionsUnwritableConfigIsReported()
{
    // The folder does not exist, so the write fails. The error is shown, but the new price format
    // still takes effect for this run.
    m_db->dm().setConfig(std::make_shared<data::IniFile>(m_db->scratchDir() + "/missing/folder/Config.ini"));
    TfrmSysInfoGl w;
    w.show();
    child<QSpinBox>(&w, "edtPrice")->setValue(4);
    click(&w, "btnOK");
    QCOMPARE(m_messages->texts(), QStringList{"配置文件写入失败，设置只在本次运行中有效！"});
    QCOMPARE(m_messages->shown().first().kind, int(MsgError));
    QCOMPARE(m_db->dm().formats.sPriceFormat, QString("￥,0.00##"));
}

QTEST_MAIN(TstSysInfo)
#include "tst_sysinfo.moc"
