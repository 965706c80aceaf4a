// The settings dialog's value labels and the ranges of its bars.
#include "core/settingslogic.h"

#include <QtTest>

using namespace tavik::settingsdialog;

// Qt Test runs a test slot once for each row its _data slot adds, so a new case is only a new row
// there. The expected values are written by hand, not computed with the code under test.
class SettingsLogicTest : public QObject {
    Q_OBJECT
private slots:
    void sizeText_data();
    void sizeText();
    void percentText_data();
    void percentText();
    void clampsToRange_data();
    void clampsToRange();
};

void SettingsLogicTest::sizeText_data()
{
    QTest::addColumn<double>("widthTw");
    QTest::addColumn<QString>("text");
    QTest::newRow("default 500") << 500.0 << QStringLiteral("33 X 33");
    QTest::newRow("smallest 360") << 360.0 << QStringLiteral("24 X 24");
    QTest::newRow("largest 960") << 960.0 << QStringLiteral("64 X 64");
    // At 15 twips to a pixel, 37.5 is exactly 2.5 pixels. A half goes to the even neighbour: 2
    // here, 4 for the 3.5 pixels of the next row.
    QTest::newRow("2.5 pixels rounds to 2") << 37.5 << QStringLiteral("2 X 2");
    QTest::newRow("3.5 pixels rounds to 4") << 52.5 << QStringLiteral("4 X 4");
    QTest::newRow("above 255 pixels stays 255") << 15.0 * 300 << QStringLiteral("255 X 255");
    QTest::newRow("negative stays 0") << -45.0 << QStringLiteral("0 X 0");
}

void SettingsLogicTest::sizeText()
{
    QFETCH(double, widthTw);
    QFETCH(QString, text);
    // The qualified name is needed: a plain sizeText would find this slot, which hides the
    // function under test.
    QCOMPARE(tavik::settingsdialog::sizeText(widthTw), text);
}

void SettingsLogicTest::percentText_data()
{
    QTest::addColumn<int>("opacity");
    QTest::addColumn<QString>("text");
    QTest::newRow("lowest 13") << 13 << QStringLiteral("5%");
    // The fraction is cut off, not rounded: 50 * 100 / 255 is 19.6 and shows as 19%.
    QTest::newRow("default 50") << 50 << QStringLiteral("19%");
    QTest::newRow("opaque 255") << 255 << QStringLiteral("100%");
    QTest::newRow("254 truncates") << 254 << QStringLiteral("99%");
    QTest::newRow("128") << 128 << QStringLiteral("50%");
    QTest::newRow("0") << 0 << QStringLiteral("0%");
}

void SettingsLogicTest::percentText()
{
    QFETCH(int, opacity);
    QFETCH(QString, text);
    QCOMPARE(tavik::settingsdialog::percentText(opacity), text);
}

void SettingsLogicTest::clampsToRange_data()
{
    // Index into the array in clampsToRange: 0 is the width, 1 the count, 2 the opacity. The two
    // must keep the same order.
    QTest::addColumn<int>("bar");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("size within") << 0 << 500.0 << 500;
    QTest::newRow("size below 360") << 0 << 300.0 << 360;
    QTest::newRow("size above 960") << 0 << 3840.0 << 960;
    // 400.5 lies inside 360 to 960, so this row tests the rounding alone.
    QTest::newRow("size rounds halves to even") << 0 << 400.5 << 400;
    QTest::newRow("count below 5") << 1 << 1.0 << 5;
    QTest::newRow("count 30") << 1 << 30.0 << 30;
    QTest::newRow("opacity below 13") << 2 << 0.0 << 13;
    QTest::newRow("opacity 255") << 2 << 255.0 << 255;
}

void SettingsLogicTest::clampsToRange()
{
    QFETCH(int, bar);
    QFETCH(double, value);
    QFETCH(int, expected);
    const tavik::SettingRange ranges[] = {*tavik::settingskeys::kWidth.range, *tavik::settingskeys::kCount.range,
                                          *tavik::settingskeys::kOpacity.range};
    QCOMPARE(clampToRange(ranges[bar], value), expected);
}

QTEST_GUILESS_MAIN(SettingsLogicTest)
#include "settings_logic_test.moc"
