// The icon export with the Linux back end's stock icons from the theme.
#include "image/firstrun.h"
#include "platform/x11/icontheme.h"
#include "platform/x11/x11platform.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace tavik;

// Works with whatever icon theme is installed, so the number of icons is found by asking up to the
// first null picture.
class FirstRunX11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Runs before the other tests, so configuration looked up through this variable does not
        // come from the user's own folder.
        qputenv("XDG_CONFIG_HOME", QDir::tempPath().toUtf8() + "/tavik-firstrun-x11-config");
    }

    void themeIsChosen()
    {
        ensureIconTheme();
        QVERIFY(!QIcon::themeName().isEmpty());
        // hicolor is the fallback theme of the icon theme standard; a real theme has to be found.
        QVERIFY(QIcon::themeName() != "hicolor");
    }

    void stockIconsAreStableAndEnd()
    {
        X11Platform p;
        int n = 0;
        while (!p.stockIcon(n).isNull()) {
            const Pixels px = p.stockIcon(n);
            QCOMPARE(px.width, 32);
            QCOMPARE(px.height, 32);
            QCOMPARE(px.argb.size(), std::size_t(32 * 32));
            ++n;
            // Ends the test if the back end never returns a null picture.
            QVERIFY(n < 1000);
        }
        QVERIFY2(n >= 20, qPrintable(QString::number(n)));  // Adwaita has most of the list
        // Numbers beyond the end stay null and do not wrap round to the first icons.
        QVERIFY(p.stockIcon(n + 5).isNull());
        QVERIFY(p.stockIcon(-1).isNull());
        // The same numbering from a fresh back end.
        X11Platform again;
        // The export names its files by these numbers, so a number must mean the same picture in
        // every instance.
        for (int i = 0; i < n; ++i)
            QVERIFY(again.stockIcon(i).argb == p.stockIcon(i).argb);
        // No picture is numbered twice.
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                QVERIFY(p.stockIcon(i).argb != p.stockIcon(j).argb);
    }

    void iconExportHasOneFilePerStockIcon()
    {
        X11Platform p;
        int n = 0;
        while (!p.stockIcon(n).isNull())
            ++n;
        QTemporaryDir dir;
        const ExportResult r = exportIconFolder(p, dir.path());
        QVERIFY2(r.ok, qPrintable(r.error));
        const QStringList files = QDir(dir.filePath("Icon")).entryList(QDir::Files);
        QCOMPARE(files.size(), n);
        for (int i = 0; i < n; ++i) {
            const QImage img(dir.filePath("Icon/" + QString::number(i) + ".ico"), "BMP");
            QCOMPARE(img.size(), QSize(34, 34));
            for (int k = 0; k < 34; ++k) {
                // Icons end at 31, so column 33 and row 32 lie in the margin.
                QCOMPARE(img.pixel(33, k), qRgb(252, 255, 255));
                QCOMPARE(img.pixel(k, 32), qRgb(252, 255, 255));
            }
        }
    }

    void pixelConversionsRoundTrip()
    {
        QImage img(3, 2, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        img.setPixel(0, 0, 0x80ff0000);
        img.setPixel(2, 1, 0xff00ff00);
        // Premultiplied, the first pixel is stored as 0x80800000; the conversion has to scale red
        // back, 128 * 255 / 128 = 255.
        const Pixels px = pixelsFromImage(img.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        QCOMPARE(px.width, 3);
        QCOMPARE(px.height, 2);
        QCOMPARE(px.argb[0], 0x80ff0000u);  // not premultiplied
        // Rows follow one another: x = 2, y = 1 at width 3 is index 1 * 3 + 2 = 5.
        QCOMPARE(px.argb[5], 0xff00ff00u);
        QCOMPARE(imageFromPixels(px), img);
        Pixels broken = px;
        // Five values for 3 x 2 pixels: a count that does not match the size gives a null image.
        broken.argb.pop_back();
        QVERIFY(imageFromPixels(broken).isNull());
        QVERIFY(pixelsFromImage(QImage()).isNull());
    }
};

QTEST_MAIN(FirstRunX11Test)
#include "firstrun_x11_test.moc"
