// The commands of the bar's menu and of the settings dialog's group
// buttons on the platform double: what is offered only where it can act,
// and giving back a clear or a group deletion from the menu or with Ctrl+Z.
#include "app/appcontroller.h"
#include "core/datafiles.h"
#include "platform/fake/fakeplatform.h"
#include "support/bar.h"
#include "support/files.h"
#include "ui/bar/barwindow.h"
#include "ui/bar/launchbutton.h"
#include "ui/bar/tabstrip.h"
#include "ui/dialogs/settingsdialog.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavik;
using namespace tavik::testbar;
using namespace tavik::testfiles;

namespace {

// A bar on the platform double with data files of its own. writeFiles() and set() prepare what the
// bar reads, so they come before start(); open() needs the running app that start() gives.
struct Fixture : BarFixture {
    // Texts of the message boxes the app would have shown; the tests expect it to stay empty when
    // a command goes through.
    QStringList messages;
    // Turns null when the dialog is destroyed on closing, so the destructor can delete it in
    // either case. That destructor runs before BarFixture's, and so the dialog goes before the app
    // it belongs to.
    QPointer<SettingsDialog> dialog;

    ~Fixture() { delete dialog.data(); }

    void set(const char* key, const QString& value) { pf.settings[std::string("tester/") + key] = value.toStdString(); }

    // Groups named as given, button b of group g opening "g-b.txt" for the
    // listed buttons.
    void writeFiles(const QStringList& groups, const QList<int>& assignedSlots)
    {
        // The list is flat, thirty slots to a group: button b of group g is entry g * 30 + b. Slot
        // 37 is button 7 of group 1 and opens "1-7.txt".
        QStringList entries = DataFiles::freshSlotList();
        for (int k : assignedSlots)
            entries[k] = makeFile(QStringLiteral("%1-%2.txt").arg(k / 30).arg(k % 30));
        QVERIFY(DataFiles::rewriteDataFile(entries, path("Log.DTQ")));
        // Log2.DTQ starts with the same entries as Log.DTQ; the group names go to Log3.DTQ, and
        // the setting below holds the index of the last group, one less than their count.
        QVERIFY(DataFiles::rewriteDataFile(entries, path("Log2.DTQ")));
        QVERIFY(DataFiles::rewriteDataFile(groups, path("Log3.DTQ")));
        set("\u2116TabStrip", QString::number(groups.size() - 1));
    }

    void start()
    {
        QVERIFY(BarFixture::start([this](QMessageBox::Icon, const QString&, const QString& t) { messages << t; }));
    }
    SettingsDialog* open()
    {
        dialog = openSettingsDialog(*app);
        return dialog;
    }

    // The bytes of all three data files at this moment. Comparing two such snapshots shows whether
    // giving back restored everything, not just what the bar displays.
    std::array<QByteArray, 3> files() const
    {
        return {readAll(path("Log.DTQ")), readAll(path("Log2.DTQ")), readAll(path("Log3.DTQ"))};
    }

    QAction* action(const char* name) const
    {
        return bar()->contextMenu()->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Give-back items in menu order with the keyboard mark taken out. The text after the tab is
    // the shortcut, which shows which item Ctrl+Z would take.
    QStringList giveBackTexts() const
    {
        QStringList texts;
        for (QAction* a : bar()->contextMenu()->actions())
            if (a->objectName().startsWith(QLatin1String("giveBack")))
                texts << withoutMark(a->text());
        return texts;
    }
};

template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

// Commands are called on the bar or the dialog directly, or through the menu's actions. Each test
// makes its own Fixture, with its own files and app.
class BarCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void buttonCommandsOnlyForAnAssignedButton_data();
    void buttonCommandsOnlyForAnAssignedButton();
    void clearGivenBackFromTheMenu();
    void controlZGivesBackTheMoreRecent();
    void deletionGivenBackWhileTheDialogIsOpen();
    void deletionGivenBackAfterTheRebuild();
    void groupButtonsOnlyWhereTheyAct();
    void renameStartsWithTheName();
};

void BarCommandsTest::buttonCommandsOnlyForAnAssignedButton_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("currentGroup");
    QTest::addColumn<bool>("removeTarget");
    QTest::addColumn<bool>("offered");
    QTest::newRow("an empty button") << 5 << 0 << false << false;
    QTest::newRow("an assigned button") << 2 << 0 << false << true;
    // The entry still counts as assigned when its file is missing, so the button can be cleared or
    // given another icon.
    QTest::newRow("an assigned button whose file is away") << 2 << 0 << true << true;
    QTest::newRow("a button of a group that does not exist") << 2 << 4 << false << false;
}

void BarCommandsTest::buttonCommandsOnlyForAnAssignedButton()
{
    QFETCH(int, button);
    QFETCH(int, currentGroup);
    QFETCH(bool, removeTarget);
    QFETCH(bool, offered);
    Fixture f;
    // Slot 122 is button 2 of group 4, filled although only group 0 exists. An assigned slot is
    // thus not enough; its group has to exist too.
    f.writeFiles({QStringLiteral("Один")}, {2, 4 * 30 + 2});
    if (removeTarget)
        QVERIFY(QFile::remove(f.path("0-2.txt")));
    f.start();
    // The commands act on selectedButton within currentGroup, so the test sets both directly and
    // needs no mouse.
    f.app->state().currentGroup = currentGroup;
    f.app->selectedButton = button;
    QCOMPARE(f.action("changeIconAction")->isEnabled(), offered);
    QCOMPARE(f.action("clearButtonAction")->isEnabled(), offered);
    for (const char* always : {"settingsAction", "changeSkinAction", "helpAction", "aboutAction"})
        QVERIFY(f.action(always)->isEnabled());
}

void BarCommandsTest::clearGivenBackFromTheMenu()
{
    Fixture f;
    // Slots 4, 34 and 37. Button 4 is filled in both groups, so mixing up the groups would show in
    // the files.
    f.writeFiles({QStringLiteral("Один"), QStringLiteral("Два")}, {4, 30 + 4, 30 + 7});
    f.start();
    QVERIFY(f.giveBackTexts().isEmpty());
    const auto before = f.files();
    f.app->state().currentGroup = 1;
    f.app->selectedButton = 7;
    f.bar()->clearButton();
    // Makes sure the clear reached the disk; otherwise the comparison after giving back would
    // prove nothing.
    QVERIFY(f.files() != before);
    QCOMPARE(f.giveBackTexts(), QStringList{QStringLiteral("Вернуть кнопку «1-7.txt»\tCtrl+Z")});
    // Given back from group 0: its group becomes current again.
    f.app->state().currentGroup = 0;
    f.action("giveBackButtonAction")->trigger();
    // Waits for the item to go, since the action's work may end after trigger() has returned.
    QTRY_VERIFY(f.giveBackTexts().isEmpty());
    QCOMPARE(f.files(), before);
    QCOMPARE(f.app->state().currentGroup, 1);
    QCOMPARE(f.bar()->button(7)->name(), QStringLiteral("1-7.txt"));
    QVERIFY(!showsEmptyFace(f.bar(), 7));
    QVERIFY(f.messages.isEmpty());

    // A button given something else since cannot have its old file back.
    f.bar()->clearButton();
    // The new file takes slot 37, the place the cleared entry would return to, so the offer is
    // withdrawn rather than overwriting it.
    QVERIFY(f.bar()->dropFiles(7, {f.makeFile(QStringLiteral("новый.txt"))}));
    QVERIFY(f.giveBackTexts().isEmpty());
}

void BarCommandsTest::controlZGivesBackTheMoreRecent()
{
    Fixture f;
    // Slots 3 and 61: button 3 of group 0 and button 1 of group 2. The clear and the deletion
    // touch different groups, so each can be given back alone.
    f.writeFiles({QStringLiteral("Один"), QStringLiteral("Два"), QStringLiteral("Три")}, {3, 60 + 1});
    f.start();
    const auto before = f.files();
    f.app->selectedButton = 3;
    f.bar()->clearButton();
    // The state between the two commands. The first Ctrl+Z has to lead back here and the second to
    // the state before both.
    const auto cleared = f.files();
    SettingsDialog* d = f.open();
    d->groupList()->setCurrentRow(2);
    d->deleteGroup();
    // Both can be given back; the deletion, the more recent, with Ctrl+Z.
    QCOMPARE(f.giveBackTexts(), (QStringList{QStringLiteral("Вернуть группу «Три»\tCtrl+Z"),
                                             QStringLiteral("Вернуть кнопку «0-3.txt»")}));
    // Every item of the full menu has a letter of its own for the keyboard.
    QSet<QChar> letters;
    for (QAction* a : f.bar()->contextMenu()->actions()) {
        if (a->isSeparator())
            continue;
        // A null letter means the item has no mark at all, which fails just like a letter used
        // twice.
        const QChar letter = markedLetter(a->text());
        QVERIFY2(!letter.isNull(), qPrintable(a->text()));
        QVERIFY2(!letters.contains(letter), qPrintable(a->text()));
        letters.insert(letter);
    }
    // Six standing commands (settings, skin, help, about, icon, clear) and the two give-back
    // items. A new menu item changes this number and needs a free letter.
    QCOMPARE(letters.size(), 8);
    // The settings dialog is open as well, so the bar has to be the active window before it is
    // sent the keys.
    f.bar()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.bar()));
    QTest::keyClick(f.bar(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(f.files(), cleared);
    QTest::keyClick(f.bar(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(f.files(), before);
    QVERIFY(f.giveBackTexts().isEmpty());
    QVERIFY(f.messages.isEmpty());
}

void BarCommandsTest::deletionGivenBackWhileTheDialogIsOpen()
{
    Fixture f;
    // The first button of each group is filled, at slots 0, 30 and 60. Deleting the middle group
    // moves the third one up, and giving it back has to move it down again.
    f.writeFiles({QStringLiteral("Один"), QStringLiteral("Два & Ко"), QStringLiteral("Три")}, {0, 30, 60});
    f.set("TabIndex", QStringLiteral("2"));
    f.start();
    const auto before = f.files();
    TabStrip* tabs = f.bar()->tabStrip();
    // The third tab has to be showing first, or finding it hidden after the deletion would say
    // nothing.
    QTRY_VERIFY(tabs->tab(2)->isVisibleTo(tabs));
    SettingsDialog* d = f.open();
    d->groupList()->setCurrentRow(1);
    d->deleteGroup();
    // lastGroup is an index, not a count: three groups give 2, and two give 1.
    QCOMPARE(int(f.app->state().lastGroup), 1);
    QVERIFY(!tabs->tab(2)->isVisibleTo(tabs));
    // "&" is a letter of the name, not a keyboard mark.
    QCOMPARE(f.giveBackTexts(), QStringList{QStringLiteral("Вернуть группу «Два && Ко»\tCtrl+Z")});

    f.action("giveBackGroupAction")->trigger();
    QTRY_COMPARE(f.files(), before);
    QCOMPARE(int(f.app->state().lastGroup), 2);
    // The group given back becomes the current one, at its old index 1 and not at the end.
    QCOMPARE(f.app->state().currentGroup, 1);
    // Tabs 0 to 2 show and 3 to 9 stay hidden, one tab for each group.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(tabs->tab(i)->isVisibleTo(tabs), i < 3);
    QCOMPARE(tabs->caption(1), QStringLiteral("Два & Ко"));
    QCOMPARE(tabs->selectedTab(), 1);
    QCOMPARE(f.bar()->button(0)->name(), QStringLiteral("1-0.txt"));
    // The dialog shows the group file as it is now, for its next command.
    QCOMPARE(d->groupList()->count(), 3);
    QCOMPARE(d->groupList()->item(1)->text(), QStringLiteral("Два & Ко"));
    QVERIFY(f.messages.isEmpty());
}

void BarCommandsTest::deletionGivenBackAfterTheRebuild()
{
    Fixture f;
    f.writeFiles({QStringLiteral("Один"), QStringLiteral("Два")}, {0, 30});
    f.start();
    const auto before = f.files();
    SettingsDialog* d = f.open();
    // With the first group deleted, "Два" moves to index 0 and is the only one left, so lastGroup
    // falls to 0.
    d->groupList()->setCurrentRow(0);
    d->deleteGroup();
    // Closing the dialog builds the bar anew; what can be given back stays.
    d->close();
    // The pointer turns null once the dialog is really destroyed, which may come later than
    // close() returns.
    QTRY_VERIFY(!f.dialog);
    // The bar is asked for afresh from here on; a pointer taken before the dialog closed would
    // belong to the old bar.
    QVERIFY(f.bar());
    QCOMPARE(int(f.app->state().lastGroup), 0);
    QCOMPARE(f.giveBackTexts(), QStringList{QStringLiteral("Вернуть группу «Один»\tCtrl+Z")});
    f.bar()->giveBackLatest();
    QCOMPARE(f.files(), before);
    QCOMPARE(int(f.app->state().lastGroup), 1);
    QCOMPARE(f.bar()->tabStrip()->caption(0), QStringLiteral("Один"));
    QCOMPARE(f.bar()->button(0)->name(), QStringLiteral("0-0.txt"));
}

void BarCommandsTest::groupButtonsOnlyWhereTheyAct()
{
    Fixture f;
    QStringList nine;
    // Nine groups, one short of the limit of ten, so a single addition reaches it.
    for (int g = 0; g < 9; ++g)
        nine << QStringLiteral("Группа %1").arg(g + 1);
    f.writeFiles(nine, {});
    f.start();
    SettingsDialog* d = f.open();
    auto* rename = child<QPushButton>(d, "renameGroupButton");
    auto* add = child<QPushButton>(d, "addGroupButton");
    auto* remove = child<QPushButton>(d, "deleteGroupButton");
    // The dialog opens with no group chosen, so there is nothing to rename or delete, while adding
    // needs no choice.
    QVERIFY(!rename->isEnabled());
    QVERIFY(!remove->isEnabled());
    QVERIFY(add->isEnabled());
    QVERIFY(add->toolTip().isEmpty());
    d->groupList()->setCurrentRow(3);
    QVERIFY(rename->isEnabled());
    QVERIFY(remove->isEnabled());
    // The tenth group leaves no room for another; the button says why.
    d->setNamePrompt([](const QString&, const QString&) { return QStringLiteral("Десятая"); });
    // A real click, so that the button's own connection is tested and not just addGroup().
    QTest::mouseClick(add, Qt::LeftButton);
    // The button's command runs from a queued call, after the click.
    QCoreApplication::sendPostedEvents(d, QEvent::MetaCall);
    // Index 9 is the tenth group.
    QCOMPARE(int(f.app->state().lastGroup), 9);
    QVERIFY(!add->isEnabled());
    QCOMPARE(add->toolTip(), QStringLiteral("Можно создать не больше 10 групп"));
    // One deleted: room again.
    d->groupList()->setCurrentRow(0);
    // Called directly and not by a click, so the buttons have to be up to date as soon as it
    // returns.
    d->deleteGroup();
    QVERIFY(add->isEnabled());
    QVERIFY(add->toolTip().isEmpty());
}

void BarCommandsTest::renameStartsWithTheName()
{
    Fixture f;
    f.writeFiles({QStringLiteral("Один"), QStringLiteral("Работа")}, {});
    f.start();
    SettingsDialog* d = f.open();
    QStringList offered;
    // Notes the text the prompt would start with and answers with an empty name, so no name is
    // entered for either command.
    d->setNamePrompt([&](const QString&, const QString& start) {
        offered << start;
        return QString();
    });
    d->groupList()->setCurrentRow(1);
    d->renameGroup();
    d->addGroup();
    // Renaming starts from the chosen group's present name, adding from the general word, even
    // though a group is chosen then too.
    QCOMPARE(offered, (QStringList{QStringLiteral("Работа"), QStringLiteral("Группа")}));
}

QTEST_MAIN(BarCommandsTest)
#include "bar_commands_test.moc"
