// Message boxes, window placement and expressions of the library, loaded
// through dlopen/dlsym as a program would, on the caller's QApplication.
#include "../../library/include/Ostrakon.h"
#include "../../library/src/FormPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <dlfcn.h>


namespace {

// Loads the library on the test's own QApplication and drives its message boxes, window placement
// and expression evaluation through pointers resolved in initTestCase. ShowMess and the expression
// error report block in a modal loop. Each such test therefore first creates a BoxAnswerer, whose
// timer fires inside that loop, records the box and answers it with the row's Reply. placementRule
// checks the geometry of ostrakon::placeForm directly with numeric cases, and the DispFormPos
// tests confirm that rule on real widgets.
enum class Reply { Ok, Cancel, Close, Escape };

// Answers every message box that comes up, from inside its event loop, and
// notes what it showed.
class BoxAnswerer : public QObject
{
public:
    // Snapshot of one box as it was when answered. owner is the box's parent widget, used to check
    // which window owns it.
    struct Seen
    {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QWidget *owner;
    };

    // The timer starts at once and polls every 5 ms, so the answerer must exist before the call
    // that opens a box. Polling stops when the answerer goes out of scope.
    explicit BoxAnswerer(Reply reply = Reply::Ok)
        : m_reply(reply)
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::answer);
        m_timer.start();
    }

    QList<Seen> seen;

private:
    // Handles at most one visible message box per tick and then returns, so a second box would be
    // answered on a later tick.
    void answer()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(top);
            if (!box || !box->isVisible())
                continue;
            seen.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->parentWidget()});
            // Ok and Cancel press a button. Close and Escape dismiss the box without one, which
            // tests what the library reports for an unanswered box.
            switch (m_reply) {
            case Reply::Ok:
                box->button(QMessageBox::Ok)->click();
                break;
            case Reply::Cancel:
                box->button(QMessageBox::Cancel)->click();
                break;
            case Reply::Close:
                box->close();
                break;
            case Reply::Escape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            }
            return;
        }
    }

    Reply m_reply;
    QTimer m_timer;
};

} // namespace

// Registered so that these types can serve as QTest data columns and be read with QFETCH.
Q_DECLARE_METATYPE(Reply)
Q_DECLARE_METATYPE(QMessageBox::Icon)
Q_DECLARE_METATYPE(std::optional<QRect>)

class TstOstrakonUi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void showMess_data();
    void showMess();
    void showMessOwnedByActiveWindow();
    void showMessTitled_data();
    void showMessTitled();
    void placementRule_data();
    void placementRule();
    void dispFormPosCentresDialogOnMainWindow();
    void dispFormPosCentresOnParentWithoutMainWindow();
    void dispFormPosCentresTheSizeADialogOpensWith();
    void dispFormPosFixedSizeByScreenWidth_data();
    void dispFormPosFixedSizeByScreenWidth();
    void dispFormPosOtherKindLeavesWindow();
    void expressionValue_data();
    void expressionValue();
    void badExpression_data();
    void badExpression();

private:
    void *m_library = nullptr;
    decltype(&ShowMess) m_showMess = nullptr;
    decltype(&ShowMessTitled) m_showMessTitled = nullptr;
    decltype(&DispFormPos) m_dispFormPos = nullptr;
    decltype(&GetExpressionValue) m_expression = nullptr;
};

void TstOstrakonUi::initTestCase()
{
    m_library = dlopen(OSTRAKON_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(m_library, dlerror());
    m_showMess = reinterpret_cast<decltype(&ShowMess)>(dlsym(m_library, "ShowMess"));
    m_showMessTitled = reinterpret_cast<decltype(&ShowMessTitled)>(dlsym(m_library, "ShowMessTitled"));
    m_dispFormPos = reinterpret_cast<decltype(&DispFormPos)>(dlsym(m_library, "DispFormPos"));
    m_expression = reinterpret_cast<decltype(&GetExpressionValue)>(dlsym(m_library, "GetExpressionValue"));
    QVERIFY(m_showMess && m_showMessTitled && m_dispFormPos && m_expression);
}

void TstOstrakonUi::cleanupTestCase()
{
    if (m_library)
        dlclose(m_library);
}

void TstOstrakonUi::showMess_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<bool>("withCancel");
    QTest::addColumn<int>("answer");
    const auto ok = QMessageBox::Information;
    // Kinds 0 to 3 choose the title and icon. Any other kind, negative ones included, shows no
    // title, no icon and only an OK button.
    QTest::newRow("information") << 0 << Reply::Ok << "提示信息" << ok << false << 1;
    QTest::newRow("information closed") << 0 << Reply::Close << "提示信息" << ok << false << 1;
    QTest::newRow("question OK") << 1 << Reply::Ok << "询问信息" << QMessageBox::Question << true << 1;
    // Answers are 1 for OK and 2 for Cancel. Closing a question or pressing Escape on it counts as
    // Cancel, while closing a box that has only OK still yields 1.
    QTest::newRow("question Cancel") << 1 << Reply::Cancel << "询问信息" << QMessageBox::Question << true << 2;
    QTest::newRow("question closed") << 1 << Reply::Close << "询问信息" << QMessageBox::Question << true << 2;
    QTest::newRow("question Esc") << 1 << Reply::Escape << "询问信息" << QMessageBox::Question << true << 2;
    QTest::newRow("warning") << 2 << Reply::Ok << "警示信息" << QMessageBox::Warning << false << 1;
    QTest::newRow("error") << 3 << Reply::Ok << "错误信息" << QMessageBox::Critical << false << 1;
    QTest::newRow("other kind") << 7 << Reply::Ok << "" << QMessageBox::NoIcon << false << 1;
    QTest::newRow("negative kind") << -1 << Reply::Close << "" << QMessageBox::NoIcon << false << 1;
}

void TstOstrakonUi::showMess()
{
    QFETCH(int, kind);
    QFETCH(Reply, reply);
    QFETCH(QString, title);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(bool, withCancel);
    QFETCH(int, answer);

    BoxAnswerer answerer(reply);
    QCOMPARE(m_showMess("库存不足，是否继续？", kind), answer);

    QCOMPARE(answerer.seen.size(), 1);
    const auto &box = answerer.seen.first();
    QCOMPARE(box.title, title);
    QCOMPARE(box.text, QStringLiteral("库存不足，是否继续？"));
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.buttons, withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
}

void TstOstrakonUi::showMessOwnedByActiveWindow()
{
    QWidget window;
    window.show();
    window.activateWindow();
    // Waits until the window is really active, since the box is expected to take that window as
    // its owner.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    BoxAnswerer answerer;
    QCOMPARE(m_showMess("保存成功", 0), 1);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.first().owner, &window);
}

void TstOstrakonUi::showMessTitled_data()
{
    QTest::addColumn<QByteArray>("title"); // null: none given
    QTest::addColumn<QString>("shown");
    QTest::newRow("own title") << QByteArray("系统提示") << "系统提示";
    // An empty or null title falls back to the kind's own title.
    QTest::newRow("empty title") << QByteArray("") << "询问信息";
    QTest::newRow("no title") << QByteArray() << "询问信息";
}

void TstOstrakonUi::showMessTitled()
{
    QFETCH(QByteArray, title);
    QFETCH(QString, shown);
    BoxAnswerer answerer(Reply::Cancel);
    QCOMPARE(m_showMessTitled("真的要删除吗？", 1, title.isNull() ? nullptr : title.constData()), 2);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.first().title, shown);
    QCOMPARE(answerer.seen.first().icon, QMessageBox::Question);
}

void TstOstrakonUi::placementRule_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("frameExtra");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<std::optional<QRect>>("mainWindow");
    QTest::addColumn<QRect>("expected");

    const QSize noFrame(0, 0);
    const QRect narrow(0, 0, 800, 600);
    const QRect wide(0, 0, 1024, 768);
    const std::optional<QRect> main = QRect(100, 100, 1000, 700);
    const std::optional<QRect> none;
    // Kinds 0 and 2 resize to 798 x 572. On a 1024 x 768 screen that centres at ((1024 - 798) / 2,
    // (768 - 572) / 2) = (113, 98). Kind 2 ignores the main window.
    QTest::newRow("2 wide: screen centre") << 2 << noFrame << wide << main << QRect(113, 98, 798, 572);
    // A screen at most 800 wide puts the form at its top left. At 801 wide, (801 - 798) / 2 = 1
    // and (600 - 572) / 2 = 14 centre it.
    QTest::newRow("2 at 800: top left") << 2 << noFrame << narrow << main << QRect(0, 0, 798, 572);
    QTest::newRow("2 at 801: centre") << 2 << noFrame << QRect(0, 0, 801, 600) << none << QRect(1, 14, 798, 572);
    // Positions are relative to the screen's origin: 1280 + (1920 - 798) / 2 = 1841 and (1080 -
    // 572) / 2 = 254.
    QTest::newRow("2 second screen") << 2 << noFrame << QRect(1280, 0, 1920, 1080) << none
                                     << QRect(1841, 254, 798, 572);
    // The frame is added before centring: (1024 - 800) / 2 = 112 and (768 - 596) / 2 = 86.
    QTest::newRow("2 frame counted") << 2 << QSize(2, 24) << wide << none << QRect(112, 86, 798, 572);
    // Kind 0 centres on the main window when there is one: 100 + (1000 - 798) / 2 = 201 and 100 +
    // (700 - 572) / 2 = 164. Without a main window it falls back to the screen.
    QTest::newRow("0 wide: main centre") << 0 << noFrame << wide << main << QRect(201, 164, 798, 572);
    QTest::newRow("0 wide, no main") << 0 << noFrame << wide << none << QRect(113, 98, 798, 572);
    QTest::newRow("0 at 800: top left") << 0 << noFrame << narrow << main << QRect(0, 0, 798, 572);
    // Kind 1 keeps the 300 x 100 size and centres on the main window at 100 + (1000 - 300) / 2 =
    // 450 and 100 + (700 - 100) / 2 = 400. With no main window it uses the screen: (800 - 300) / 2
    // = 250 both ways.
    QTest::newRow("1 keeps size") << 1 << noFrame << narrow << main << QRect(450, 400, 300, 100);
    QTest::newRow("1 no main: screen") << 1 << noFrame << narrow << none << QRect(250, 250, 300, 100);
    // An expected QRect() means placeForm must return no value for this kind.
    QTest::newRow("other kind") << 3 << noFrame << wide << main << QRect();
}

void TstOstrakonUi::placementRule()
{
    QFETCH(int, kind);
    QFETCH(QSize, frameExtra);
    QFETCH(QRect, screen);
    QFETCH(std::optional<QRect>, mainWindow);
    QFETCH(QRect, expected);

    const auto placement = ostrakon::placeForm(kind, QSize(300, 100), frameExtra, screen, mainWindow);
    // The placement's presence must match whether a rectangle was expected, and only then are
    // position and size compared.
    QCOMPARE(placement.has_value(), !expected.isNull());
    if (placement)
        QCOMPARE(QRect(placement->topLeft, placement->size), expected);
}

void TstOstrakonUi::dispFormPosCentresDialogOnMainWindow()
{
    QMainWindow main;
    main.setGeometry(40, 30, 700, 500);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QDialog dialog(&main);
    dialog.resize(300, 200);

    m_dispFormPos(&dialog, 1);

    QCOMPARE(dialog.size(), QSize(300, 200));
    const QRect frame = main.frameGeometry();
    // The dialog keeps its size and is centred on the main window's frame, outer edge included,
    // with integer division.
    QCOMPARE(dialog.pos(), QPoint(frame.x() + (frame.width() - 300) / 2, frame.y() + (frame.height() - 200) / 2));
}

void TstOstrakonUi::dispFormPosCentresOnParentWithoutMainWindow()
{
    QWidget owner;
    owner.setGeometry(20, 20, 400, 300);
    QDialog dialog(&owner);
    dialog.resize(100, 50);

    // The parent is never shown, but its frame geometry still serves as the centre.
    m_dispFormPos(&dialog, 1);

    const QRect frame = owner.frameGeometry();
    QCOMPARE(dialog.pos(), QPoint(frame.x() + (frame.width() - 100) / 2, frame.y() + (frame.height() - 50) / 2));
}

void TstOstrakonUi::dispFormPosCentresTheSizeADialogOpensWith()
{
    QMainWindow main;
    main.setGeometry(40, 30, 700, 500);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Never sized by hand: it opens at its layout's size, and that is what is centred.
    QDialog dialog(&main);
    auto *layout = new QVBoxLayout(&dialog);
    auto *content = new QWidget;
    content->setFixedSize(220, 120);
    layout->addWidget(content);

    m_dispFormPos(&dialog, 1);

    // The dialog was never resized, so the size compared is its layout's size hint, read after the
    // call.
    const QSize opens = dialog.sizeHint();
    QCOMPARE(dialog.size(), opens);
    const QRect frame = main.frameGeometry();
    QCOMPARE(dialog.pos(), QPoint(frame.x() + (frame.width() - opens.width()) / 2,
                                  frame.y() + (frame.height() - opens.height()) / 2));
}

void TstOstrakonUi::dispFormPosFixedSizeByScreenWidth_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("0") << 0;
    QTest::newRow("2") << 2;
}

void TstOstrakonUi::dispFormPosFixedSizeByScreenWidth()
{
    QFETCH(int, kind);
    QMainWindow window;
    window.setGeometry(50, 60, 300, 300);

    m_dispFormPos(&window, kind);

    // Kinds 0 and 2 force 798 x 572, whatever size the window had before.
    QCOMPARE(window.size(), QSize(798, 572));
    const QRect screen = window.screen()->geometry();
    if (screen.width() > 800)
        QCOMPARE(window.geometry().center(), screen.center());
    else
        QCOMPARE(window.pos(), screen.topLeft());
    // The offscreen screen is 800 wide: the spelled-out edge case.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QCOMPARE(screen.width(), 800);
}

void TstOstrakonUi::dispFormPosOtherKindLeavesWindow()
{
    QWidget window;
    window.setGeometry(50, 60, 300, 200);
    // An unknown kind leaves the geometry untouched, and a null widget must simply return.
    m_dispFormPos(&window, 5);
    QCOMPARE(window.geometry(), QRect(50, 60, 300, 200));
    m_dispFormPos(nullptr, 2);
}

void TstOstrakonUi::expressionValue_data()
{
    QTest::addColumn<QByteArray>("expression");
    QTest::addColumn<double>("value");
    QTest::newRow("precedence") << QByteArray("1+2*3") << 7.0;
    QTest::newRow("division") << QByteArray("10/4") << 2.5;
    QTest::newRow("brackets, blanks") << QByteArray(" (2+3) * 1.5 ") << 7.5;
    QTest::newRow("negative") << QByteArray("-8.25") << -8.25;
    QTest::newRow("Math") << QByteArray("Math.round(2.6)") << 3.0;
    QTest::newRow("numeric text") << QByteArray("'12.5'") << 12.5;
}

void TstOstrakonUi::expressionValue()
{
    QFETCH(QByteArray, expression);
    QFETCH(double, value);
    BoxAnswerer answerer;
    QCOMPARE(m_expression(expression.constData()), value);
    // A successful evaluation shows no message box.
    QVERIFY(answerer.seen.isEmpty());
}

void TstOstrakonUi::badExpression_data()
{
    QTest::addColumn<QByteArray>("expression");
    QTest::addColumn<bool>("null");
    QTest::newRow("syntax") << QByteArray("1+") << false;
    QTest::newRow("unknown name") << QByteArray("price*2") << false;
    QTest::newRow("text") << QByteArray("'abc'") << false;
    QTest::newRow("nothing") << QByteArray("") << false;
    QTest::newRow("null") << QByteArray() << true;
    QTest::newRow("infinity") << QByteArray("1/0") << false;
    QTest::newRow("NaN") << QByteArray("0/0") << false;
    QTest::newRow("boolean") << QByteArray("1 < 2") << false;
    // An endless loop must still come back with 0, well within the ten seconds checked below.
    QTest::newRow("endless") << QByteArray("for (;;) {}") << false;
}

void TstOstrakonUi::badExpression()
{
    QFETCH(QByteArray, expression);
    QFETCH(bool, null);
    BoxAnswerer answerer;
    QElapsedTimer clock;
    clock.start();

    QCOMPARE(m_expression(null ? nullptr : expression.constData()), 0.0);

    QVERIFY(clock.elapsed() < 10000);
    // With a QApplication present, every failure, null included, shows exactly one error box with
    // this text and title.
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.first().text, QStringLiteral("错误的数据表达式！"));
    QCOMPARE(answerer.seen.first().title, QStringLiteral("错误信息"));
}

QTEST_MAIN(TstOstrakonUi)
#include "tst_ostrakon_ui.moc"
