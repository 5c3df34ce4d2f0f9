/*
 * Tests the system-information helpers: the e-mail and home-page rules, saving company data to the
 * single SysInfo row, display options written to Config.ini and turned into number formats, the
 * restore password and the backup settings. Each test builds its own TestDb, and tests that touch
 * Config.ini first point the data module at a fresh IniFile in the scratch folder, so writes from
 * one test do not reach another. Results are read back both through the data module and straight
 * from SysInfo or a second IniFile, showing what a later start would see.
 */
#include "TestDb.h"
#include "data/IniFile.h"
#include "data/Messages.h"
#include "maintenance/AutoBackup.h"
#include "maintenance/RestorePassword.h"
#include "maintenance/SystemInfo.h"
#include <QtTest>

using namespace velmora;
using namespace velmora::maintenance;

class TstSystemInfo : public QObject
{
    Q_OBJECT
private slots:
    void emailRule_data();
    void emailRule();
    void homePage_data();
    void homePage();
    void companySaveTrimsAndSetsCaption();
    void emptyCompanyNameIsStored();
    void companySaveWithoutRowKeepsIt();
    void quoteInFieldIsJustText();
    void optionsWriteConfigAndFormats();
    void optionsStayInRange();
    void restorePasswordAsStored_data();
    void restorePasswordAsStored();
    void restorePasswordChange();
    void backupSettingFailuresSaySo();
};

void TstSystemInfo::emailRule_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "sales@velmora.com" << true;
    QTest::newRow("dot, three letters") << "a@abc.com" << true;
    // The rows record the rule as it stands, including cases a looser check would decide the other
    // way, such as abcd.cn rejected and a dot right after the at sign accepted.
    QTest::newRow("dot, two letters only") << "a@abcd.cn" << false;
    QTest::newRow("second dot after two letters") << "a_b-c.d@mail.co.uk" << true;
    QTest::newRow("double dot in name") << "a..b@mail.com" << false;
    QTest::newRow("double dot in domain") << "ab@mail..com" << false;
    QTest::newRow("no at sign") << "velmora.com" << false;
    QTest::newRow("nothing before at") << "@mail.com" << false;
    QTest::newRow("domain without dot") << "a@mailcom" << false;
    QTest::newRow("dot right after at passes the rule") << "a@.com" << true;
    QTest::newRow("domain under four characters") << "a@b.c" << false;
    QTest::newRow("blank inside") << "a b@mail.com" << false;
    QTest::newRow("plus sign") << "a+b@mail.com" << false;
    QTest::newRow("non-ASCII letter") << "张@mail.com" << false;
    QTest::newRow("empty") << "" << false;
}

void TstSystemInfo::emailRule()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    // mailUrl must be invalid exactly when isValidEmail rejects the address, so callers can test
    // the URL alone.
    QCOMPARE(isValidEmail(address), valid);
    QCOMPARE(mailUrl(address).isValid(), valid);
    // Valid addresses are trimmed and become mailto:<address>?subject.
    if (valid)
        QCOMPARE(mailUrl(" " + address + " ").toString(), "mailto:" + address + "?subject");
}

void TstSystemInfo::homePage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened");
    QTest::newRow("no scheme") << " www.velmora.com " << "http://www.velmora.com";
    QTest::newRow("with http") << "http://www.velmora.com/a" << "http://www.velmora.com/a";
    QTest::newRow("backslashes") << "http:\\\\www.velmora.com" << "http://www.velmora.com";
    QTest::newRow("https kept") << "https://velmora.com" << "https://velmora.com";
    // Blank input gives an invalid URL with an empty string, which homePage checks through opened
    // being empty.
    QTest::newRow("blank") << "   " << "";
}

void TstSystemInfo::homePage()
{
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    const QUrl url = homePageUrl(typed);
    QCOMPARE(url.isValid(), !opened.isEmpty());
    QCOMPARE(url.toString(), opened);
}

void TstSystemInfo::companySaveTrimsAndSetsCaption()
{
    test::TestDb db;
    CompanyInfo info;
    info.company = " 示范厂 ";
    info.address = " 杭州 ";
    info.manager = "王五";
    info.phone = " 0571-1234 ";
    info.mobile = "139";
    info.homePage = "www.velmora.com";
    info.email = "a@velmora.com";
    info.representative = "李四";
    info.profile = " 第一行\n第二行 ";
    // Every field comes back trimmed at both ends, while the line break inside the profile is
    // kept.
    QVERIFY(saveCompanyInfo(db.dm(), info));
    const CompanyInfo back = readCompanyInfo(db.dm());
    QCOMPARE(back.company, QString("示范厂"));
    QCOMPARE(back.address, QString("杭州"));
    QCOMPARE(back.manager, QString("王五"));
    QCOMPARE(back.phone, QString("0571-1234"));
    QCOMPARE(back.mobile, QString("139"));
    QCOMPARE(back.homePage, QString("www.velmora.com"));
    QCOMPARE(back.email, QString("a@velmora.com"));
    QCOMPARE(back.representative, QString("李四"));
    QCOMPARE(back.profile, QString("第一行\n第二行"));
    // The name alone; the telephone comes back at the next login.
    QCOMPARE(db.dm().login.sCurKHname, QString("示范厂"));
    // Saving updates the one SysInfo row instead of adding another.
    QCOMPARE(db.dm().QueryInteger("select count(*) from SysInfo"), 1);
}

void TstSystemInfo::emptyCompanyNameIsStored()
{
    test::TestDb db;
    // A stale login name shows that saving a blank name clears it rather than leaving it.
    db.dm().login.sCurKHname = "旧名称";
    CompanyInfo info = readCompanyInfo(db.dm());
    QVERIFY(!info.company.isEmpty());
    // Blank after trimming, the name is still saved, as an empty F_Code.
    info.company = "  ";
    QVERIFY(saveCompanyInfo(db.dm(), info));
    QCOMPARE(db.dm().QueryText("select F_Code from SysInfo"), QString());
    QCOMPARE(db.dm().login.sCurKHname, QString());
}

void TstSystemInfo::companySaveWithoutRowKeepsIt()
{
    test::TestDb db;
    // With the row deleted, reading gives an empty company and saving must create the row again.
    QVERIFY(db.dm().ExecSql("delete from SysInfo"));
    QCOMPARE(readCompanyInfo(db.dm()).company, QString());
    CompanyInfo info;
    info.company = "新厂";
    QVERIFY(saveCompanyInfo(db.dm(), info));
    QCOMPARE(db.dm().QueryInteger("select count(*) from SysInfo"), 1);
    QCOMPARE(readCompanyInfo(db.dm()).company, QString("新厂"));
}

void TstSystemInfo::quoteInFieldIsJustText()
{
    test::TestDb db;
    CompanyInfo info = readCompanyInfo(db.dm());
    // The values are stored as data: spliced into the SQL, the profile would close the string and
    // set F_BakPath, so F_BakPath must stay empty.
    info.company = "O'Neil's 工厂";
    info.profile = "x', F_BakPath = 'y";
    QVERIFY(saveCompanyInfo(db.dm(), info));
    QCOMPARE(readCompanyInfo(db.dm()).company, QString("O'Neil's 工厂"));
    QCOMPARE(readCompanyInfo(db.dm()).profile, QString("x', F_BakPath = 'y"));
    QCOMPARE(db.dm().QueryText("select F_BakPath from SysInfo"), QString());
}

void TstSystemInfo::optionsWriteConfigAndFormats()
{
    test::TestDb db;
    const QString path = db.scratchDir() + "/Config.ini";
    db.dm().setConfig(std::make_shared<data::IniFile>(path));
    // An entry written before applyOptions must survive it, so options update their keys rather
    // than rewrite the file.
    db.dm().config()->writeString("config", "ds", "keep-me");
    // Arguments are amount, price and total decimals and the print count, as the ini reads below
    // show.
    QVERIFY(applyOptions(db.dm(), 3, 4, 1, 12));
    const data::NumberFormats &f = db.dm().formats;
    // Amount 3 gives three optional places; price 4 gives two fixed and two optional places; total
    // 1 gives one fixed place; price and total carry the currency sign and grouping.
    QCOMPARE(f.sAmountFormat, QString("0.###"));
    QCOMPARE(f.sPriceFormat, QString("￥,0.00##"));
    QCOMPARE(f.sTotalFormat, QString("￥,0.0"));
    data::IniFile reread(path);
    // Section and key names are read back in other letter cases than written, so lookups ignore
    // case.
    QCOMPARE(reread.readInteger("SYS", "iamount", -1), 3);
    QCOMPARE(reread.readInteger("sys", "iPrice", -1), 4);
    QCOMPARE(reread.readInteger("sys", "iTotal", -1), 1);
    QCOMPARE(reread.readInteger("Config", "iprintNum", -1), 12);
    QCOMPARE(reread.readString("config", "ds"), QString("keep-me"));
    // What the main window reads at its next start.
    db.dm().settings = {};
    // Settings were cleared and the file is reopened, so the values read can only come from disk.
    db.dm().setConfig(std::make_shared<data::IniFile>(path));
    db.dm().ReadDisplaySettings();
    QCOMPARE(db.dm().settings.iPrice, 4);
    QCOMPARE(db.dm().settings.iPrintNum, 12);
}

void TstSystemInfo::optionsStayInRange()
{
    test::TestDb db;
    db.dm().setConfig(std::make_shared<data::IniFile>(db.scratchDir() + "/Config.ini"));
    // Decimals are clamped to 0..10 and the print count to at most 20: -1 becomes 0, 11 becomes
    // 10, 0 stays 0 and 40 becomes 20.
    QVERIFY(applyOptions(db.dm(), -1, 11, 0, 40));
    const data::DisplaySettings &s = db.dm().settings;
    QCOMPARE((QList<int>{s.iAmount, s.iPrice, s.iTotal, s.iPrintNum}), (QList<int>{0, 10, 0, 20}));
    // With zero total decimals the format ends at the point.
    QCOMPARE(db.dm().formats.sTotalFormat, QString("￥,0."));
}

void TstSystemInfo::restorePasswordAsStored_data()
{
    QTest::addColumn<QVariant>("stored"); // null: no entry in Config.ini
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("delivered, no entry") << QVariant() << "482957" << true;
    QTest::newRow("delivered, wrong") << QVariant() << "482958" << false;
    QTest::newRow("delivered, empty") << QVariant() << "" << false;
    // A plain value in the file is compared as typed, and the value accepted with no entry is then
    // refused.
    QTest::newRow("plain by hand") << QVariant("7319") << "7319" << true;
    QTest::newRow("plain by hand, delivered typed") << QVariant("7319") << "482957" << false;
    // The stored text typed back literally must fail, so a stored argon2 string is never compared
    // as a plain password.
    QTest::newRow("the hash itself typed") << QVariant("$argon2id$v=19$m=65536,t=2,p=1$x$y") << "$argon2id$v=19$m=65536,t=2,p=1$x$y"
                                           << false;
}

void TstSystemInfo::restorePasswordAsStored()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    test::TestDb db;
    db.dm().setConfig(std::make_shared<data::IniFile>(db.scratchDir() + "/Config.ini"));
    // Only rows with a stored value write restorepass; otherwise the key stays absent.
    if (!stored.isNull())
        db.dm().config()->writeString("config", "restorepass", stored.toString());
    QCOMPARE(restorePasswordAccepted(db.dm(), typed), accepted);
}

void TstSystemInfo::restorePasswordChange()
{
    using access::PasswordChange;
    test::TestDb db;
    const QString path = db.scratchDir() + "/Config.ini";
    db.dm().setConfig(std::make_shared<data::IniFile>(path));
    data::DataModule &dm = db.dm();
    dm.login.sOperCode = "101";
    // Only operator code 000 may change it; 101 is refused even with an accepted old password.
    QCOMPARE(changeRestorePassword(dm, "482957", "5173", "5173"), PasswordChange::NoOperator);
    dm.login.sOperCode = "000";
    QCOMPARE(changeRestorePassword(dm, "111111", "5173", "5173"), PasswordChange::OldPasswordWrong);
    QCOMPARE(changeRestorePassword(dm, "482957", "5173", "5174"), PasswordChange::ConfirmationDiffers);
    // A new password of blanks counts as empty, so it is trimmed before the check.
    QCOMPARE(changeRestorePassword(dm, "482957", "  ", ""), PasswordChange::NewPasswordEmpty);
    // None of the refused attempts writes the key, so the default comes back.
    QCOMPARE(data::IniFile(path).readString("config", "restorepass", "none"), QString("none"));

    QCOMPARE(changeRestorePassword(dm, "482957", "5173", "5173"), PasswordChange::Changed);
    const QString stored = data::IniFile(path).readString("config", "restorepass");
    // The file holds an argon2 string, not the new password, and after the change only the new
    // password is accepted.
    QVERIFY(stored.startsWith("$argon2"));
    QVERIFY(!stored.contains("5173"));
    QVERIFY(restorePasswordAccepted(dm, "5173"));
    QVERIFY(!restorePasswordAccepted(dm, "482957"));

    // Config.ini that cannot be written: the password in force stays.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkpath(path)); // a folder where the file was
    dm.setConfig(std::make_shared<data::IniFile>(path));
    // Writing fails with a folder at the path; reading there finds no entry, so the value accepted
    // with no entry works again and 6284 does not.
    QCOMPARE(changeRestorePassword(dm, "482957", "6284", "6284"), PasswordChange::Failed);
    QVERIFY(restorePasswordAccepted(dm, "482957"));
    QVERIFY(!restorePasswordAccepted(dm, "6284"));
}

void TstSystemInfo::backupSettingFailuresSaySo()
{
    test::TestDb db;
    data::DataModule &dm = db.dm();
    dm.setConfig(std::make_shared<data::IniFile>(db.scratchDir() + "/Config.ini"));
    // Success sets the backup mode in settings and the folder in SysInfo.
    const BackupResult saved = saveBackupSettings(dm, db.scratchDir(), 2);
    QVERIFY(saved.ok);
    QCOMPARE(dm.settings.ibak, 2);
    QCOMPARE(dm.QueryText("select F_BakPath from SysInfo"), db.scratchDir());

    // Config.ini not writable: the folder is kept, the mode only for this run, and it says so.
    dm.setConfig(std::make_shared<data::IniFile>(db.scratchDir() + "/missing/Config.ini"));
    // ok is false even though both the SysInfo folder and the in-memory mode take the new values,
    // and kind marks the result as an error.
    const BackupResult unwritten = saveBackupSettings(dm, "/srv/bak", 3);
    QVERIFY(!unwritten.ok);
    QCOMPARE(unwritten.message, QString("配置文件写入失败，设置只在本次运行中有效！"));
    QCOMPARE(unwritten.kind, int(MsgError));
    QCOMPARE(dm.settings.ibak, 3);
    QCOMPARE(dm.QueryText("select F_BakPath from SysInfo"), QString("/srv/bak"));

    // No SysInfo row to hold the folder: nothing changes.
    QVERIFY(dm.ExecSql("delete from SysInfo"));
    // Without the row the save fails before anything changes, so ibak keeps the 3 from the
    // previous call.
    const BackupResult lost = saveBackupSettings(dm, "/srv/other", 1);
    QVERIFY(!lost.ok);
    QCOMPARE(lost.message, QString("保存失败，请检测数据库连接！"));
    QCOMPARE(dm.settings.ibak, 3);
}

QTEST_GUILESS_MAIN(TstSystemInfo)
#include "tst_systeminfo.moc"
