// The About box window on the recording platform double.
#include "ui/dialogs/aboutbox.h"
#include "core/aboutlogic.h"
#include "platform/fake/fakeplatform.h"
#include "version.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using tavik::AboutBox;
using tavik::FakePlatform;

namespace {

// Records the order in which the watched widgets are shown.
class ShowRecorder : public QObject {
public:
    // Object names in the order of their show events; a widget shown twice is listed twice.
    QStringList shown;
    void watch(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            shown << o->objectName();
        // False lets the event go on to the widget, so recording does not change what is shown.
        return false;
    }
};

// The first visible message box among the application's top-level windows, or null. Hidden ones
// are passed over, so a dismissed message counts as gone even before it is deleted.
QMessageBox* openMessageBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

}  // namespace

// Drives a real About box through its child widgets, found by object name, and compares what it
// asks of the platform with the fake's log of calls. A slot ending in _data fills the table of
// rows for the test of the same name. Qt Test runs init() and cleanup() around every test and
// every row, so each starts with a new box and an empty log.
class AboutBoxTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadState();
    void topmostOnceShown();
    void shipAnimates();
    void uncoveringSequence();
    void links_data();
    void links();
    void photographClick();
    void systemInformation_data();
    void systemInformation();
    void closing_data();
    void closing();
    void destroyedMidSequence();

private:
    // Finds a descendant by type and object name. A missing one ends the whole run through
    // qFatal(), because QVERIFY cannot be used in a function that returns a value.
    template <typename T>
    T* child(const char* name)
    {
        T* w = box->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }
    // A failing QVERIFY returns from this helper alone: the failure is recorded, but the calling
    // test goes on.
    void showBox()
    {
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
    }

    FakePlatform fake;
    // Turns null by itself when the box is deleted. closing() waits for that, and cleanup() then
    // has nothing left to delete.
    QPointer<AboutBox> box;
};

void AboutBoxTest::init()
{
    fake = FakePlatform();
    box = new AboutBox(fake);
    // Makes close() delete the box instead of only hiding it, which closing() relies on.
    box->setAttribute(Qt::WA_DeleteOnClose);
}

void AboutBoxTest::cleanup()
{
    // Each delete takes one message out of the top-level windows, so the search finds the next one
    // and finally null, which ends the loop.
    while (QMessageBox* m = openMessageBox())
        delete m;
    delete box.data();
}

void AboutBoxTest::loadState()
{
    QCOMPARE(box->objectName(), QStringLiteral("aboutBox"));
    QVERIFY(!box->isModal());
    QVERIFY(box->windowFlags().testFlag(Qt::Tool));  // kept out of the task bar
    // The design size, grown where the texts need more room in the fonts
    // at hand.
    QVERIFY(box->width() >= 403 && box->height() >= 345);
    // Equal limits mean that the user cannot resize the window.
    QCOMPARE(box->minimumSize(), box->maximumSize());

    const QString title = QString::fromUtf8(tavik::kAppTitle);
    QCOMPARE(box->windowTitle(), title);
    QCOMPARE(child<QLabel>("titleLabel")->text(), title);
    QCOMPARE(child<QLabel>("versionLabel")->text(),
             QStringLiteral("Версия %1.%2.%3").arg(tavik::kVersionMajor).arg(tavik::kVersionMinor).arg(tavik::kVersionPatch));

    auto* ship = child<QTimer>("shipTimer");
    auto* home = child<QTimer>("homePageTimer");
    auto* email = child<QTimer>("emailTimer");
    // The box has not been shown yet: the ship and home page timers already run from construction,
    // while the e-mail timer has its interval but waits for its turn.
    QVERIFY(ship->isActive());
    QCOMPARE(ship->interval(), 150);
    QVERIFY(home->isActive());
    QCOMPARE(home->interval(), 10);
    QVERIFY(!email->isActive());
    QCOMPARE(email->interval(), 10);

    // Eight frames stacked on one place, all hidden, frame 7 on top.
    const QPoint place = child<QLabel>("shipFrame_0")->pos();
    int lastIndex = -1;
    for (int i = 0; i < 8; ++i) {
        auto* frame = child<QLabel>(qPrintable(QStringLiteral("shipFrame_%1").arg(i)));
        QCOMPARE(frame->pos(), place);
        // In a box not yet shown isVisible() is false for every child and would prove nothing;
        // isHidden() is true only for a child that is hidden itself.
        QVERIFY(frame->isHidden());
        const int index = static_cast<int>(box->children().indexOf(frame));
        // Qt keeps sibling widgets in stacking order in children(), so rising indices mean that
        // each frame lies over the one before it.
        QVERIFY(index > lastIndex);
        lastIndex = index;
    }
    QCOMPARE(place, QPoint(tavik::about::unitsToPixelsX(3872), tavik::about::unitsToPixelsY(165)));

    // The cover hides the home page line; the rest appears later.
    auto* cover = child<QLabel>("writingCover");
    const int coverZ = static_cast<int>(box->children().indexOf(cover));
    for (const char* name : {"homePageCaption", "homePageLink"}) {
        auto* label = child<QLabel>(name);
        // From the cover's left edge on (the caption starts two pixels
        // further left, at its design place) and within the window.
        QRect shown = label->geometry() & box->rect();
        // setLeft() moves the left edge alone and keeps the right one, so the strip left of the
        // cover drops out of the check and the rest must still be covered.
        shown.setLeft(std::max(shown.left(), cover->x()));
        QVERIFY2(cover->geometry().contains(shown), name);
        QVERIFY2(static_cast<int>(box->children().indexOf(label)) < coverZ, name);
    }
    for (const char* name : {"emailCaption", "emailLink", "upperLine", "lowerLine", "sysInfoButton", "aboutOkButton"})
        QVERIFY2(box->findChild<QWidget*>(QString::fromLatin1(name))->isHidden(), name);
    QCOMPARE(child<QPushButton>("sysInfoButton")->text(), QStringLiteral("&Сведения о системе..."));
    QCOMPARE(child<QPushButton>("aboutOkButton")->text(), QStringLiteral("&ОК"));
    QVERIFY(child<QPushButton>("aboutOkButton")->isDefault());
}

void AboutBoxTest::topmostOnceShown()
{
    QCOMPARE(fake.count("setTopmost"), 0);
    showBox();
    // The whole log is compared, so any other recorded call during the first show fails the test
    // as well.
    QCOMPARE(fake.calls, std::vector<std::string>{"setTopmost on"});
    QCOMPARE(fake.topmost[static_cast<tavik::NativeWindow>(box->winId())], true);
    // Bringing it forward again does not repeat it.
    box->hide();
    box->show();
    box->raise();
    QCOMPARE(fake.count("setTopmost"), 1);
}

void AboutBoxTest::shipAnimates()
{
    showBox();
    // The first tick shows frame 3, the next frame 4; one frame at a time.
    QTRY_VERIFY(child<QLabel>("shipFrame_3")->isVisible());
    QTRY_VERIFY(child<QLabel>("shipFrame_4")->isVisible());
    // No events are processed while counting, so a tick cannot change the frame between two of the
    // eight lookups.
    int visible = 0;
    for (int i = 0; i < 8; ++i)
        visible += box->findChild<QLabel*>(QStringLiteral("shipFrame_%1").arg(i))->isVisible() ? 1 : 0;
    QCOMPARE(visible, 1);
}

void AboutBoxTest::uncoveringSequence()
{
    // Watching begins before the box is shown, so no show event is missed. The filter ends with
    // this local object, before cleanup() deletes the box.
    ShowRecorder recorder;
    for (const char* name : {"upperLine", "emailCaption", "emailLink", "lowerLine", "sysInfoButton", "aboutOkButton"})
        recorder.watch(box->findChild<QWidget*>(QString::fromLatin1(name)));
    showBox();

    // The OK button is the last name expected, so the record is complete once it is visible. The
    // 30000 ms are only a ceiling; the wait ends as soon as the button shows.
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("aboutOkButton")->isVisible(), 30000);
    QCOMPARE(recorder.shown,
             (QStringList{"upperLine", "emailCaption", "emailLink", "lowerLine", "sysInfoButton", "aboutOkButton"}));
    QVERIFY(child<QPushButton>("sysInfoButton")->isVisible());
    QVERIFY(!child<QTimer>("homePageTimer")->isActive());
    QVERIFY(!child<QTimer>("emailTimer")->isActive());
    QVERIFY(child<QTimer>("shipTimer")->isActive());

    // The cover has left both lines of text uncovered and stays at the
    // right end of the e-mail line.
    auto* cover = child<QLabel>("writingCover");
    for (const char* name : {"homePageCaption", "homePageLink", "emailCaption", "emailLink"}) {
        auto* label = child<QLabel>(name);
        QVERIFY2(label->isVisible(), name);
        // The label is cut to the window first, since a part beyond its edge cannot be seen
        // anyway.
        QVERIFY2(!cover->geometry().intersects(label->geometry() & box->rect()), name);
    }
    auto* link = child<QLabel>("emailLink");
    QVERIFY(cover->x() >= link->geometry().right());
    // Overlapping the link in height puts the cover on the e-mail line, not merely somewhere to
    // the right.
    QVERIFY(cover->y() < link->geometry().bottom() && cover->geometry().bottom() > link->y());
}

void AboutBoxTest::links_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("call");
#ifdef Q_OS_WIN
    // The home page opens with the root of drive C: as its working folder.
    const QString homeFolder = QStringLiteral("c:\\");
#else
    const QString homeFolder;
#endif
    QTest::newRow("home page") << "homePageLink" << QStringLiteral("openTarget http://tavik.example.org/ in ") + homeFolder;
    // Nothing follows "in ": the e-mail link passes no working folder on any system, unlike the
    // home page on Windows.
    QTest::newRow("e-mail") << "emailLink" << "openTarget mailto:tavik@example.org?Subject=Тема in ";
}

void AboutBoxTest::links()
{
    QFETCH(QString, label);
    QFETCH(QString, call);
    // Looked up directly because child() takes a plain C string and the row holds a QString.
    auto* link = box->findChild<QLabel*>(label);
    QVERIFY(link);
    QCOMPARE(link->text().at(0), QLatin1Char(' '));
    QVERIFY(link->text().size() > 1);

    // The right button comes first and must leave the log empty, so the entry compared below can
    // only stem from the left click.
    QTest::mouseClick(link, Qt::RightButton);
    QCOMPARE(fake.count("openTarget"), 0);
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(fake.calls, std::vector<std::string>{call.toStdString()});
    // The box is never shown in this test, so the call that belongs to its first show must be
    // absent.
    QVERIFY(!fake.has("setTopmost"));
}

void AboutBoxTest::photographClick()
{
    showBox();
    // Drops the "setTopmost on" of the show, leaving only what the click causes.
    fake.calls.clear();
    // The click has to return while the message is still open, because the test itself presses Ok
    // further down; a message run by a blocking exec() would hold it here.
    QTest::mouseClick(child<QWidget>("photographClickArea"), Qt::LeftButton);
    QCOMPARE(fake.calls, std::vector<std::string>{"setTopmost off"});
    QCOMPARE(fake.topmost[static_cast<tavik::NativeWindow>(box->winId())], false);

    QTRY_VERIFY(openMessageBox());
    QMessageBox* m = openMessageBox();
    QCOMPARE(m->text(), QStringLiteral("Не стучи по мне...."));
    QCOMPARE(m->windowTitle(), QStringLiteral("Критическая ошибка"));
    QCOMPARE(m->icon(), QMessageBox::Critical);
    QCOMPARE(m->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(m->windowModality(), Qt::ApplicationModal);
    m->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(!openMessageBox());
    QVERIFY(box);  // only the message went away
}

void AboutBoxTest::systemInformation_data()
{
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("problem");  // what the platform says is missing
    QTest::newRow("tool started") << true << "";
    QTest::newRow("no tool") << false << "";
    QTest::newRow("no tool, the platform says why") << false << "Не установлена ни одна программа (hardinfo).";
}

void AboutBoxTest::systemInformation()
{
    QFETCH(bool, available);
    QFETCH(QString, problem);
    fake.systemInfoAvailable = available;
    fake.systemInfoProblem = problem.toStdString();
    showBox();
    fake.calls.clear();
    // click() needs an enabled button but not a visible one, so the test does not wait for the
    // uncovering sequence to show it.
    child<QPushButton>("sysInfoButton")->click();
    QCOMPARE(fake.calls, std::vector<std::string>{"startSystemInformation"});
    if (available) {
        QVERIFY(!openMessageBox());
        return;
    }
    QTRY_VERIFY(openMessageBox());
    QMessageBox* m = openMessageBox();
    // Without a reason the message is the first sentence alone; in the third row the platform's
    // reason follows on a second line.
    QCOMPARE(m->text(), QStringLiteral("Сведения о системе сейчас недоступны.") +
                            (problem.isEmpty() ? QString() : QLatin1Char('\n') + problem));
    QCOMPARE(m->windowTitle(), QString::fromUtf8(tavik::kAppTitle));
    QCOMPARE(m->icon(), QMessageBox::NoIcon);
    QCOMPARE(m->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
}

void AboutBoxTest::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << "OK";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("close box") << "close";
}

void AboutBoxTest::closing()
{
    QFETCH(QString, how);
    // The sequence is not awaited, so each way of closing must work while the box is still
    // uncovering its lines.
    showBox();
    if (how == QLatin1String("OK"))
        QTest::mouseClick(child<QPushButton>("aboutOkButton"), Qt::LeftButton);
    else if (how == QLatin1String("Escape"))
        QTest::keyClick(box, Qt::Key_Escape);
    else
        box->close();
    // Qt defers the deletion after a close to the event loop, so the pointer is polled rather than
    // tested at once.
    QTRY_VERIFY(box.isNull());
}

void AboutBoxTest::destroyedMidSequence()
{
    // Gone between the lower line and the two buttons: the pending steps
    // must go with it.
    showBox();
    QTRY_VERIFY_WITH_TIMEOUT(child<QFrame>("lowerLine")->isVisible(), 30000);
    // Confirms that the box is caught between the two steps; with the buttons already up, the
    // deletion would test nothing.
    QVERIFY(!child<QPushButton>("sysInfoButton")->isVisible());
    delete box.data();
    bool pastTheButtons = false;
    // Keeps the event loop running for 1200 ms after the deletion, so that a step left behind
    // would fire during the test.
    QTimer::singleShot(1200, [&] { pastTheButtons = true; });
    QTRY_VERIFY_WITH_TIMEOUT(pastTheButtons, 10000);

    // And a new one starts the sequence afresh.
    box = new AboutBox(fake);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QVERIFY(child<QTimer>("homePageTimer")->isActive());
    QVERIFY(child<QLabel>("emailCaption")->isHidden());
}

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
