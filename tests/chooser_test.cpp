// The picture chooser and its confirmation on the platform double, with a
// real bar in a temporary program folder: the listing and its geometry, the
// menu entries, applying an icon or a skin, cancelling, and closing the
// chooser while it lists.
#include "app/appcontroller.h"
#include "ui/bar/barwindow.h"
#include "app/dialoghooks.h"
#include "ui/bar/launchbutton.h"
#include "core/datafiles.h"
#include "ui/dialogs/chooser.h"
#include "ui/dialogs/confirmation.h"
#include "platform/fake/fakeplatform.h"
#include "support/bar.h"
#include "support/chooser.h"
#include "support/files.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <qtestspontaneevent.h>

using namespace tavik;
using namespace tavik::testbar;
using namespace tavik::testfiles;
using namespace tavik::testchooser;


// Takes the chooser through whole sessions: picture files are laid down, the bar is started, a
// target is assigned where the test needs one, the chooser is opened and one of its cells is
// picked. Picking hides the chooser and brings up the confirmation; applying ends both windows,
// cancelling brings the same chooser back. The tests steer this through the controller's selected
// button, current group and chooser mode, which the windows and the slot table work from. Each
// test builds its own Fixture, so none depends on another's files or windows. Qt Test runs a slot
// once per row of its _data partner.
class ChooserTest : public QObject {
    Q_OBJECT
private slots:
    void geometry_data();
    void geometry();
    void scrolling();
    void keyboardScrolls_data();
    void keyboardScrolls();
    void wheelScrolls_data();
    void wheelScrolls();
    void listingKeepsGoingPastUnreadableFiles();
    void missingFolderListsNothing();
    void menuEntries();
    void reopening();
    void applyIcon();
    void targetAwayKeepsItsAssignment_data();
    void targetAwayKeepsItsAssignment();
    void slotIsTakenAtApply();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void showsBeforeItsThumbnailsArrive();
    void closingMidListingStopsIt();
    void applySkin();
    void skinThatNoLongerLoadsKeepsTheSkin();
    void confirmationStaysTopmost();
};

// With pictures in icon mode the sheet is 33 pixels a row plus 20: 10 pictures make one row and 53
// pixels, 25 make three rows and 119, and both 99 and 100 make ten rows and 350. The scroll
// maximum is what exceeds the 337 pixels in view, so 350 gives 13 and the lower sheets give 0.
void ChooserTest::geometry_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("shrinks");
    QTest::addColumn<QString>("caption");
    // An empty listing does not shrink the window, although its sheet of 120 pixels is far lower
    // than 337; the rows that shrink are those with a single line of pictures.
    QTest::newRow("none") << "Icon" << 0 << 120 << false << 0 << false << "Доступно  0  иконки";
    QTest::newRow("one row, the window shrinks") << "Icon" << 10 << 53 << false << 0 << true
                                                  << "Доступно  10  иконки";
    QTest::newRow("25, the window keeps its size") << "Icon" << 25 << 119 << false << 0 << false
                                                    << "Доступно  25  иконки";
    QTest::newRow("99") << "Icon" << 99 << 350 << true << 13 << false << "Доступно  99  иконки";
    QTest::newRow("100") << "Icon" << 100 << 350 << true << 13 << false << "Доступно  100  иконки";
    // Skin mode has a fixed caption without a count, and its single row makes a sheet of 57 pixels
    // where icon mode has 53.
    QTest::newRow("skin") << "Skin" << 5 << 57 << false << 0 << true << "Выбор обложки";
}

void ChooserTest::geometry()
{
    QFETCH(QString, mode);
    QFETCH(int, n);
    QFETCH(int, sheet);
    QFETCH(bool, scrolls);
    QFETCH(int, maximum);
    QFETCH(bool, shrinks);
    QFETCH(QString, caption);
    Fixture f;
    // The mode doubles as the name of the picture folder, so the same string serves makePictures
    // and open.
    const QStringList paths = f.makePictures(qPrintable(mode), n);
    QVERIFY(f.start());
    IconChooser* chooser = f.open(mode);
    QVERIFY(chooser);
    QCOMPARE(f.app->chooserMode, mode);
    QVERIFY(chooser->isVisible());
    // f.open comes back with the listing finished, so the checks below can look at finished
    // thumbnails. openPictureChooser, which other tests call directly, returns while thumbnails
    // are still due.
    QVERIFY(!chooser->listingActive());
    QCOMPARE(chooser->objectName(), QStringLiteral("pictureChooser"));
    QCOMPARE(chooser->windowTitle(), caption);
    // The platform double records the calls it receives; this finds the request to stay above
    // other windows among them.
    QVERIFY(f.pf.has("setTopmost on"));
    // The design's outer size, 5430 x 5010 twips, is a few pixels short of
    // the scroll bar: the window holds it whole. A shrunk window holds just
    // the sheet, and a scroll bar as high.
    QCOMPARE(chooser->width(), 363);
    if (shrinks) {
        QCOMPARE(chooser->height(), sheet);
        // The bar starts at x 346 and is 17 wide, which ends it exactly at the window's width of
        // 363.
        QCOMPARE(chooser->scrollBar()->geometry(), QRect(346, 0, 17, sheet));
    } else {
        QCOMPARE(chooser->height(), 337);
        QCOMPARE(chooser->scrollBar()->geometry(), QRect(346, 0, 17, 337));
    }
    // The viewport keeps its full 369 x 337 in a shrunk window too. It is wider than the window
    // and runs on beneath the scroll bar.
    QCOMPARE(chooser->viewport()->geometry(), QRect(0, 0, 369, 337));
    QCOMPARE(chooser->sheet()->geometry(), QRect(0, 0, 409, sheet));
    QCOMPARE(chooser->scrollBar()->isEnabled(), scrolls);
    QCOMPARE(chooser->scrollBar()->maximum(), maximum);
    QCOMPARE(chooser->scrollBar()->value(), 0);

    QCOMPARE(chooser->pictureNames().size(), n);
    QCOMPARE(chooser->cellCount(), n);
    // Cells are 37 pixels wide but stand 32 apart, ten to a row, so neighbours share a strip of 5
    // pixels. Cell 12, for example, is column 2 of row 1 and starts at 10 + 64 = 74 across and 10
    // + 32 = 42 down.
    for (int k = 0; k < n; ++k) {
        const QRect cell(10 + 32 * (k % 10), 10 + 32 * (k / 10), 37, 37);
        QCOMPARE(ThumbnailSheet::cellRect(k), cell);
        // The cell at its place, the later one on top where they overlap.
        QCOMPARE(chooser->sheet()->cellAt(cell.topLeft()), k);
        // The top right corner lies 36 pixels into the cell, past the 32 where the next one
        // starts, so the hit belongs to k + 1. The last cell of a row (k % 10 == 9) and the last
        // of all have no right-hand neighbour.
        if (k + 1 < n && k % 10 != 9)
            QCOMPARE(chooser->sheet()->cellAt(cell.topRight()), k + 1);
        QCOMPARE(chooser->sheet()->cellAt(cell.center()), k);
        QCOMPARE(chooser->sheet()->toolTipAt(k), paths[k]);
        QVERIFY(inked(chooser->sheet()->image(k)));
    }
    if (n > 0) {
        // What it shows: each thumbnail where its cell lies (without the
        // keyboard's frame).
        chooser->sheet()->clearFocus();
        const QImage shot = chooser->sheet()->grab().toImage();
        // The first and the last cell stand for the rest. Cell 0 has its right edge covered by
        // cell 1, while nothing is drawn over the last one.
        for (int k : {0, n - 1}) {
            const QRect cell = ThumbnailSheet::cellRect(k);
            // Taking 5 pixels off the right and the bottom leaves the 32 x 32 part that later
            // cells do not cover. Both sides are brought to one format because QImage counts
            // images of different formats as unequal.
            QCOMPARE(shot.copy(cell.adjusted(0, 0, -5, -5)).convertToFormat(QImage::Format_RGB32),
                     chooser->sheet()->image(k).copy(0, 0, 32, 32).convertToFormat(QImage::Format_RGB32));
        }
    }
}

// Works the scroll bar directly and checks that the sheet moves up by the bar's value, so a value
// of 55 puts the sheet at y -55.
void ChooserTest::scrolling()
{
    Fixture f;
    f.makePictures("Icon", 120);
    QVERIFY(f.start());
    IconChooser* chooser = f.open(QStringLiteral("Icon"));
    QVERIFY(chooser);
    QScrollBar* bar = chooser->scrollBar();
    // 120 pictures fill twelve rows: 12 * 33 + 20 = 416 pixels of sheet, of which 337 are in view.
    QCOMPARE(bar->maximum(), 416 - 337);
    QCOMPARE(bar->singleStep(), 55);
    QCOMPARE(bar->pageStep(), 357);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(chooser->sheet()->y(), -55);
    bar->setValue(bar->maximum());
    QCOMPARE(chooser->sheet()->y(), -79);
}

// A key press moves by the bar's own steps, 55 for an arrow and 357 for a page, and the bar holds
// the value between 0 and 673. Two pages would make 714 and so end at 673.
void ChooserTest::keyboardScrolls_data()
{
    // 300 pictures: a 1010-pixel sheet, scrolled up to 673 pixels.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("value");
    QTest::newRow("down") << QList<int>{Qt::Key_Down} << 55;
    QTest::newRow("down, down, up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 55;
    QTest::newRow("page down") << QList<int>{Qt::Key_PageDown} << 357;
    QTest::newRow("page down twice stops at the end") << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown} << 673;
    QTest::newRow("end") << QList<int>{Qt::Key_End} << 673;
    QTest::newRow("end, then home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0;
    QTest::newRow("up at the top") << QList<int>{Qt::Key_Up} << 0;
}

void ChooserTest::keyboardScrolls()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, value);
    Fixture f;
    f.makePictures("Icon", 300);
    QVERIFY(f.start());
    // Opened without waiting for the 300 thumbnails: the scroll range and the focus have to be
    // right as soon as the window is up.
    IconChooser* chooser = openPictureChooser(*f.app, QStringLiteral("Icon"));
    QVERIFY(chooser);
    chooser->activateWindow();
    // QApplication::focusWidget gives null while no window of the program is active, so the test
    // waits for activation before it asks who has the focus.
    QVERIFY(QTest::qWaitForWindowActive(chooser));
    // The keys go to the scroll bar from the start.
    QCOMPARE(QApplication::focusWidget(), chooser->scrollBar());
    // The keys go to whichever widget holds the focus at that moment, not to the scroll bar by
    // name, so a press that moved the focus away would show up in the final value.
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(chooser->scrollBar()->value(), value);
    QCOMPARE(chooser->sheet()->y(), -value);
}

// With 120 pictures the sheet can scroll 79 pixels, so three notches, 495 pixels, stop there. 20
// pictures make two rows, 86 pixels, which fit in the window and leave nothing to scroll.
void ChooserTest::wheelScrolls_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<QString>("over");
    QTest::addColumn<int>("notches");  // towards the user: down the sheet
    QTest::addColumn<int>("value");
    // A notch scrolls three arrow steps of 55 pixels.
    QTest::newRow("over a thumbnail") << 300 << "cell" << 1 << 165;
    QTest::newRow("over the sheet between thumbnails") << 300 << "sheet" << 1 << 165;
    QTest::newRow("over the scroll bar") << 300 << "bar" << 1 << 165;
    QTest::newRow("three notches stop at the end") << 120 << "cell" << 3 << 79;
    QTest::newRow("a notch up at the top") << 300 << "cell" << -1 << 0;
    QTest::newRow("nothing to scroll") << 20 << "cell" << 1 << 0;
}

void ChooserTest::wheelScrolls()
{
    QFETCH(int, pictures);
    QFETCH(QString, over);
    QFETCH(int, notches);
    QFETCH(int, value);
    Fixture f;
    f.makePictures("Icon", pictures);
    QVERIFY(f.start());
    IconChooser* chooser = openPictureChooser(*f.app, QStringLiteral("Icon"));
    QVERIFY(chooser);
    // The casts bring both branches to QWidget*. For a cell the target is still the sheet, since
    // the cells are areas of it and not widgets of their own.
    QWidget* target = over == QLatin1String("bar") ? static_cast<QWidget*>(chooser->scrollBar()) : chooser->sheet();
    // Between cells 0 and 1 of the second row lies only the sheet.
    const QPoint at = over == QLatin1String("sheet")  ? QPoint(4, 50)
                      : over == QLatin1String("cell") ? ThumbnailSheet::cellRect(12).topLeft() + QPoint(5, 5)
                                                      : QPoint(5, 5);
    for (int i = 0; i < std::abs(notches); ++i) {
        // An angle delta of 120 is one notch in Qt, and a negative one turns towards the user;
        // hence the sign is the reverse of the notches column. The pixel delta stays empty, as
        // with an ordinary mouse wheel.
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // As from the window system: a wheel the widget under the pointer
        // leaves goes on to the widgets it lies on. (sendEvent would mark it
        // as the program's own, which goes to the one widget only.)
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(target, &wheel);
    }
    QCOMPARE(chooser->scrollBar()->value(), value);
    QCOMPARE(chooser->sheet()->y(), -value);
}

// The listing goes by file name, not by content: the ending counts in either case, the dot file
// and the png are left out, and a file that cannot be decoded still takes its cell and its place
// in the count.
void ChooserTest::listingKeepsGoingPastUnreadableFiles()
{
    Fixture f;
    QDir().mkpath(f.folder("Icon"));
    QDir icons(f.folder("Icon"));
    writePicture(icons.filePath("1.ico"), QSize(32, 32), Qt::blue);
    writeGarbage(icons.filePath("2.ico"));
    writePicture(icons.filePath("3.BMP"), QSize(100, 50), Qt::green);
    writePicture(icons.filePath(".hidden.ico"), QSize(32, 32), Qt::red);
    writePicture(icons.filePath("picture.png"), QSize(32, 32), Qt::red);
    QVERIFY(f.start());
    IconChooser* chooser = f.open(QStringLiteral("Icon"));
    QVERIFY(chooser);
    QCOMPARE(chooser->pictureNames(), (QStringList{"1.ico", "2.ico", "3.BMP"}));
    QCOMPARE(chooser->windowTitle(), QStringLiteral("Доступно  3  иконки"));
    QVERIFY(inked(chooser->sheet()->image(0)));
    // The garbage file's cell stays white, yet the next line finds its path in the tooltip, so the
    // user can tell which file it is.
    QVERIFY(!inked(chooser->sheet()->image(1)));
    QCOMPARE(chooser->sheet()->toolTipAt(1), QDir::toNativeSeparators(icons.filePath("2.ico")));
    QVERIFY(inked(chooser->sheet()->image(2)));
    // The 100 x 50 picture is scaled to the cell's width and centred in its height, so the middle
    // pixel lies inside it.
    QCOMPARE(chooser->sheet()->image(2).pixelColor(18, 18), QColor(Qt::green));
}

void ChooserTest::missingFolderListsNothing()
{
    Fixture f;
    QVERIFY(f.start());
    // The folder is removed after the start, so that nothing done there can bring it back.
    // removeRecursively also succeeds when there is no folder.
    QVERIFY(QDir(f.folder("Icon")).removeRecursively());
    IconChooser* chooser = f.open(QStringLiteral("Icon"));
    QVERIFY(chooser);
    QVERIFY(chooser->pictureNames().isEmpty());
    QCOMPARE(chooser->windowTitle(), QStringLiteral("Доступно  0  иконки"));
    QCOMPARE(chooser->height(), 337);
    QCOMPARE(chooser->cellCount(), 0);
}

void ChooserTest::menuEntries()
{
    Fixture f;
    f.makePictures("Icon", 3);
    f.makePictures("Skin", 2, QStringLiteral(".bmp"));
    QVERIFY(f.start());
    // "Сменить иконку" on a button that holds nothing opens nothing.
    f.app->selectedButton = 2;
    // With an empty slot the action returns before it touches anything: no chooser exists and
    // chooserMode stays empty as well.
    f.triggerMenu("changeIconAction");
    QVERIFY(!IconChooser::current());
    QVERIFY(f.app->chooserMode.isEmpty());
    // "Сменить обложку" always opens it.
    f.triggerMenu("changeSkinAction");
    QVERIFY(IconChooser::current());
    QCOMPARE(IconChooser::current()->mode(), QStringLiteral("Skin"));
    QCOMPARE(IconChooser::current()->pictureNames(), (QStringList{"0.bmp", "1.bmp"}));
    IconChooser::current()->close();
    // Closing resets current() at once, even if the object itself goes later through the event
    // loop.
    QVERIFY(!IconChooser::current());
    // On an assigned button it opens in icon mode.
    f.assign(0, 2, QStringLiteral("notes.txt"));
    f.app->selectedButton = 2;
    f.triggerMenu("changeIconAction");
    QVERIFY(IconChooser::current());
    QCOMPARE(f.app->chooserMode, QStringLiteral("Icon"));
    QCOMPARE(IconChooser::current()->pictureNames().size(), 3);
}

void ChooserTest::reopening()
{
    Fixture f;
    f.makePictures("Icon", 3);
    f.makePictures("Skin", 2, QStringLiteral(".bmp"));
    QVERIFY(f.start());
    f.assign(0, 0, QStringLiteral("a.txt"));
    QPointer<IconChooser> chooser = f.open(QStringLiteral("Icon"));
    // QPointer turns null when its object is deleted, which lets the end of the test watch both
    // windows go.
    QPointer<ApplyConfirmation> confirmation = f.choose(chooser, 1);
    QVERIFY(confirmation && confirmation->isVisible());
    QVERIFY(!chooser->isVisible());
    // The same mode again: the hidden chooser is shown as it was, nothing is
    // listed anew and the question stays open.
    f.makePictures("Icon", 4);
    QCOMPARE(f.open(QStringLiteral("Icon")), chooser.data());
    QVERIFY(chooser->isVisible());
    QCOMPARE(chooser->cellCount(), 3);
    QVERIFY(confirmation && confirmation->isVisible());
    // The other mode: the question and the gallery go, and a new chooser
    // lists the other folder.
    IconChooser* skins = f.open(QStringLiteral("Skin"));
    QVERIFY(skins && skins != chooser);
    QCOMPARE(skins->pictureNames().size(), 2);
    // The new chooser is the current one straight away, while the old windows may still await
    // deletion; the last check therefore polls until both pointers are null.
    QCOMPARE(IconChooser::current(), skins);
    QVERIFY(!ApplyConfirmation::current());
    QTRY_VERIFY(!chooser && !confirmation);
}

void ChooserTest::targetAwayKeepsItsAssignment_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("away");
    QTest::newRow("target there") << QStringLiteral("Отчёт.txt") << false;
    QTest::newRow("target away") << QStringLiteral("Отчёт.txt") << true;
    // The semicolon, the percent sign and the quotes must come through to the label and the slot
    // table unchanged.
    QTest::newRow("target away, odd name") << QStringLiteral("итог; 100% 'за' год.txt") << true;
}

// A button whose target is away for a while (a removable drive) shows no
// tooltip, yet it still takes a picture, and the question names its file.
void ChooserTest::targetAwayKeepsItsAssignment()
{
    QFETCH(QString, name);
    QFETCH(bool, away);
    Fixture f;
    const QStringList pictures = f.makePictures("Icon", 3);
    QVERIFY(f.start());
    const QString target = f.assign(1, 4, name);
    if (away) {
        QVERIFY(QFile::remove(target));
        // The faces are refreshed after the file has gone, which empties the tooltip. The name in
        // the question must then come from the stored assignment and not from the button.
        f.bar()->refreshButtonFaces();
        QVERIFY(f.bar()->button(4)->toolTip().isEmpty());
    }
    f.app->selectedButton = 4;
    f.triggerMenu("changeIconAction");
    QPointer<IconChooser> chooser = IconChooser::current();
    QVERIFY(chooser);
    QTRY_VERIFY(!chooser->listingActive());
    QPointer<ApplyConfirmation> confirmation = f.choose(chooser, 2);
    QVERIFY(confirmation);
    QCOMPARE(confirmation->nameLabel()->text(), name);
    confirmation->apply();
    // A slot is the group times kSlotsPerGroup plus the button. The icon list takes the picture
    // there, and the target list must keep the path of the missing file.
    const int slot = f.app->state().currentGroup * kSlotsPerGroup + 4;
    QCOMPARE(f.app->slotTable().icons().at(slot), pictures[2]);
    QCOMPARE(f.app->slotTable().targets().at(slot), target);
}

void ChooserTest::applyIcon()
{
    Fixture f;
    const QStringList pictures = f.makePictures("Icon", 12);
    QVERIFY(f.start());
    const QString target = f.assign(2, 4, QStringLiteral("Отчёт.txt"));
    // Targets and icons live in two files. Both are read before the change so that the comparison
    // after it can show that one line of Log2.DTQ differs and Log.DTQ not at all.
    const QList<QByteArray> targetsBefore = lines(f.path("Log.DTQ"));
    const QList<QByteArray> iconsBefore = lines(f.path("Log2.DTQ"));
    const QByteArray targetFileBefore = readAll(f.path("Log.DTQ"));
    QCOMPARE(iconsBefore.size(), 301);
    QCOMPARE(f.bar()->button(4)->toolTip(), QStringLiteral("Отчёт.txt"));

    f.app->selectedButton = 4;
    f.triggerMenu("changeIconAction");
    QPointer<IconChooser> chooser = IconChooser::current();
    QVERIFY(chooser);
    QTRY_VERIFY(!chooser->listingActive());
    // The thumbnail is copied now because the chooser that holds it is gone after applying. The
    // question's preview and the button's face are both compared with it.
    const QImage thumbnail = chooser->sheet()->image(7);
    QPointer<ApplyConfirmation> confirmation = f.choose(chooser, 7);
    QVERIFY(confirmation);
    QVERIFY(confirmation->isVisible());
    QVERIFY(!chooser->isVisible());
    // What the question shows.
    QCOMPARE(confirmation->objectName(), QStringLiteral("applyConfirmation"));
    QCOMPARE(confirmation->windowTitle(), QStringLiteral("Выбор иконки."));
    QCOMPARE(confirmation->promptLabel()->text(),
             QStringLiteral("Применить  иконку, к раннее выбранной вами кнопке для файла-"));
    QCOMPARE(confirmation->nameLabel()->text(), QStringLiteral("Отчёт.txt"));
    QCOMPARE(confirmation->nameLabel()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(confirmation->pathLabel()->text(), pictures[7]);
    // The label carries the full path but is hidden itself: isVisibleTo asks whether it would show
    // with its window, whatever state the window is in.
    QVERIFY(!confirmation->pathLabel()->isVisibleTo(confirmation));
    QCOMPARE(confirmation->previewLabel()->pixmap().toImage().convertToFormat(QImage::Format_RGB32), thumbnail);
    QCOMPARE(confirmation->previewLabel()->geometry(), QRect(6, 6, 37, 37));
    QCOMPARE(confirmation->applyButton()->text(), QStringLiteral("Применить"));
    QCOMPARE(confirmation->cancelButton()->text(), QStringLiteral("Отмена"));

    QTest::mouseClick(confirmation->applyButton(), Qt::LeftButton);
    // Button 4 shows the thumbnail at once.
    QCOMPARE(f.bar()->button(4)->face().toImage().convertToFormat(QImage::Format_RGB32), thumbnail);
    // Line 64 of Log2.DTQ, and nothing else, holds the picture's path.
    const QList<QByteArray> iconsAfter = lines(f.path("Log2.DTQ"));
    QCOMPARE(iconsAfter.size(), 301);
    // Button 4 of group 2 is slot 2 * 30 + 4 = 64, counted from 0. The other 300 lines must match
    // byte for byte.
    for (int k = 0; k < 301; ++k)
        if (k != 64)
            QCOMPARE(iconsAfter[k], iconsBefore[k]);
    // Until a picture is chosen, the icon line holds the target's own path; choosing replaces that
    // path with the picture's.
    QCOMPARE(iconsBefore[64], DataFiles::encode(target).value());
    QCOMPARE(iconsAfter[64], DataFiles::encode(pictures[7]).value());
    QCOMPARE(f.app->slotTable().icons().at(64), pictures[7]);
    QCOMPARE(readAll(f.path("Log.DTQ")), targetFileBefore);
    QCOMPARE(lines(f.path("Log.DTQ")), targetsBefore);
    QVERIFY(f.messages.isEmpty());
    // Both windows are gone.
    QVERIFY(!IconChooser::current());
    QVERIFY(!ApplyConfirmation::current());
    QTRY_VERIFY(!chooser && !confirmation);
    // The choice outlives a refresh of the faces: the face is drawn from it.
    f.bar()->refreshButtonFaces();
    QVERIFY(!showsEmptyFace(f.bar(), 4));
    QCOMPARE(f.bar()->button(4)->toolTip(), QStringLiteral("Отчёт.txt"));
}

// The question keeps the name it was opened with, but the slot is worked out from the current
// group and the selected button at the moment of applying: 1 * 30 + 7 = 37 here, not the 64 that
// applied on opening.
void ChooserTest::slotIsTakenAtApply()
{
    Fixture f;
    const QStringList pictures = f.makePictures("Icon", 3);
    QVERIFY(f.start());
    f.assign(2, 4, QStringLiteral("four.txt"));
    f.app->selectedButton = 4;
    IconChooser* chooser = f.open(QStringLiteral("Icon"));
    ApplyConfirmation* confirmation = f.choose(chooser, 2);
    QVERIFY(confirmation);
    const QList<QByteArray> before = lines(f.path("Log2.DTQ"));
    // While the question is open the user picks button 7 of group 1.
    f.app->state().currentGroup = 1;
    f.bar()->refreshButtonFaces();
    f.app->selectedButton = 7;
    QCOMPARE(confirmation->nameLabel()->text(), QStringLiteral("four.txt"));
    QTest::mouseClick(confirmation->applyButton(), Qt::LeftButton);
    const QList<QByteArray> after = lines(f.path("Log2.DTQ"));
    QCOMPARE(after[37], DataFiles::encode(pictures[2]).value());
    // Slot 64, which the question was opened for, keeps its line. The loop below covers it too;
    // this check names it when it fails.
    QCOMPARE(after[64], before[64]);
    for (int k = 0; k < 301; ++k)
        if (k != 37)
            QCOMPARE(after[k], before[k]);
}

void ChooserTest::cancelChangesNothing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Отмена") << false;
    QTest::newRow("close box") << true;
}

// Everything that applying could alter is noted first: both files, the icon list, the skin and the
// button's face. The cancel button and the close box must leave all of it equal and bring back the
// hidden chooser.
void ChooserTest::cancelChangesNothing()
{
    QFETCH(bool, closeBox);
    Fixture f;
    f.makePictures("Icon", 5);
    QVERIFY(f.start());
    f.assign(0, 1, QStringLiteral("b.txt"));
    f.app->selectedButton = 1;
    const QByteArray targets = readAll(f.path("Log.DTQ"));
    const QByteArray icons = readAll(f.path("Log2.DTQ"));
    const QStringList iconList = f.app->slotTable().icons();
    const QString skin = f.app->state().skin;
    const QImage face = f.bar()->button(1)->face().toImage();
    IconChooser* chooser = f.open(QStringLiteral("Icon"));
    // A QImage gets a new cache key when its pixels are replaced or changed, so an equal key
    // afterwards shows that the thumbnail was kept and not drawn again.
    const qint64 cell = chooser->sheet()->image(3).cacheKey();
    QPointer<ApplyConfirmation> confirmation = f.choose(chooser, 3);
    QVERIFY(confirmation);
    if (closeBox)
        confirmation->close();
    else
        QTest::mouseClick(confirmation->cancelButton(), Qt::LeftButton);
    QVERIFY(!ApplyConfirmation::current());
    QTRY_VERIFY(!confirmation);
    // The same chooser again, with the same thumbnails.
    QCOMPARE(IconChooser::current(), chooser);
    QVERIFY(chooser->isVisible());
    QCOMPARE(chooser->cellCount(), 5);
    QCOMPARE(chooser->sheet()->image(3).cacheKey(), cell);
    QCOMPARE(readAll(f.path("Log.DTQ")), targets);
    QCOMPARE(readAll(f.path("Log2.DTQ")), icons);
    QCOMPARE(f.app->slotTable().icons(), iconList);
    QCOMPARE(f.app->state().skin, skin);
    QCOMPARE(f.bar()->button(1)->face().toImage(), face);
}

void ChooserTest::showsBeforeItsThumbnailsArrive()
{
    Fixture f;
    const QStringList paths = f.makePictures("Icon", 12);
    QVERIFY(f.start());
    f.assign(0, 0, QStringLiteral("a.txt"));
    // The window is up with its cells in place and white; the pictures are
    // decoded elsewhere and arrive through the event loop.
    IconChooser* chooser = openPictureChooser(*f.app, QStringLiteral("Icon"));
    QVERIFY(chooser);
    QVERIFY(chooser->isVisible());
    QVERIFY(chooser->listingActive());
    QCOMPARE(chooser->windowTitle(), QStringLiteral("Доступно  12  иконки"));
    QCOMPARE(chooser->cellCount(), 12);
    for (int k = 0; k < 12; ++k)
        QVERIFY(!inked(chooser->sheet()->image(k)));
    // A cell still waiting for its picture offers nothing to choose.
    QVERIFY(!f.choose(chooser, 5));
    QVERIFY(chooser->isVisible());
    // The polling runs the event loop, which delivers the pictures. The cell refused above can be
    // chosen afterwards.
    QTRY_VERIFY(!chooser->listingActive());
    for (int k = 0; k < 12; ++k) {
        QVERIFY(inked(chooser->sheet()->image(k)));
        QCOMPARE(chooser->sheet()->toolTipAt(k), paths[k]);
    }
    QVERIFY(f.choose(chooser, 5));
}

void ChooserTest::closingMidListingStopsIt()
{
    Fixture f;
    f.makePictures("Icon", 60);
    QVERIFY(f.start());
    // The first thumbnail to arrive closes the chooser, as its close box or
    // the end of the session would.
    QPointer<IconChooser> closed = openPictureChooser(*f.app, QStringLiteral("Icon"));
    QVERIFY(closed);
    QVERIFY(closed->listingActive());
    // -1 means that no thumbnail has arrived yet. The first arrival sets the count, so any later
    // signal lands in drawnAfter instead.
    int drawnAtClose = -1;
    int drawnAfter = 0;
    // The chooser is also the context object, so the connection ends with it. The handler closes
    // the chooser from inside its own signal, which the drawing code has to withstand.
    connect(closed, &IconChooser::thumbnailDrawn, closed, [&] {
        if (drawnAtClose >= 0) {
            ++drawnAfter;
            return;
        }
        drawnAtClose = 0;
        // Counts the cells that have a tooltip, which a cell gets along with its thumbnail.
        // Exactly one is expected, as the first arrival closes the window.
        for (int k = 0; k < closed->cellCount(); ++k)
            drawnAtClose += closed->sheet()->toolTipAt(k).isEmpty() ? 0 : 1;
        closed->close();
    });
    QTRY_VERIFY(drawnAtClose >= 0);
    // Closing may already have led to deletion while the event loop ran, so a null pointer is
    // accepted besides a hidden, idle chooser.
    QVERIFY(!closed || (!closed->isVisible() && !closed->listingActive()));
    QVERIFY(!IconChooser::current());
    // Gone with decodes still under way: they end on their own and hand
    // nothing to it.
    delete closed.data();
    QTest::qWait(200);
    QCOMPARE(drawnAtClose, 1);
    QCOMPARE(drawnAfter, 0);
    // A new opening lists everything.
    IconChooser* again = f.open(QStringLiteral("Icon"));
    QVERIFY(again);
    QCOMPARE(again->pictureNames().size(), 60);
    // A tooltip on the last of the 60 cells shows that the new listing ran to its end, unaffected
    // by the one broken off.
    QVERIFY(!again->sheet()->toolTipAt(59).isEmpty());
}

void ChooserTest::applySkin()
{
    Fixture f;
    QDir().mkpath(f.folder("Skin"));
    const QString skinPath = QDir::toNativeSeparators(QDir(f.folder("Skin")).filePath("blue.bmp"));
    writePicture(skinPath, QSize(100, 70), QColor(0, 0, 160));
    QVERIFY(f.start());
    const QByteArray targets = readAll(f.path("Log.DTQ"));
    const QByteArray icons = readAll(f.path("Log2.DTQ"));
    // A copy of the stored settings, compared after applying: the new skin is held in the running
    // state and reaches neither the settings nor the two files yet.
    const auto settings = f.pf.settings;
    f.triggerMenu("changeSkinAction");
    IconChooser* chooser = IconChooser::current();
    QVERIFY(chooser);
    QTRY_VERIFY(!chooser->listingActive());
    QCOMPARE(chooser->windowTitle(), QStringLiteral("Выбор обложки"));
    QPointer<ApplyConfirmation> confirmation = f.choose(chooser, 0);
    QVERIFY(confirmation);
    QCOMPARE(confirmation->windowTitle(), QStringLiteral("Выбранная обложка"));
    QCOMPARE(confirmation->promptLabel()->text(), QStringLiteral("Применить обложку?"));
    QCOMPARE(confirmation->nameLabel()->text(), QStringLiteral("blue.bmp"));
    // The count is taken just before the click, so that the one call expected from applying stands
    // apart from earlier ones.
    const int fronts = f.pf.count("bringToFront");
    QTest::mouseClick(confirmation->applyButton(), Qt::LeftButton);
    QCOMPARE(f.app->state().skin, skinPath);
    QCOMPARE(f.bar()->skinTile().size(), QSize(100, 70));
    QCOMPARE(f.bar()->skinTile().pixelColor(50, 35), QColor(0, 0, 160));
    // Empty buttons take their picture from the skin, so they must change together with the tile.
    QCOMPARE(f.bar()->emptyPixmap().toImage().pixelColor(50, 35), QColor(0, 0, 160));
    QCOMPARE(f.pf.count("bringToFront"), fronts + 1);
    // Nothing is written until the bar shuts down.
    QCOMPARE(readAll(f.path("Log.DTQ")), targets);
    QCOMPARE(readAll(f.path("Log2.DTQ")), icons);
    QVERIFY(f.pf.settings == settings);
    QVERIFY(f.messages.isEmpty());
    QVERIFY(!IconChooser::current());
    QTRY_VERIFY(!confirmation);
}

// Applying reads the skin file again instead of relying on the thumbnail. When that fails, the
// state and the tile stay as they were, one message names the file, and both windows still close.
void ChooserTest::skinThatNoLongerLoadsKeepsTheSkin()
{
    Fixture f;
    QDir().mkpath(f.folder("Skin"));
    const QString skinPath = QDir::toNativeSeparators(QDir(f.folder("Skin")).filePath("blue.bmp"));
    writePicture(skinPath, QSize(100, 70), QColor(0, 0, 160));
    QVERIFY(f.start());
    const QString skin = f.app->state().skin;
    // An unchanged cache key shows that the tile was not even replaced by an equal picture.
    const qint64 tile = f.bar()->skinTile().cacheKey();
    IconChooser* chooser = f.open(QStringLiteral("Skin"));
    ApplyConfirmation* confirmation = f.choose(chooser, 0);
    QVERIFY(confirmation);
    // The file is spoiled while the question is open.
    writeGarbage(skinPath);
    QTest::mouseClick(confirmation->applyButton(), Qt::LeftButton);
    QCOMPARE(f.app->state().skin, skin);
    QCOMPARE(f.bar()->skinTile().cacheKey(), tile);
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages[0].startsWith(QStringLiteral("ALT_X _Tavik-Ledge: ")));
    QVERIFY(f.messages[0].contains(skinPath));
    QVERIFY(!IconChooser::current());
    QVERIFY(!ApplyConfirmation::current());
}

void ChooserTest::confirmationStaysTopmost()
{
    Fixture f;
    f.makePictures("Icon", 2);
    QVERIFY(f.start());
    f.assign(0, 0, QStringLiteral("a.txt"));
    IconChooser* chooser = f.open(QStringLiteral("Icon"));
    ApplyConfirmation* confirmation = f.choose(chooser, 0);
    QVERIFY(confirmation);
    QCOMPARE(confirmation->topmostTimer().interval(), 200);
    QVERIFY(confirmation->topmostTimer().isActive());
    // Counted once both windows are up, so that their own opening calls do not add to the result.
    // Two more calls show that the timer repeats; more than two are accepted, since polling may
    // take longer than two intervals.
    const int before = f.pf.count("setTopmost on");
    QTRY_VERIFY(f.pf.count("setTopmost on") >= before + 2);
    QTest::mouseClick(confirmation->cancelButton(), Qt::LeftButton);
}

// QTEST_MAIN creates the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(ChooserTest)
#include "chooser_test.moc"
