// Where Alt+X reaches the bar only while an XWayland window has the
// keyboard: the user is told how to get it, once in the settings dialog;
// on GNOME asked once whether to add GNOME's own shortcut, which the
// settings dialog removes again.
#include "app/appcontroller.h"
#include "app/hotkeyadvice.h"
#include "ui/dialogs/settingsdialog.h"
#include "platform/fake/fakeplatform.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tavik;
using Shortcut = Platform::DesktopShortcut;

// QTest::addColumn<Shortcut> and QFETCH carry the state in a QVariant, so the type has to be known
// to the meta-type system. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(Platform::DesktopShortcut)

namespace {

const std::string kAdvice = "Alt+X выводит панель вперёд, только пока клавиатура у окна XWayland.";

// Members are destroyed in reverse order: advice goes first, then the app it was built on, then
// the platform and folder the app was given.
struct Fixture {
    QTemporaryDir dir;
    FakePlatform pf;
    QStringList messages;
    QStringList questions;
    bool answer = true;
    std::unique_ptr<AppController> app;
    std::unique_ptr<HotKeyAdvice> advice;

    void start()
    {
        pf.user = "tester";
        // The program path has a space in it on purpose of the checks below, which expect it whole
        // and unquoted in the recorded call.
        app = std::make_unique<AppController>(pf, AppPaths{dir.path(), QStringLiteral("/opt/tavik ledge/tavik-ledge")});
        app->setMessageFunction([this](QMessageBox::Icon, const QString&, const QString& text) { messages << text; });
        newAdvice();
        QVERIFY(app->start());
    }
    // What the next start of the bar makes.
    void newAdvice()
    {
        // Without the reset, make_unique would build the new object while the old one was still
        // alive, since assignment drops the old one last.
        advice.reset();
        advice = std::make_unique<HotKeyAdvice>(*app);
        // The reply comes at once, from inside the question, and answer is read only then, so a
        // test may set it any time before limit().
        advice->setQuestion([this](const QString& text, std::function<void(bool)> reply) {
            questions << text;
            reply(answer);
        });
    }
    // Plays the platform reporting the limit. It waits with the event loop running until limited()
    // is true, so callers can check results straight away.
    void limit()
    {
        QVERIFY(pf.hotKeyLimitHandler);
        pf.hotKeyLimitHandler(kAdvice);
        QTRY_VERIFY(advice->limited());
    }
    // Matches the whole recorded text, argument included. The fixture never clears the record, so
    // an earlier call still counts.
    bool called(const std::string& call) const
    {
        return std::find(pf.calls.begin(), pf.calls.end(), call) != pf.calls.end();
    }
};

}  // namespace

class HotKeyAdviceTest : public QObject {
    Q_OBJECT
private slots:
    void askedOnceAtStart_data();
    void askedOnceAtStart();
    void settingsDialogSaysHowAndRemoves();
    void gnomesShortcutInPlaceNeedsNoWord();
    void elsewhereTheWordWithoutAButton();
    void nothingWhereAltXWorks();
};

// Only Absent leads to a question, and only a yes to that adds the shortcut: Taken with answer
// true gives neither.
void HotKeyAdviceTest::askedOnceAtStart_data()
{
    QTest::addColumn<Shortcut>("state");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("added");
    QTest::newRow("GNOME, yes") << Shortcut::Absent << true << true << true;
    QTest::newRow("GNOME, no") << Shortcut::Absent << false << true << false;
    QTest::newRow("GNOME, added already") << Shortcut::Present << true << false << false;
    QTest::newRow("GNOME, the user's own has Alt+X") << Shortcut::Taken << true << false << false;
    QTest::newRow("another desktop") << Shortcut::Unsupported << true << false << false;
}

void HotKeyAdviceTest::askedOnceAtStart()
{
    QFETCH(Shortcut, state);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, added);
    Fixture f;
    f.pf.shortcut = state;
    f.answer = answer;
    f.start();
    f.limit();
    QCOMPARE(f.questions.size(), asked ? 1 : 0);
    QCOMPARE(f.called("addDesktopShortcut /opt/tavik ledge/tavik-ledge"), added);
    // The next start does not ask again, whatever the answer was.
    f.pf.shortcut = state;
    // The state is Absent again even in the yes row, so the shortcut's presence can't explain the
    // silence. The app and its folder stay the same; only the advice is new. The list still holds
    // the first question, so a repeat would make 2.
    f.newAdvice();
    f.limit();
    QCOMPARE(f.questions.size(), asked ? 1 : 0);
    QVERIFY(f.messages.isEmpty());
}

void HotKeyAdviceTest::settingsDialogSaysHowAndRemoves()
{
    Fixture f;
    f.pf.shortcut = Shortcut::Absent;
    f.answer = false;
    f.start();
    f.limit();
    // Shows that the no added nothing, so the same call found later must come from the button.
    QVERIFY(!f.called("addDesktopShortcut /opt/tavik ledge/tavik-ledge"));

    QPointer<SettingsDialog> dialog = openSettingsDialog(*f.app);
    f.advice->settingsOpened(dialog);
    QTRY_COMPARE(f.messages.size(), 1);
    QVERIFY(f.messages.first().startsWith(QString::fromStdString(kAdvice)));
    QVERIFY(f.messages.first().contains(QStringLiteral("«Добавить Alt+X в GNOME»")));
    auto* button = dialog->findChild<QPushButton*>(QStringLiteral("desktopShortcutButton"));
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QCOMPARE(button->text(), QStringLiteral("Добавить Alt+X в GNOME"));
    button->click();
    QVERIFY(f.called("addDesktopShortcut /opt/tavik ledge/tavik-ledge"));
    // The label follows the shortcut's state, so one button serves for both adding and removing.
    QCOMPARE(button->text(), QStringLiteral("Убрать Alt+X из GNOME"));
    button->click();
    QVERIFY(f.called("removeDesktopShortcut"));
    QCOMPARE(button->text(), QStringLiteral("Добавить Alt+X в GNOME"));
    // Brought forward again: the same button, no second word.
    f.advice->settingsOpened(dialog);
    // findChildren counts duplicates, which findChild would hide.
    QCOMPARE(dialog->findChildren<QPushButton*>(QStringLiteral("desktopShortcutButton")).size(), 1);
    // A QTRY check would pass at once on the first message; the wait gives a second one time to
    // arrive.
    QTest::qWait(20);
    QCOMPARE(f.messages.size(), 1);
    delete dialog.data();
}

void HotKeyAdviceTest::gnomesShortcutInPlaceNeedsNoWord()
{
    Fixture f;
    f.pf.shortcut = Shortcut::Present;
    f.start();
    f.limit();
    QPointer<SettingsDialog> dialog = openSettingsDialog(*f.app);
    f.advice->settingsOpened(dialog);
    QTest::qWait(20);
    QVERIFY(f.messages.isEmpty());
    auto* button = dialog->findChild<QPushButton*>(QStringLiteral("desktopShortcutButton"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Убрать Alt+X из GNOME"));
    delete dialog.data();
}

void HotKeyAdviceTest::elsewhereTheWordWithoutAButton()
{
    Fixture f;
    f.start();
    f.limit();
    QPointer<SettingsDialog> dialog = openSettingsDialog(*f.app);
    f.advice->settingsOpened(dialog);
    // Compares the whole list: the advice stands alone, with no added hint about a button.
    QTRY_COMPARE(f.messages, QStringList{QString::fromStdString(kAdvice)});
    QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("desktopShortcutButton")));
    delete dialog.data();
}

void HotKeyAdviceTest::nothingWhereAltXWorks()
{
    Fixture f;
    // Absent would bring the question if the limit were reported. limit() is not called here, so
    // the silence is due to that alone.
    f.pf.shortcut = Shortcut::Absent;
    f.start();
    QPointer<SettingsDialog> dialog = openSettingsDialog(*f.app);
    f.advice->settingsOpened(dialog);
    QTest::qWait(20);
    QVERIFY(f.messages.isEmpty());
    QVERIFY(f.questions.isEmpty());
    QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("desktopShortcutButton")));
    delete dialog.data();
}

// The settings dialog is a widget, so the test needs the full application object this macro makes.
QTEST_MAIN(HotKeyAdviceTest)
#include "hotkeyadvice_test.moc"
