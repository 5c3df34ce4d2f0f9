// The library's text routines, called through dlopen/dlsym as a program would.
#include "../../library/include/Ostrakon.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>

#include <limits>

// Loads the library with dlopen and resolves its text routines into function pointers: password
// storage, the letter scrambler, money in words, the folder check and file search. Each routine is
// then checked against fixed expectations. initTestCase must succeed before any test, since every
// test calls through those pointers. Round-trip tests feed an encoder's output back to its
// decoder. The searchFile tests build real folder trees in a temporary directory and gather hits
// through the collect callback, with a QStringList passed as its context.
class TstOstrakonText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void exportsEveryName();
    void passwordRoundTrip_data();
    void passwordRoundTrip();
    void passwordFormsDiffer();
    void getPassReadsDigitPairs_data();
    void getPassReadsDigitPairs();
    void passwordNullTexts();
    void scramblerRoundTrip_data();
    void scramblerRoundTrip();
    void scramblerLetters();
    void moneyInWords_data();
    void moneyInWords();
    void isValidDir_data();
    void isValidDir();
    void searchFileWalksPlainFolders();
    void searchFileRefuses_data();
    void searchFileRefuses();

private:
    // Resolves one exported symbol as a pointer to function type F. A missing symbol makes qFatal
    // end the whole run rather than fail one test, because nothing after initTestCase can work
    // without it.
    template<typename F>
    F *resolve(const char *name)
    {
        auto *fn = reinterpret_cast<F *>(dlsym(m_library, name));
        if (!fn)
            qFatal("%s is not exported", name);
        return fn;
    }

    void *m_library = nullptr;
    decltype(&SavePass) m_savePass = nullptr;
    decltype(&GetPass) m_getPass = nullptr;
    decltype(&Encrypt) m_encrypt = nullptr;
    decltype(&Decrypt) m_decrypt = nullptr;
    decltype(&MoneyMinToBig) m_money = nullptr;
    decltype(&SearchFile) m_searchFile = nullptr;
    decltype(&IsValidDir) m_isValidDir = nullptr;
};

void TstOstrakonText::initTestCase()
{
    m_library = dlopen(OSTRAKON_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(m_library, dlerror());
    m_savePass = resolve<decltype(SavePass)>("SavePass");
    m_getPass = resolve<decltype(GetPass)>("GetPass");
    m_encrypt = resolve<decltype(Encrypt)>("Encrypt");
    m_decrypt = resolve<decltype(Decrypt)>("Decrypt");
    m_money = resolve<decltype(MoneyMinToBig)>("MoneyMinToBig");
    m_searchFile = resolve<decltype(SearchFile)>("SearchFile");
    m_isValidDir = resolve<decltype(IsValidDir)>("IsValidDir");
}

void TstOstrakonText::cleanupTestCase()
{
    if (m_library)
        dlclose(m_library);
}

void TstOstrakonText::exportsEveryName()
{
    // Checks the full exported set, including names this file never calls, so a missing export is
    // reported by name.
    for (const char *name : {"ShowMess", "DispFormPos", "SavePass", "GetPass", "CompactDatabase", "MoneyMinToBig",
                             "SearchFile", "IsValidDir", "Encrypt", "Decrypt", "GetExpressionValue"})
        QVERIFY2(dlsym(m_library, name), name);
}

void TstOstrakonText::passwordRoundTrip_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::newRow("ascii") << QByteArray("P@ss w0rd!~");
    QTest::newRow("chinese") << QByteArray("管理员密码");
    QTest::newRow("byte below 16") << QByteArray("a\tb\x01");
    QTest::newRow("empty") << QByteArray("");
}

void TstOstrakonText::passwordRoundTrip()
{
    QFETCH(QByteArray, password);
    const QByteArray stored = m_savePass(password.constData());

    // Each byte becomes two hex digits, each preceded by a filler, plus one closing filler. For 3
    // bytes that is 6 digits and 7 fillers, 13 characters, which is 4 * 3 + 1.
    QCOMPARE(stored.size(), 4 * password.size() + 1);
    static const QByteArray fillers =
        "`1234567890-=qwertyuiop[]\\asdfghjkl;'zxcvbnm,./~!@#$%^&*()_+QWERTYUIOP{}|ASDFGHJKL:\"ZXCVBNM<>";
    for (int i = 0; i < stored.size(); ++i) {
        // Fillers sit at even offsets and upper-case hex digits at odd ones.
        if (i % 2 == 0)
            QVERIFY2(fillers.contains(stored.at(i)), stored.constData());
        else
            QVERIFY2(QByteArray("0123456789ABCDEF").contains(stored.at(i)), stored.constData());
    }
    QCOMPARE(QByteArray(m_getPass(stored.constData())), password);
}

void TstOstrakonText::passwordFormsDiffer()
{
    // The fillers vary from call to call, so two stored forms of one password differ, yet both
    // decode back to it.
    const QByteArray first = m_savePass("operator000");
    const QByteArray second = m_savePass("operator000");
    QVERIFY(first != second);
    QCOMPARE(QByteArray(m_getPass(first.constData())), QByteArray("operator000"));
    QCOMPARE(QByteArray(m_getPass(second.constData())), QByteArray("operator000"));
}

void TstOstrakonText::getPassReadsDigitPairs_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("password");
    // Only odd offsets are read, low digit first: "1" then "4" give 1 + 4 * 16 = 65, the letter A.
    QTest::newRow("one pair") << QByteArray("#1#4#") << QByteArray("A");
    QTest::newRow("fillers ignored") << QByteArray("?1Z4q") << QByteArray("A");
    // 'z' counts 0 and '3' gives 3 * 16 = 48, the character '0'. Likewise a lower-case 'a' counts
    // 0, and 4 * 16 = 64 gives '@'.
    QTest::newRow("non-digit counts 0") << QByteArray("#z#3#") << QByteArray("0");
    QTest::newRow("lower case counts 0") << QByteArray("#a#4#") << QByteArray("@");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    // Less than a full pair of digits yields no byte, so these short stored forms decode to an
    // empty password.
    QTest::newRow("one character") << QByteArray("x") << QByteArray("");
    QTest::newRow("half a pair") << QByteArray("x4") << QByteArray("");
}

void TstOstrakonText::getPassReadsDigitPairs()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, password);
    QCOMPARE(QByteArray(m_getPass(stored.constData())), password);
}

void TstOstrakonText::passwordNullTexts()
{
    // Null input gives an empty text in both directions.
    QCOMPARE(QByteArray(m_savePass(nullptr)), QByteArray());
    QCOMPARE(QByteArray(m_getPass(nullptr)), QByteArray());
}

void TstOstrakonText::scramblerRoundTrip_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("key");
    QTest::newRow("ascii") << QByteArray("Velmora 1.85") << 1234;
    QTest::newRow("chinese") << QByteArray("原材料入库") << 0;
    QTest::newRow("high bytes") << QByteArray("\x7f\x80\xff") << 65535;
    // Keys are plain ints, so a negative key and large ones such as 40000 and 65535 must still
    // round-trip.
    QTest::newRow("negative key") << QByteArray("abc") << -5;
    QTest::newRow("long") << QByteArray(500, 'x') << 40000;
    QTest::newRow("empty") << QByteArray() << 77;
}

void TstOstrakonText::scramblerRoundTrip()
{
    QFETCH(QByteArray, text);
    QFETCH(int, key);
    const QByteArray letters = m_encrypt(text.constData(), key);
    // As in scramblerLetters, a pair reads as 26 * first + second. Any byte up to 255 therefore
    // needs a first letter of at most 'J', since 255 / 26 is 9.
    QCOMPARE(letters.size(), 2 * text.size());
    for (int i = 0; i < letters.size(); ++i)
        QVERIFY(letters.at(i) >= 'A' && letters.at(i) <= (i % 2 == 0 ? 'J' : 'Z'));
    QCOMPARE(QByteArray(m_decrypt(letters.constData(), key)), text);
}

void TstOstrakonText::scramblerLetters()
{
    // Key 0 leaves the first byte as it is: 65 = 2 * 26 + 13.
    QCOMPARE(QByteArray(m_encrypt("A", 0)), QByteArray("CN"));
    // Different keys give different letters for the same text.
    QVERIFY(QByteArray(m_encrypt("same text", 1)) != QByteArray(m_encrypt("same text", 2)));
    QCOMPARE(QByteArray(m_encrypt(nullptr, 1)), QByteArray());
    QCOMPARE(QByteArray(m_decrypt(nullptr, 1)), QByteArray());
    // A lone trailing letter is no byte.
    QCOMPARE(QByteArray(m_decrypt("CNC", 0)), QByteArray("A"));
}

void TstOstrakonText::moneyInWords_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    // Amounts are written in formal Chinese numerals with units down to the fen, and zero digits
    // in the middle are spelled out. A whole amount ends in 整, with no jiao or fen.
    QTest::newRow("1204.50") << 1204.50 << QStringLiteral("壹千贰佰零拾肆元伍角零分");
    QTest::newRow("100") << 100.0 << QStringLiteral("壹佰零拾零元整");
    QTest::newRow("0") << 0.0 << QStringLiteral("零元整");
    QTest::newRow("0.05") << 0.05 << QStringLiteral("零元零角伍分");
    // The sign is dropped: -35.2 is written as 35.2.
    QTest::newRow("-35.2") << -35.2 << QStringLiteral("叁拾伍元贰角零分");
    QTest::newRow("10.10") << 10.10 << QStringLiteral("壹拾零元壹角零分");
    QTest::newRow("12345678.00") << 12345678.00 << QStringLiteral("壹千贰佰叁拾肆万伍千陆佰柒拾捌元整");
    QTest::newRow("rounds to a fen") << 0.005 << QStringLiteral("零元零角壹分");
    // The double nearest 2.675 lies just below it, yet the expected 8 fen shows that rounding
    // follows the decimal form as written.
    QTest::newRow("rounds as written") << 2.675 << QStringLiteral("贰元陆角捌分");
    // -0.004 rounds to no fen, and with the sign dropped it is written as plain zero yuan.
    QTest::newRow("tiny negative") << -0.004 << QStringLiteral("零元整");
    QTest::newRow("largest unit") << 999999999999.99
                                  << QStringLiteral("玖千玖佰玖十玖亿玖千玖佰玖拾玖万玖千玖佰玖拾玖元玖角玖分");
    QTest::newRow("10^12") << 1e12 << QStringLiteral("壹万零千零佰零十零亿零千零佰零拾零万零千零佰零拾零元整");
    // Beyond the units the figures are written rather than nothing.
    QTest::newRow("10^16") << 1e16 << QStringLiteral("10000000000000000.00");
    // 12345678901234567 has no exact double. The nearest one is 12345678901234568, and that is
    // what gets printed.
    QTest::newRow("beyond, rounded as written") << 12345678901234567.0 << QStringLiteral("12345678901234568.00");
    QTest::newRow("10^20") << -1e20 << QStringLiteral("100000000000000000000.00");
    // Non-finite amounts come back as the text NaN or Infinity, again without a sign.
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("NaN");
    QTest::newRow("infinity") << -std::numeric_limits<double>::infinity() << QStringLiteral("Infinity");
}

void TstOstrakonText::moneyInWords()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(QString::fromUtf8(m_money(amount)), words);
}

void TstOstrakonText::isValidDir_data()
{
    QTest::addColumn<uint>("attr");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("valid");
    // Only a directory attribute with no other bit, and a name other than "." or "..", marks a
    // folder to walk. Each extra bit in the rows below rejects it.
    QTest::newRow("plain folder") << uint(OSTRAKON_FA_DIRECTORY) << QByteArray("sub") << 1;
    QTest::newRow("dot") << uint(OSTRAKON_FA_DIRECTORY) << QByteArray(".") << 0;
    QTest::newRow("dot dot") << uint(OSTRAKON_FA_DIRECTORY) << QByteArray("..") << 0;
    QTest::newRow("read-only") << uint(OSTRAKON_FA_DIRECTORY | OSTRAKON_FA_READONLY) << QByteArray("ro") << 0;
    QTest::newRow("hidden") << uint(OSTRAKON_FA_DIRECTORY | OSTRAKON_FA_HIDDEN) << QByteArray(".git") << 0;
    QTest::newRow("archive") << uint(OSTRAKON_FA_DIRECTORY | OSTRAKON_FA_ARCHIVE) << QByteArray("a") << 0;
    QTest::newRow("link") << uint(OSTRAKON_FA_DIRECTORY | OSTRAKON_FA_REPARSE_POINT) << QByteArray("l") << 0;
    QTest::newRow("file") << uint(OSTRAKON_FA_ARCHIVE) << QByteArray("f.txt") << 0;
}

void TstOstrakonText::isValidDir()
{
    QFETCH(uint, attr);
    QFETCH(QByteArray, name);
    QFETCH(int, valid);
    // Returns 1 for a folder the search may enter and 0 otherwise.
    QCOMPARE(m_isValidDir(OstrakonSearchRec{attr, name.constData()}), valid);
}

namespace {

// Callback for SearchFile: context is the QStringList the caller passed, and each hit's path
// arrives as UTF-8.
void collect(const char *path, void *context)
{
    static_cast<QStringList *>(context)->append(QString::fromUtf8(path));
}

void touch(const QString &path)
{
    // Creates every parent folder first, so nested paths such as sub/deeper/target.txt need no
    // separate mkdir.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

void TstOstrakonText::searchFileWalksPlainFolders()
{
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QString root = tree.path() + '/';
    // Hits should come only from root, sub and sub/deeper. .hidden is hidden, locked loses its
    // write permission, and named/target.txt is a folder rather than a file.
    for (const char *file : {"target.txt", "sub/target.txt", "sub/other.txt", "sub/deeper/target.txt",
                             ".hidden/target.txt", "locked/target.txt", "named/target.txt/inside.txt"})
        touch(root + file);
    // A symbolic link to sub; its target.txt must not be reported a second time through it.
    QVERIFY(QFile::link(root + "sub", root + "link"));
    QVERIFY(QFile::setPermissions(root + "locked", QFile::ReadOwner | QFile::ExeOwner));

    QStringList found;
    // The call returns 1 on a find, not the number of hits, even though three are collected.
    QCOMPARE(m_searchFile(root.toUtf8().constData(), "target.txt", collect, &found), 1);
    // Write permission is restored at once so that QTemporaryDir can delete the tree afterwards.
    QVERIFY(QFile::setPermissions(root + "locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // The folder's own hit comes before those of its subfolders.
    QCOMPARE(found.value(0), root + "target.txt");
    found.sort();
    QCOMPARE(found, QStringList({root + "sub/deeper/target.txt", root + "sub/target.txt", root + "target.txt"}));

    // Without a separator at the end, and without a list.
    QCOMPARE(m_searchFile(tree.path().toUtf8().constData(), "other.txt", nullptr, nullptr), 1);
    found.clear();
    // When nothing is found, the call returns 0 and never calls back.
    QCOMPARE(m_searchFile(root.toUtf8().constData(), "absent.txt", collect, &found), 0);
    QVERIFY(found.isEmpty());
}

void TstOstrakonText::searchFileRefuses_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("nullName");
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("blank") << QByteArray("   ") << false;
    QTest::newRow("null") << QByteArray() << true;
}

void TstOstrakonText::searchFileRefuses()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, nullName);
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    QStringList found;
    const QByteArray folder = (tree.path() + '/').toUtf8();
    // Empty, blank or null names are refused with 0, and so is a null folder. Neither case calls
    // back.
    QCOMPARE(m_searchFile(folder.constData(), nullName ? nullptr : name.constData(), collect, &found), 0);
    QCOMPARE(m_searchFile(nullptr, "x", collect, &found), 0);
    QVERIFY(found.isEmpty());
}

QTEST_GUILESS_MAIN(TstOstrakonText)
#include "tst_ostrakon_text.moc"
