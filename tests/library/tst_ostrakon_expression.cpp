// GetExpressionValue called as a foreign program would: loaded with dlopen,
// and no Qt application object anywhere in the process.
#include "../../library/include/Ostrakon.h"

#include <QCoreApplication>
#include <QtTest>

#include <dlfcn.h>

// Loads the library at run time and checks GetExpressionValue's numeric results in a process that
// never creates a Qt application object, since QTEST_APPLESS_MAIN leaves
// QCoreApplication::instance() null. initTestCase must run first, because it opens the library and
// resolves the one function pointer that both data-driven tests call. cleanupTestCase closes the
// library last. arithmetic compares each row's expression with its expected double, and refused
// expects 0 for every bad row.
class TstOstrakonExpression : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // If some object had already created an application, the library's behaviour without one
        // would go untested.
        QVERIFY(!QCoreApplication::instance());
        // RTLD_NOW makes unresolved dependencies fail here rather than at the first call.
        // RTLD_LOCAL keeps the library's symbols out of the global namespace, so they are
        // reachable only through dlsym.
        m_library = dlopen(OSTRAKON_PATH, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(m_library, dlerror());
        m_value = reinterpret_cast<decltype(&GetExpressionValue)>(dlsym(m_library, "GetExpressionValue"));
        QVERIFY(m_value);
    }
    void cleanupTestCase()
    {
        if (m_library)
            dlclose(m_library);
    }

    void arithmetic_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<double>("value");
        QTest::newRow("precedence") << QByteArray("1+2*3") << 7.0;
        QTest::newRow("left to right") << QByteArray("10-4-3") << 3.0;
        QTest::newRow("division") << QByteArray("10/4") << 2.5;
        // The remainder takes the dividend's sign: 7 % 3 is 1 and -7 % 3 is -1, so 1 - (-1) gives
        // 2.
        QTest::newRow("remainder") << QByteArray("7 % 3 - -7 % 3") << 2.0;
        QTest::newRow("brackets, blanks") << QByteArray(" (2+3) * 1.5 ") << 7.5;
        QTest::newRow("signs") << QByteArray("- -+8.25") << 8.25;
        QTest::newRow("exponent, point first") << QByteArray("1.5e3 + .5") << 1500.5;
        QTest::newRow("hex") << QByteArray("0x1F") << 31.0;
        QTest::newRow("Math") << QByteArray("Math.round(2.5) + Math.max(1, 4) + Math.pow(2, 3)") << 15.0;
        // Halves round towards positive infinity, so -2.5 gives -2 rather than -3.
        QTest::newRow("Math.round of a negative half") << QByteArray("Math.round(-2.5)") << -2.0;
        QTest::newRow("numeric text") << QByteArray("'12.5'") << 12.5;
        // '1' + 2 joins to the text "12", which is then read as the number 12.
        QTest::newRow("text joins as text") << QByteArray("'1' + 2") << 12.0;
        QTest::newRow("text times number") << QByteArray("' 3 ' * 2") << 6.0;
    }
    void arithmetic()
    {
        QFETCH(QByteArray, expression);
        QFETCH(double, value);
        QCOMPARE(m_value(expression.constData()), value);
    }

    // Nothing here is run: code, names, and results that are no finite
    // number all answer 0; deep nesting is refused rather than overflowing
    // the stack.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::newRow("syntax") << QByteArray("1+");
        QTest::newRow("unknown name") << QByteArray("price*2");
        QTest::newRow("code") << QByteArray("for (;;) {}");
        QTest::newRow("call") << QByteArray("alert(1)");
        QTest::newRow("text") << QByteArray("'abc'");
        QTest::newRow("infinity") << QByteArray("1/0");
        QTest::newRow("NaN") << QByteArray("0/0");
        QTest::newRow("comparison") << QByteArray("1 < 2");
        QTest::newRow("unknown Math") << QByteArray("Math.random()");
        QTest::newRow("deep brackets") << QByteArray(100000, '(') + '1' + QByteArray(100000, ')');
        QTest::newRow("deep signs") << QByteArray(100000, '-') + '1';
        QTest::newRow("empty") << QByteArray("");
    }
    void refused()
    {
        QFETCH(QByteArray, expression);
        QCOMPARE(m_value(expression.constData()), 0.0);
        // This runs once per row, so the null-pointer case is checked alongside every refused
        // expression.
        QCOMPARE(m_value(nullptr), 0.0);
    }

private:
    void *m_library = nullptr;
    decltype(&GetExpressionValue) m_value = nullptr;
};

QTEST_APPLESS_MAIN(TstOstrakonExpression)
#include "tst_ostrakon_expression.moc"
