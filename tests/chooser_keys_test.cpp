// The picture chooser by the keyboard, and what the dialogs leave behind
// once they are closed.
#include "support/chooser.h"

#include <QApplication>
#include <QPixmapCache>
#include <QScrollBar>
#include <QtTest>

using namespace tavik;
using namespace tavik::testchooser;

class ChooserKeysTest : public QObject {
    Q_OBJECT
private slots:
    void keyboardOnThePictures_data();
    void keyboardOnThePictures();
    void closedDialogsLeaveNoCaches();
};

void ChooserKeysTest::keyboardOnThePictures_data()
{
    // 300 pictures, ten to a row; the viewport shows ten rows.
    QTest::addColumn<bool>("tab");  // Tab first: from the scroll bar to the pictures
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("value");     // of the scroll bar
    QTest::addColumn<int>("question");  // the picture asked about; -1: none
    QTest::addColumn<bool>("closed");
    using K = QList<int>;
    QTest::newRow("tab reaches the first") << true << K{} << 0 << 0 << -1 << false;
    QTest::newRow("right") << true << K{Qt::Key_Right} << 1 << 0 << -1 << false;
    QTest::newRow("left at the first") << true << K{Qt::Key_Left} << 0 << 0 << -1 << false;
    QTest::newRow("down twice") << true << K{Qt::Key_Down, Qt::Key_Down} << 20 << 0 << -1 << false;
    QTest::newRow("up from the second row") << true << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_Up} << 1 << 0 << -1 << false;
    // Row 10 (330 to 366) comes whole into the 337 pixels shown.
    QTest::newRow("page down") << true << K{Qt::Key_PageDown} << 100 << 40 << -1 << false;
    // The last row (938 to 974) with the margin below it in sight.
    QTest::newRow("end") << true << K{Qt::Key_End} << 299 << 648 << -1 << false;
    QTest::newRow("down from the last row") << true << K{Qt::Key_End, Qt::Key_Down} << 299 << 648 << -1 << false;
    QTest::newRow("end, then home") << true << K{Qt::Key_End, Qt::Key_Home} << 0 << 0 << -1 << false;
    QTest::newRow("return asks") << true << K{Qt::Key_Right, Qt::Key_Return} << 1 << 0 << 1 << false;
    QTest::newRow("enter asks") << true << K{Qt::Key_End, Qt::Key_Enter} << 299 << 648 << 299 << false;
    QTest::newRow("space asks") << true << K{Qt::Key_Down, Qt::Key_Space} << 10 << 0 << 10 << false;
    QTest::newRow("escape on the pictures") << true << K{Qt::Key_Escape} << 0 << 0 << -1 << true;
    QTest::newRow("escape on the scroll bar") << false << K{Qt::Key_Escape} << 0 << 0 << -1 << true;
}

// The pictures take the keyboard: the arrows move the frame and bring its
// picture into sight, Enter asks about it as a click does, Esc closes.
void ChooserKeysTest::keyboardOnThePictures()
{
    QFETCH(bool, tab);
    QFETCH(QList<int>, keys);
    QFETCH(int, current);
    QFETCH(int, value);
    QFETCH(int, question);
    QFETCH(bool, closed);
    Fixture f;
    const QStringList paths = f.makePictures("Icon", 300);
    QVERIFY(f.start());
    f.assign(0, 0, QStringLiteral("a.txt"));
    QPointer<IconChooser> chooser = f.open(QStringLiteral("Icon"));
    QVERIFY(chooser);
    chooser->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(chooser));
    if (tab) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), chooser->sheet());
    }
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    if (closed) {
        QVERIFY(!IconChooser::current());
        QTRY_VERIFY(!chooser);
        return;
    }
    QCOMPARE(chooser->sheet()->current(), current);
    QCOMPARE(chooser->scrollBar()->value(), value);
    QCOMPARE(chooser->sheet()->y(), -value);
    if (question < 0) {
        QTest::qWait(20);
        QVERIFY(!ApplyConfirmation::current());
        return;
    }
    QTRY_VERIFY(ApplyConfirmation::current());
    QCOMPARE(ApplyConfirmation::current()->path(), paths[question]);
    QVERIFY(!chooser->isVisible());
}

// The style's pixmaps of the dialogs' controls go once the last dialog
// has gone, not while one is still open.
void ChooserKeysTest::closedDialogsLeaveNoCaches()
{
    Fixture f;
    f.makePictures("Icon", 30);
    QVERIFY(f.start());
    f.assign(0, 0, QStringLiteral("a.txt"));
    QPointer<IconChooser> chooser = f.open(QStringLiteral("Icon"));
    QVERIFY(chooser);
    f.triggerMenu("settingsAction");
    QWidget* settings = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("settingsDialog") && w->isVisible())
            settings = w;
    QVERIFY(settings);
    const QString key = QStringLiteral("tavik-test-dialog-pixmap");
    QVERIFY(QPixmapCache::insert(key, QPixmap(8, 8)));
    QPixmap found;

    chooser->close();
    QTRY_VERIFY(!chooser);
    QTest::qWait(700);
    QVERIFY(!f.app->dialogsGoneTimer().isActive());
    QVERIFY(QPixmapCache::find(key, &found));

    settings->close();
    QTRY_VERIFY(f.app->dialogsGoneTimer().isActive());
    QTRY_VERIFY(!QPixmapCache::find(key, &found));
}

QTEST_MAIN(ChooserKeysTest)
#include "chooser_keys_test.moc"
