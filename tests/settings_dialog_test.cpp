// The settings dialog on the offscreen platform, with the bar on the
// platform double in a temporary program folder: its controls, the
// opening steps and the rule that a value set by the program acts only
// when it differs, what the bars and boxes do, the group commands, and
// closing, which rebuilds the bar.
#include "app/appcontroller.h"
#include "ui/bar/barwindow.h"
#include "ui/bar/launchbutton.h"
#include "core/datafiles.h"
#include "ui/dialogs/settingsdialog.h"
#include "ui/bar/tabstrip.h"
#include "platform/fake/fakeplatform.h"
#include "support/bar.h"
#include "support/files.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavik;
using namespace tavik::testbar;
using namespace tavik::testfiles;

namespace {

// The order of the members matters: app is declared after dir and pf and so is destroyed before
// them, while the folder and the platform it was given still exist.
struct Fixture {
    QTemporaryDir dir;
    FakePlatform pf;
    QStringList messages;
    std::unique_ptr<AppController> app;
    // Turns null when the dialog deletes itself after closing, which lets a test wait for that and
    // keeps the destructor from deleting it twice.
    QPointer<SettingsDialog> dialog;

    Fixture()
    {
        pf.user = "tester";
        // The start-up folder lies inside the temporary one, so a test can look for the entry as a
        // plain file and the user's real folder is not touched.
        pf.startup = dir.filePath(QStringLiteral("autostart")).toStdString();
        QDir().mkpath(QString::fromStdString(pf.startup));
    }
    ~Fixture()
    {
        // The dialog goes while app is still alive, since members are destroyed only after this
        // body. After a close that has run its course the pointer is null and this does nothing.
        delete dialog.data();
    }

    // Settings are kept per user, so the key "Width" is stored as "tester/Width". Call this before
    // start() for the bar to begin with the value.
    void set(const char* key, const QString& value) { pf.settings[std::string("tester/") + key] = value.toStdString(); }
    // A missing key gives an empty string; find() is used so that asking does not add the key to
    // the map.
    std::string stored(const char* key) const
    {
        auto it = pf.settings.find(std::string("tester/") + key);
        return it == pf.settings.end() ? std::string() : it->second;
    }

    // Button 0 of group 0 opens a real file and shows its icon.
    void assignFirstButton()
    {
        const QString target = dir.filePath(QStringLiteral("document.txt"));
        QFile f(target);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        f.close();
        pf.icons[QDir::toNativeSeparators(target).toStdString()] = solidIcon();  // the system's spelling
        QStringList lines = DataFiles::freshSlotList();
        lines[0] = target;
        // Both files get the same list, in which entry 0 belongs to button 0 of group 0. They have
        // to be in place before start().
        QVERIFY(DataFiles::rewriteDataFile(lines, dir.filePath(QStringLiteral("Log.DTQ"))));
        QVERIFY(DataFiles::rewriteDataFile(lines, dir.filePath(QStringLiteral("Log2.DTQ"))));
    }

    void start()
    {
        app = std::make_unique<AppController>(pf, AppPaths{dir.path(), dir.filePath(QStringLiteral("tavik-ledge"))});
        // Messages are collected instead of shown: a real box would wait for a click, and tests
        // can check that none came.
        app->setMessageFunction(
            [this](QMessageBox::Icon, const QString&, const QString& text) { messages << text; });
        QVERIFY(app->start());
        // Nothing runs on its own from here on: every timer of the bar waits.
        stopTimers();
    }
    // The save timer is not among these; changesSavedWhileTheDialogIsOpen() relies on it running.
    // Stopping is also not disabling: a later change in the dialog can start the snap timer again.
    void stopTimers()
    {
        bar()->snapTimer().stop();
        bar()->hoverTimer().stop();
        bar()->restOpacityTimer().stop();
    }

    // Asks the controller each time, so after the dialog has closed this gives the new bar.
    BarWindow* bar() const { return app->bar(); }

    SettingsDialog* open()
    {
        dialog = openSettingsDialog(*app);
        return dialog;
    }

    // The platform calls made since the given count.
    QStringList callsSince(std::size_t from) const
    {
        // The count is taken from pf.calls.size() before the action. With 12 calls before and 14
        // now, the result holds calls 12 and 13.
        QStringList out;
        for (std::size_t i = from; i < pf.calls.size(); ++i)
            out << QString::fromStdString(pf.calls[i]);
        return out;
    }
};

// Finds a descendant by object name and type; null when either does not match.
template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

// A group command runs once the button's click handler has returned (its
// name prompt waits in an event loop of its own).
void pressGroupButton(QWidget* dialog, const char* name)
{
    QTest::mouseClick(child<QPushButton>(dialog, name), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(dialog, QEvent::MetaCall);
}

}  // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void controlsAndTexts();
    void rangesAndSteps_data();
    void rangesAndSteps();
    void openingActsOnlyOnChangedValues_data();
    void openingActsOnlyOnChangedValues();
    void outOfRangeSettingsComeIntoRange();
    void barsActOnTheBarAtOnce();
    void checkBoxesOnlySetFlags();
    void changesSavedWhileTheDialogIsOpen_data();
    void changesSavedWhileTheDialogIsOpen();
    void secondOpenBringsTheSameDialogForward();
    void closingSavesAndRebuilds_data();
    void closingSavesAndRebuilds();
    void closingTheBarClosesTheDialog();
    void groupCommandsReachTabsAndFiles();
    void deletedGroupLeavesNoTab();
    void unstorableNameIsRefusedWithAMessage();
};

void SettingsDialogTest::controlsAndTexts()
{
    Fixture f;
    f.start();
    const std::size_t before = f.pf.calls.size();
    SettingsDialog* d = f.open();
    QCOMPARE(d->objectName(), QStringLiteral("settingsDialog"));
    QCOMPARE(d->windowTitle(), QStringLiteral("Настройки программы"));
    QCOMPARE(d->palette().color(QPalette::Window), QColor(128, 128, 128));
    QVERIFY(!d->isModal());
    QVERIFY(!d->parentWidget());
    QVERIFY(d->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(f.callsSince(before).contains(QStringLiteral("setTopmost on")));
    // The size is fixed: the design's outer size, 457 x 259 pixels, grown
    // where the controls need more whatever frame the platform draws; the
    // replace caption, designed to end at 255 pixels, lies inside.
    const QSize frame = d->frameGeometry().size() - d->size();
    QVERIFY(d->width() >= 457 - frame.width());
    QCOMPARE(d->height(), std::max(259 - frame.height(), 255 + 4));
    QCOMPARE(d->minimumSize(), d->maximumSize());

    const QList<std::pair<const char*, QString>> texts{
        {"buttonSizeCaption", QStringLiteral("Размер кнопок")},
        {"buttonCountCaption", QStringLiteral("Количество кнопок")},
        {"opacityCaption", QStringLiteral("Видимость  формы")},
        {"groupsCaption", QStringLiteral("Группы")},
        {"autoStartCaption", QStringLiteral("Поместить в автозагрузку")},
        {"onTopCaption", QStringLiteral("Назначить поверх окон")},
        {"replaceOnDropCaption", QStringLiteral("Разрешить автоматическую замену, при перетаскивании на кнопку, пути и иконки  на "
                                    "новые, даже если там уже место было занято.")},
    };
    for (const auto& [name, text] : texts) {
        QLabel* l = child<QLabel>(d, name);
        QVERIFY2(l, name);
        QCOMPARE(l->text(), text);
        QCOMPARE(l->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    }
    // Alt and the underlined letter press each of them.
    QCOMPARE(child<QPushButton>(d, "renameGroupButton")->text(), QStringLiteral("&Переименовать группу"));
    QCOMPARE(child<QPushButton>(d, "addGroupButton")->text(), QStringLiteral("&Добавить группу"));
    QCOMPARE(child<QPushButton>(d, "deleteGroupButton")->text(), QStringLiteral("&Удалить группу"));
    for (const char* name : {"onTopCheck", "autoStartCheck", "replaceOnDropCheck"})
        QVERIFY(child<QCheckBox>(d, name)->text().isEmpty());
    QCOMPARE(child<QLabel>(d, "buttonSizeCaption")->font().family(), QStringLiteral("MS Sans Serif"));
    QVERIFY(child<QLabel>(d, "buttonSizeCaption")->font().bold());
    QCOMPARE(child<QLabel>(d, "buttonCountValue")->font().pointSizeF(), 18.0);
    // The group list holds the group file's names.
    QListWidget* list = child<QListWidget>(d, "groupList");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Группа-1"));
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(child<QScrollBar>(d, "buttonSizeScroll")->geometry(), QRect(10, 28, 83, 19));
}

void SettingsDialogTest::rangesAndSteps_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("arrowStep");
    QTest::addColumn<int>("troughStep");
    // Sizes are in twips, 15 to a pixel, so an arrow moves the size by one pixel. The trough step
    // is the smaller of the two here, unlike in most scroll bars.
    QTest::newRow("button size") << QStringLiteral("buttonSizeScroll") << 360 << 960 << 15 << 10;
    QTest::newRow("button count") << QStringLiteral("buttonCountScroll") << 5 << 30 << 1 << 1;
    QTest::newRow("opacity") << QStringLiteral("opacityScroll") << 13 << 255 << 10 << 10;
}

void SettingsDialogTest::rangesAndSteps()
{
    QFETCH(QString, bar);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, arrowStep);
    QFETCH(int, troughStep);
    Fixture f;
    f.start();
    QScrollBar* s = f.open()->findChild<QScrollBar*>(bar);
    QVERIFY(s);
    QCOMPARE(s->minimum(), minimum);
    QCOMPARE(s->maximum(), maximum);
    // From the middle neither step meets an end. For the size that is 660, then 675 after the
    // arrow and 665 after the trough.
    const int middle = (minimum + maximum) / 2;
    s->setValue(middle);
    s->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(s->value(), middle + arrowStep);
    s->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(s->value(), middle + arrowStep - troughStep);
    // It goes no further than its ends.
    s->setValue(minimum - 100);
    // A value beyond the end is brought to the end, not ignored; the step after it must then leave
    // the bar where it is.
    QCOMPARE(s->value(), minimum);
    s->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(s->value(), minimum);
    s->setValue(maximum + 100);
    QCOMPARE(s->value(), maximum);
}

void SettingsDialogTest::openingActsOnlyOnChangedValues_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("opacity");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("facesBlanked");
    QTest::addColumn<bool>("alphaApplied");
    QTest::addColumn<QString>("sizeText");
    QTest::addColumn<QString>("countText");
    QTest::addColumn<QString>("percentText");
    // With nothing stored the size is 500, the opacity 50 and the count 10. The size label rounds,
    // 500 / 15 = 33.3 to 33, while the percentage is cut: 50 of 255 is 19.6 percent and shows as
    // 19%.
    QTest::newRow("defaults") << QString() << QString() << QString() << true << true << QStringLiteral("33 X 33")
                              << QStringLiteral("10") << QStringLiteral("19%");
    // A scroll bar set to the value it already has emits no change, so nothing is blanked and no
    // alpha is set. The size label shows the rounding: 400 / 15 = 26.7 gives 27.
    QTest::newRow("size exactly 400, opacity 255")
        << QStringLiteral("400") << QStringLiteral("255") << QStringLiteral("10") << false << false
        << QStringLiteral("27 X 27") << QStringLiteral("10") << QStringLiteral("100%");
    QTest::newRow("largest, lowest, twenty") << QStringLiteral("960") << QStringLiteral("13") << QStringLiteral("20")
                                             << true << true << QStringLiteral("64 X 64") << QStringLiteral("20")
                                             << QStringLiteral("5%");
}

void SettingsDialogTest::openingActsOnlyOnChangedValues()
{
    QFETCH(QString, width);
    QFETCH(QString, opacity);
    QFETCH(QString, count);
    QFETCH(bool, facesBlanked);
    QFETCH(bool, alphaApplied);
    QFETCH(QString, sizeText);
    QFETCH(QString, countText);
    QFETCH(QString, percentText);
    Fixture f;
    if (!width.isEmpty()) {
        f.set("Width", width);
        f.set("Scl2", opacity);
        f.set("KolButonov", count);
    }
    f.assignFirstButton();
    f.start();
    QVERIFY(!showsEmptyFace(f.bar(), 0));
    const std::size_t before = f.pf.calls.size();

    SettingsDialog* d = f.open();
    // The size bar moved away from 400 only when the size is not 400.
    QCOMPARE(showsEmptyFace(f.bar(), 0), facesBlanked);
    const QString alphaCall = QStringLiteral("setWindowAlpha %1").arg(opacity.isEmpty() ? QStringLiteral("50") : opacity);
    QCOMPARE(f.callsSince(before).contains(alphaCall), alphaApplied);
    QCOMPARE(d->sizeLabel()->text(), sizeText);
    QCOMPARE(d->countLabel()->text(), countText);
    QCOMPARE(d->opacityLabel()->text(), percentText);
    QCOMPARE(d->sizeBar()->value(), width.isEmpty() ? 500 : width.toInt());
    QCOMPARE(d->countBar()->value(), count.isEmpty() ? 10 : count.toInt());
    // The count bar's layout shows that many buttons.
    const int shown = count.isEmpty() ? 10 : count.toInt();
    for (int i = 0; i < 30; ++i)
        QCOMPARE(f.bar()->button(i)->isVisibleTo(f.bar()), i < shown);
}

void SettingsDialogTest::outOfRangeSettingsComeIntoRange()
{
    // Values the bars cannot hold are taken at the nearest end, and then
    // act like a move of the bar.
    Fixture f;
    // Each value lies below its bar's lowest: 300 becomes 360, 2 becomes 5 and 0 becomes 13.
    f.set("Width", QStringLiteral("300"));
    f.set("KolButonov", QStringLiteral("2"));
    f.set("Scl2", QStringLiteral("0"));
    f.start();
    SettingsDialog* d = f.open();
    QCOMPARE(d->sizeBar()->value(), 360);
    // The corrected value has to reach the bar and the state, not just the control; otherwise the
    // dialog would show one size and the bar use another.
    QCOMPARE(f.bar()->buttonWidthTw(), 360.0);
    QCOMPARE(d->sizeLabel()->text(), QStringLiteral("24 X 24"));
    QCOMPARE(d->countBar()->value(), 5);
    QCOMPARE(int(f.app->state().buttonCount), 5);
    QCOMPARE(d->opacityBar()->value(), 13);
    QCOMPARE(int(f.app->state().opacity), 13);
}

void SettingsDialogTest::barsActOnTheBarAtOnce()
{
    Fixture f;
    f.assignFirstButton();
    f.set("Width", QStringLiteral("400"));
    f.set("Scl2", QStringLiteral("255"));
    f.start();
    SettingsDialog* d = f.open();
    BarWindow* bar = f.bar();
    QVERIFY(!showsEmptyFace(bar, 0));

    // Size: faces blanked, only button 0 resized, the grid on the new pitch.
    d->sizeBar()->setValue(600);
    QVERIFY(showsEmptyFace(bar, 0));
    QCOMPARE(bar->button(0)->sizeTwips(), 600.0);
    QCOMPARE(bar->button(1)->sizeTwips(), 400.0);
    QCOMPARE(bar->button(1)->leftTwips(), 600.0);
    QCOMPARE(d->sizeLabel()->text(), QStringLiteral("40 X 40"));

    // Count: the count, the layout and the snap.
    QVERIFY(!bar->snapTimer().isActive());
    d->countBar()->setValue(7);
    QCOMPARE(int(f.app->state().buttonCount), 7);
    QCOMPARE(d->countLabel()->text(), QStringLiteral("7"));
    QVERIFY(bar->button(6)->isVisibleTo(bar));
    QVERIFY(!bar->button(7)->isVisibleTo(bar));
    QVERIFY(bar->snapTimer().isActive());

    // Opacity: the bar's alpha at once.
    const std::size_t before = f.pf.calls.size();
    d->opacityBar()->setValue(100);
    QCOMPARE(f.callsSince(before), QStringList{QStringLiteral("setWindowAlpha 100")});
    QCOMPARE(int(f.app->state().opacity), 100);
    QCOMPARE(d->opacityLabel()->text(), QStringLiteral("39%"));
}

void SettingsDialogTest::checkBoxesOnlySetFlags()
{
    Fixture f;
    f.start();
    SettingsDialog* d = f.open();
    const std::size_t before = f.pf.calls.size();
    QTest::mouseClick(d->onTopBox(), Qt::LeftButton);
    QTest::mouseClick(d->autoStartBox(), Qt::LeftButton);
    QTest::mouseClick(d->replaceBox(), Qt::LeftButton);
    QCOMPARE(int(f.app->state().onTop), 1);
    QCOMPARE(int(f.app->state().autoStart), 1);
    QCOMPARE(int(f.app->state().replaceOnDrop), 1);
    // Neither topmost nor a start-up entry until the dialog closes.
    QVERIFY(f.callsSince(before).isEmpty());
    // A second click clears the flag again, so the box sets the state both ways.
    QTest::mouseClick(d->onTopBox(), Qt::LeftButton);
    QCOMPARE(int(f.app->state().onTop), 0);
}

// A session that ends with the dialog open (the X server gone) ends the
// process without the dialog's closing: what was changed in it is in the
// store a moment later all the same.
void SettingsDialogTest::changesSavedWhileTheDialogIsOpen_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("saved");
    QTest::newRow("opacity") << "opacity" << "Scl2" << "100";
    QTest::newRow("button count") << "count" << "KolButonov" << "7";
    QTest::newRow("button size") << "size" << "Width" << "600";
    QTest::newRow("on top") << "onTop" << "Chk1" << "1";
    // The stored number is the index of the last group, not how many there are: a second group
    // makes it 1.
    QTest::newRow("a group added") << "group" << "\u2116TabStrip" << "1";
}

void SettingsDialogTest::changesSavedWhileTheDialogIsOpen()
{
    QFETCH(QString, change);
    QFETCH(QString, key);
    QFETCH(QString, saved);
    Fixture f;
    f.start();
    SettingsDialog* d = f.open();
    QTRY_VERIFY(!f.app->saveTimer().isActive());
    if (change == QLatin1String("opacity")) {
        d->opacityBar()->setValue(100);
    } else if (change == QLatin1String("count")) {
        d->countBar()->setValue(7);
    } else if (change == QLatin1String("size")) {
        d->sizeBar()->setValue(600);
    } else if (change == QLatin1String("onTop")) {
        QTest::mouseClick(d->onTopBox(), Qt::LeftButton);
    } else {
        d->setNamePrompt([](const QString&, const QString&) { return QStringLiteral("Работа"); });
        pressGroupButton(d, "addGroupButton");
    }
    const std::string stored = "tester/" + key.toStdString();
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(f.pf.settings[stored]), saved, 3000);
    QVERIFY(d->isVisible());
    QVERIFY(f.messages.isEmpty());
}

void SettingsDialogTest::secondOpenBringsTheSameDialogForward()
{
    Fixture f;
    f.start();
    SettingsDialog* d = f.open();
    // 12 is not the default of 10, so the bar going back to its starting value would be noticed.
    d->countBar()->setValue(12);
    // The opening steps do not run again: the bar keeps its moved value.
    QCOMPARE(openSettingsDialog(*f.app), d);
    QCOMPARE(d->countBar()->value(), 12);
}

void SettingsDialogTest::closingSavesAndRebuilds_data()
{
    QTest::addColumn<bool>("autoStart");
    QTest::newRow("start-up entry cleared") << false;
    QTest::newRow("start-up entry ticked") << true;
}

void SettingsDialogTest::closingSavesAndRebuilds()
{
    QFETCH(bool, autoStart);
    Fixture f;
    f.start();
    const QString link = QString::fromStdString(f.pf.startup) + QStringLiteral("/ALT_X _Tavik-Ledge.desktop");
    {
        QFile entry(link);
        QVERIFY(entry.open(QIODevice::WriteOnly));
    }
    BarWindow* oldBar = f.bar();
    QPointer<BarWindow> oldBarAlive(oldBar);
    SettingsDialog* d = f.open();
    d->countBar()->setValue(17);
    d->sizeBar()->setValue(630);
    d->autoStartBox()->setChecked(autoStart);
    const std::size_t before = f.pf.calls.size();

    QVERIFY(d->close());
    // The settings were saved by the bar's unload and read back by the new bar.
    QCOMPARE(f.stored("KolButonov"), std::string("17"));
    QCOMPARE(f.stored("Width"), std::string("630"));
    QCOMPARE(f.stored("Chk2"), std::string(autoStart ? "1" : "0"));
    QVERIFY(!oldBarAlive);
    BarWindow* bar = f.bar();
    QVERIFY(bar);
    QVERIFY(!bar->unloaded());
    QVERIFY(bar->isVisible());
    for (int i = 0; i < 30; ++i) {
        QCOMPARE(bar->button(i)->isVisibleTo(bar), i < 17);
        QCOMPARE(bar->button(i)->sizeTwips(), 630.0);
    }
    // A cleared box removes the entry; a ticked one has the new bar write it.
    QCOMPARE(QFile::exists(link), autoStart);
    QCOMPARE(f.callsSince(before).contains(QStringLiteral("setStartupEntry ALT_X _Tavik-Ledge")), autoStart);
    QTRY_VERIFY(!f.dialog);
}

void SettingsDialogTest::closingTheBarClosesTheDialog()
{
    Fixture f;
    f.start();
    SettingsDialog* d = f.open();
    d->countBar()->setValue(8);
    QVERIFY(f.bar()->close());
    QVERIFY(f.bar()->unloaded());
    QCOMPARE(f.stored("KolButonov"), std::string("8"));
    // The dialog goes with the bar, and no bar is built anew: the process
    // ends instead of living on with a dialog and no bar.
    QVERIFY(!d->isVisible());
    QTRY_VERIFY(!f.dialog);
    QVERIFY(f.bar()->unloaded());
    QVERIFY(!f.bar()->isVisible());
}

void SettingsDialogTest::groupCommandsReachTabsAndFiles()
{
    Fixture f;
    f.start();
    SettingsDialog* d = f.open();
    QString answer;
    QStringList asked;
    d->setNamePrompt([&](const QString& text, const QString&) {
        asked << text;
        return answer;
    });
    QListWidget* list = d->groupList();
    TabStrip* tabs = f.bar()->tabStrip();

    answer = QStringLiteral("Работа");
    std::size_t before = f.pf.calls.size();
    pressGroupButton(d, "addGroupButton");
    QCOMPARE(asked, QStringList{QStringLiteral("Введите название для группы")});
    QCOMPARE(list->count(), 2);
    QCOMPARE(f.app->slotTable().groupNames(), (QStringList{QStringLiteral("Группа-1"), QStringLiteral("Работа")}));
    QCOMPARE(int(f.app->state().lastGroup), 1);
    QCOMPARE(tabs->caption(1), QStringLiteral("Работа"));
    QVERIFY(f.callsSince(before).contains(QStringLiteral("bringToFront")));
    QCOMPARE(readAll(f.dir.filePath(QStringLiteral("Log3.DTQ"))),
             QByteArray("\xC3\xF0\xF3\xEF\xEF\xE0-1\r\n\xD0\xE0\xE1\xEE\xF2\xE0\r\n"));

    // Rename group 0; the last entry is selected afterwards.
    list->setCurrentRow(0);
    answer = QStringLiteral("Дом");
    pressGroupButton(d, "renameGroupButton");
    QCOMPARE(tabs->caption(0), QStringLiteral("Дом"));
    QCOMPARE(list->item(0)->text(), QStringLiteral("Дом"));
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->row(list->selectedItems().first()), 1);

    // Delete with the last entry still selected: group 1 goes.
    f.app->state().currentGroup = 1;
    pressGroupButton(d, "deleteGroupButton");
    QCOMPARE(list->count(), 1);
    QCOMPARE(f.app->slotTable().groupNames(), QStringList{QStringLiteral("Дом")});
    QCOMPARE(int(f.app->state().lastGroup), 0);
    QCOMPARE(f.app->state().currentGroup, 0);
    QCOMPARE(f.app->slotTable().targets().size(), 301);
    QCOMPARE(f.app->slotTable().targets().at(271), QStringLiteral(" V0 "));
    QVERIFY(f.messages.isEmpty());

    // Closing keeps it: the new bar has one group named "Дом".
    QVERIFY(d->close());
    QCOMPARE(f.app->slotTable().groupNames(), QStringList{QStringLiteral("Дом")});
    QCOMPARE(f.bar()->tabStrip()->caption(0), QStringLiteral("Дом"));
}

void SettingsDialogTest::deletedGroupLeavesNoTab()
{
    // Three groups, the last one current, each with button 0 assigned.
    Fixture f;
    QStringList slotTexts = DataFiles::freshSlotList();
    QStringList targets;
    for (int g = 0; g < 3; ++g) {
        const QString target = f.dir.filePath(QStringLiteral("группа %1.txt").arg(g));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        f.pf.icons[target.toStdString()] = solidIcon();
        slotTexts[g * 30] = target;
        targets << target;
    }
    QVERIFY(DataFiles::rewriteDataFile(slotTexts, f.dir.filePath(QStringLiteral("Log.DTQ"))));
    QVERIFY(DataFiles::rewriteDataFile(slotTexts, f.dir.filePath(QStringLiteral("Log2.DTQ"))));
    const QStringList groupNames{QStringLiteral("Один"), QStringLiteral("Два"), QStringLiteral("Три")};
    QVERIFY(DataFiles::rewriteDataFile(groupNames, f.dir.filePath(QStringLiteral("Log3.DTQ"))));
    f.set("\u2116TabStrip", QStringLiteral("2"));
    f.set("TabIndex", QStringLiteral("2"));
    f.start();
    SettingsDialog* d = f.open();
    d->setNamePrompt([](const QString&, const QString&) { return QStringLiteral("Новая"); });
    TabStrip* tabs = f.bar()->tabStrip();
    // The bar's first activation lays the tabs out.
    QTRY_VERIFY(tabs->tab(2)->isVisibleTo(tabs));

    // Delete the last group: the strip shows the two that remain, and the
    // buttons the group that is current now.
    d->groupList()->setCurrentRow(2);
    d->deleteGroup();
    QCOMPARE(int(f.app->state().lastGroup), 1);
    QCOMPARE(f.app->state().currentGroup, 1);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(tabs->tab(i)->isVisibleTo(tabs), i < 2);
    QCOMPARE(tabs->containerRect().width, tabs->tabRects()[1].right() + 20);
    QCOMPARE(tabs->selectedTab(), 1);
    QCOMPARE(f.bar()->button(0)->toolTip(), QStringLiteral("группа 1.txt"));

    // What was the deleted group's tab makes no group current, and nothing
    // is written beyond the last group.
    QTest::mouseClick(tabs->picture(2), Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseClick(tabs->captionLabel(2), Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(f.app->state().currentGroup, 1);
    const QStringList targetsNow = f.app->slotTable().targets();
    const QByteArray targetFileNow = readAll(f.dir.filePath(QStringLiteral("Log.DTQ")));
    f.app->state().currentGroup = 2;
    const QString dropped = f.dir.filePath(QStringLiteral("позже.txt"));
    QFile(dropped).open(QIODevice::WriteOnly);
    QVERIFY(!f.bar()->dropFiles(3, {dropped}));
    f.app->selectedButton = 0;
    f.bar()->clearButton();
    QCOMPARE(f.app->slotTable().targets(), targetsNow);
    QCOMPARE(readAll(f.dir.filePath(QStringLiteral("Log.DTQ"))), targetFileNow);
    f.app->state().currentGroup = 1;

    // The next group added starts empty and has its tab.
    d->addGroup();
    QCOMPARE(int(f.app->state().lastGroup), 2);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(tabs->tab(i)->isVisibleTo(tabs), i < 3);
    QCOMPARE(tabs->caption(2), QStringLiteral("Новая"));
    for (int k = 60; k < 90; ++k)
        QVERIFY2(!slotAssigned(f.app->slotTable().targets().at(k)), qPrintable(f.app->slotTable().targets().at(k)));
    QVERIFY(f.messages.isEmpty());
}

void SettingsDialogTest::unstorableNameIsRefusedWithAMessage()
{
    Fixture f;
    f.start();
    SettingsDialog* d = f.open();
    d->setNamePrompt([](const QString&, const QString&) { return QStringLiteral("日本"); });
    const QByteArray groupsBefore = readAll(f.dir.filePath(QStringLiteral("Log3.DTQ")));
    d->addGroup();
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages.first().contains(QStringLiteral("日本")));
    QCOMPARE(d->groupList()->count(), 1);
    QCOMPARE(int(f.app->state().lastGroup), 0);
    QCOMPARE(readAll(f.dir.filePath(QStringLiteral("Log3.DTQ"))), groupsBefore);
}

QTEST_MAIN(SettingsDialogTest)
#include "settings_dialog_test.moc"
