/*
 * Tests the date picker made by makeDatePicker: typed text becomes exactly that date or is refused
 * with a warning, Esc drops pending typing before the window's own Esc shortcut can fire, and the
 * calendar uses the Chinese locale and Qt's translations. Every case runs after initTestCase has
 * applied setProgramLanguage to the application, and each builds its own window, usually through
 * focusedPicker. Messages are caught by a ScopedMessageResponder and read back as texts, so a
 * refusal is checked without a box waiting for a click. calendarPicture runs only when
 * VELMORA_SCREENSHOTS names a folder.
 */
#include "app/Startup.h"
#include "data/DatePicker.h"
#include "data/Messages.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace velmora;
using namespace velmora::ui;

namespace {
// Start date of every picker from focusedPicker; a refused input must leave the picker on this
// date.
const QDate kShown(2026, 6, 15);
// The %1 takes the exact typed text, so the expected warning for a row is kRefusal.arg(typed).
const QString kRefusal = QStringLiteral("\"%1\" 不是有效的日期，请按 yyyy-MM-dd 输入！");

// A picker on kShown in a shown, active window, with the focus.
QDateEdit *focusedPicker(QWidget &window)
{
    QDateEdit *picker = makeDatePicker(&window, QStringLiteral("dtpDate"));
    picker->setDate(kShown);
    window.show();
    window.activateWindow();
    // Key clicks only reach a focused widget in an active window; a failed wait only warns, and
    // typedDateIsTakenExactly's final hasFocus check then fails.
    if (!QTest::qWaitForWindowActive(&window))
        qWarning("window not active");
    picker->setFocus();
    return picker;
}
} // namespace

class TstDatePicker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void typedDateIsTakenExactly_data();
    void typedDateIsTakenExactly();
    void escapeDropsTheTyping();
    void calendarSpeaksChinese();
    void calendarPicture();
};

void TstDatePicker::initTestCase() { QVERIFY(setProgramLanguage(*qApp)); }

void TstDatePicker::typedDateIsTakenExactly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("section");
    QTest::addColumn<bool>("enter"); // Enter ends the typing
    QTest::addColumn<QDate>("shown"); // null: refused
    // Every whole-date row below is added once with the year and once with the day selected,
    // showing that the selected section does not change the result.
    const QList<std::pair<const char *, int>> sections{{"year", QDateTimeEdit::YearSection},
                                                      {"day", QDateTimeEdit::DaySection}};
    for (const auto &[name, section] : sections) {
        QTest::addRow("2026-12-08, %s selected", name) << "2026-12-08" << section << false << QDate(2026, 12, 8);
        QTest::addRow("20261208, %s selected", name) << "20261208" << section << false << QDate(2026, 12, 8);
        QTest::addRow("2026-11-05, %s selected", name) << "2026-11-05" << section << false << QDate(2026, 11, 5);
        // February 2026 has no 30th, so the null date marks a row that must be refused.
        QTest::addRow("2026-02-30, %s selected", name) << "2026-02-30" << section << false << QDate();
        QTest::addRow("20260230, %s selected", name) << "20260230" << section << false << QDate();
        QTest::addRow("2026-13-01, %s selected", name) << "2026-13-01" << section << false << QDate();
        // Unpadded parts are accepted once Enter ends the typing: 2026-1-5 becomes 2026-01-05.
        QTest::addRow("2026-1-5 and Enter, %s selected", name) << "2026-1-5" << section << true << QDate(2026, 1, 5);
        // With no day part, Enter cannot complete a date, so it is refused.
        QTest::addRow("2026-12 and Enter, %s selected", name) << "2026-12" << section << true << QDate();
    }
    // A lone number replaces only the selected part: 8 in the day of 2026-06-15 gives 2026-06-08.
    QTest::newRow("8 in the day") << "8" << int(QDateTimeEdit::DaySection) << true << QDate(2026, 6, 8);
    QTest::newRow("31 in the day of June") << "31" << int(QDateTimeEdit::DaySection) << true << QDate();
    QTest::newRow("2027 in the year") << "2027" << int(QDateTimeEdit::YearSection) << true << QDate(2027, 6, 15);
    // Letters are ignored rather than refused: no message and the date stays kShown, so this row
    // takes the valid-date branch.
    QTest::newRow("letters are no typing") << "ab" << int(QDateTimeEdit::DaySection) << true << kShown;
}

// A whole date typed is that date, whichever part was selected; what names
// no real day is refused with a message and the date stays as it was.
void TstDatePicker::typedDateIsTakenExactly()
{
    QFETCH(QString, typed);
    QFETCH(int, section);
    QFETCH(bool, enter);
    QFETCH(QDate, shown);
    ScopedMessageResponder messages;
    QWidget window;
    QDateEdit *picker = focusedPicker(window);
    // Selecting a section after focus is what makes the typing start in that section.
    picker->setSelectedSection(QDateTimeEdit::Section(section));
    QTest::keyClicks(picker, typed);
    if (enter)
        QTest::keyClick(picker, Qt::Key_Return);
    if (shown.isValid()) {
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
        QCOMPARE(picker->date(), shown);
    } else {
        // Exactly one message, the refusal naming the typed text, and it is a warning.
        QCOMPARE(messages.texts(), QStringList{kRefusal.arg(typed)});
        QCOMPARE(messages.shown().first().kind, int(MsgWarning));
        QCOMPARE(picker->date(), kShown);
    }
    // In both branches the text is rewritten from the date, so no partial typing stays visible.
    QCOMPARE(picker->text(), picker->date().toString("yyyy-MM-dd"));
    QVERIFY(picker->hasFocus());
}

void TstDatePicker::escapeDropsTheTyping()
{
    ScopedMessageResponder messages;
    QWidget window;
    // Esc of the window (a bill window's cancel) must not see the picker's own Esc.
    int windowEscapes = 0;
    // Shortcut in the window's context also fires for Esc pressed inside the picker unless the
    // picker consumes that key.
    auto *esc = new QAction(&window);
    esc->setShortcut(Qt::Key_Escape);
    esc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QAction::triggered, &window, [&] { ++windowEscapes; });
    window.addAction(esc);
    QDateEdit *picker = focusedPicker(window);
    QTest::keyClicks(picker, "2026-1");
    // Typing is still pending: the text is raw and not yet a date.
    QCOMPARE(picker->text(), QStringLiteral("2026-1"));
    // First Esc discards the pending typing, restoring kShown and its formatted text, and must not
    // reach the window's action.
    QTest::keyClick(picker, Qt::Key_Escape);
    QCOMPARE(windowEscapes, 0);
    QCOMPARE(picker->date(), kShown);
    QCOMPARE(picker->text(), QStringLiteral("2026-06-15"));
    // With nothing pending, the second Esc passes through to the window's shortcut.
    QTest::keyClick(picker, Qt::Key_Escape);
    QCOMPARE(windowEscapes, 1);
    QVERIFY(messages.texts().isEmpty());
}

void TstDatePicker::calendarSpeaksChinese()
{
    QWidget window;
    // No window is shown; locale checks need no display.
    QDateEdit *picker = makeDatePicker(&window, QStringLiteral("dtpDate"));
    QCOMPARE(picker->locale().language(), QLocale::Chinese);
    QCalendarWidget *calendar = picker->calendarWidget();
    QVERIFY(calendar);
    QCOMPARE(calendar->locale().language(), QLocale::Chinese);
    QCOMPARE(calendar->locale().monthName(12), QStringLiteral("十二月"));
    // Qt's own texts (the buttons of its dialogs) come from its translations.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}

// The open calendar, for a person to look at (run on a real display).
void TstDatePicker::calendarPicture()
{
    const QString folder = qEnvironmentVariable("VELMORA_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("set VELMORA_SCREENSHOTS to a folder to picture the calendar");
    QWidget window;
    window.setWindowTitle(QStringLiteral("原材料入库管理"));
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("日    期：")));
    QDateEdit *picker = makeDatePicker(&window, QStringLiteral("dtpDate"));
    picker->setDate(QDate(2026, 12, 8));
    layout->addWidget(picker);
    window.resize(420, 60);
    window.move(40, 40);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    picker->setFocus();
    // Clicks 6 px inside the right edge at mid-height, which opens the calendar as the next wait
    // checks.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
    QTRY_VERIFY(picker->calendarWidget()->isVisible());
    // Half a second lets the popup finish painting before the grab.
    QTest::qWait(500);
    // Window id 0 grabs the whole screen, so the popup is included with the window.
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    QVERIFY(screen.save(QDir(folder).filePath(QStringLiteral("calendar.png"))));
}

QTEST_MAIN(TstDatePicker)
#include "tst_datepicker.moc"
