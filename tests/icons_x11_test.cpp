// The pictures of the Linux back end with and without an icon theme: every
// kind of target a button can hold shows a real picture, and the first-run
// export writes a full set. ctest runs this twice: with the installed theme,
// and with TAVIK_TEST_NO_ICON_THEME=1, for which XDG_DATA_DIRS names an empty
// folder, as on a desktop with no icon theme installed.
#include "image/builtin_pictures.h"
#include "image/firstrun.h"
#include "image/pixelimage.h"
#include "platform/x11/x11platform.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavik;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return !executable || f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// How many pixels are drawn (more opaque than not).
int drawnPixels(const Pixels& px)
{
    int n = 0;
    for (std::uint32_t argb : px.argb)
        n += (argb >> 24) >= 128;
    return n;
}

QRgb centre(const Pixels& px)
{
    return imageFromPixels(px).pixel(px.width / 2, px.height / 2) | 0xff000000u;
}

bool nearlyRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

}  // namespace

class IconsX11Test : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    bool noTheme_ = false;
    std::unique_ptr<X11Platform> platform_;

    QString target(const QString& kind)
    {
        const QString dir = tmp_.filePath("targets");
        QDir().mkpath(dir);
        if (kind == "text file") {
            const QString path = dir + "/notes.txt";
            writeFile(path, "some text\n");
            return path;
        }
        if (kind == "folder") {
            const QString path = dir + "/a folder";
            QDir().mkpath(path);
            return path;
        }
        if (kind == "desktop entry with a theme icon") {
            const QString path = dir + "/editor.desktop";
            writeFile(path, "[Desktop Entry]\nType=Application\nName=Editor\nExec=true\n"
                            "Icon=accessories-text-editor\n");
            return path;
        }
        if (kind == "desktop entry without an icon") {
            const QString path = dir + "/plain.desktop";
            writeFile(path, "[Desktop Entry]\nType=Application\nName=Plain\nExec=true\n");
            return path;
        }
        if (kind == "program") {
            const QString path = dir + "/run-me";
            writeFile(path, "#!/bin/sh\nexit 0\n", true);
            return path;
        }
        if (kind == "JPEG") {
            const QString path = dir + "/photo.jpg";
            QImage red(64, 48, QImage::Format_RGB32);
            red.fill(qRgb(255, 0, 0));
            red.save(path, "JPEG");
            return path;
        }
        if (kind == "damaged JPEG") {
            const QString path = dir + "/damaged.jpg";
            writeFile(path, QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(200, 'x'));
            return path;
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(tmp_.isValid());
        noTheme_ = qEnvironmentVariableIntValue("TAVIK_TEST_NO_ICON_THEME") == 1;
        // Before the first icon is looked up: the theme's folders are found
        // once per process. Nothing of the user's own icons comes in.
        QVERIFY(QDir().mkpath(tmp_.filePath("no icons")));
        qputenv("HOME", QFile::encodeName(tmp_.filePath("home")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(tmp_.filePath("data home")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp_.filePath("config")));
        qputenv("XDG_DATA_DIRS", noTheme_ ? QFile::encodeName(tmp_.filePath("no icons"))
                                          : QByteArray("/usr/local/share:/usr/share"));
        platform_ = std::make_unique<X11Platform>();
        qInfo("%s", noTheme_ ? "without an icon theme" : "with the installed icon theme");
    }

    void cleanupTestCase() { platform_.reset(); }

    void everyKindShowsAPicture_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"text file", "folder", "desktop entry with a theme icon",
                                 "desktop entry without an icon", "program", "JPEG", "damaged JPEG"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void everyKindShowsAPicture()
    {
        QFETCH(QString, kind);
        const QString path = target(kind);
        QVERIFY(!path.isEmpty());
        for (int size : {32, 64}) {
            const Pixels px = platform_->shellIconAt(path.toStdString(), size);
            QVERIFY2(!px.isNull(), "the empty face");
            QCOMPARE(px.width, size);
            QCOMPARE(px.height, size);
            QVERIFY2(drawnPixels(px) >= size * size / 8, qPrintable(QString::number(drawnPixels(px))));
            // The same the second time (the kind's picture is kept).
            QVERIFY(platform_->shellIconAt(path.toStdString(), size).argb == px.argb);
        }
    }

    // Without a theme a picture file shows itself; with one, the theme's
    // icon of its kind.
    void aPictureWithoutAThemeShowsItself()
    {
        const Pixels px = platform_->shellIconAt(target("JPEG").toStdString(), 32);
        QVERIFY(!px.isNull());
        QCOMPARE(nearlyRed(centre(px)), noTheme_);
        // A second picture of the same kind is itself, not the first one.
        const QString green = tmp_.filePath("targets/green.jpg");
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(qRgb(0, 255, 0));
        QVERIFY(image.save(green, "JPEG"));
        const Pixels other = platform_->shellIconAt(green.toStdString(), 32);
        QCOMPARE(other.argb == px.argb, !noTheme_);
    }

    // What a file is told to be is kept for each version of it: a text
    // file made a program shows a program's icon at the next asking.
    void aChangedFileShowsItsNewKind()
    {
        const QString path = tmp_.filePath("targets/becomes a program");
        QVERIFY(writeFile(path, "some text\n"));
        const Pixels text = platform_->shellIconAt(path.toStdString(), 32);
        QVERIFY(writeFile(path, "#!/bin/sh\nexit 0\n", true));
        const Pixels program = platform_->shellIconAt(path.toStdString(), 32);
        QVERIFY(!text.isNull() && !program.isNull());
        QVERIFY(program.argb != text.argb);
    }

    // A folder, a document and a program are told apart at a glance.
    void kindsLookDifferent()
    {
        const Pixels folder = platform_->shellIconAt(target("folder").toStdString(), 32);
        const Pixels file = platform_->shellIconAt(target("text file").toStdString(), 32);
        const Pixels program = platform_->shellIconAt(target("desktop entry without an icon").toStdString(), 32);
        QVERIFY(folder.argb != file.argb);
        QVERIFY(folder.argb != program.argb);
        QVERIFY(file.argb != program.argb);
    }

    void firstRunExportsFullFolders()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList problems = exportPictureFolders(*platform_, dir.path(), builtinPicture(1));
        QCOMPARE(problems, QStringList());
        QCOMPARE(QDir(dir.filePath("Skin")).entryList(QDir::Files).size(), 5);
        const QStringList icons = QDir(dir.filePath("Icon")).entryList(QDir::Files);
        QVERIFY2(icons.size() >= 40, qPrintable(QString::number(icons.size())));
        for (int i = 0; i < icons.size(); ++i) {
            const QImage img(dir.filePath("Icon/" + QString::number(i) + ".ico"), "BMP");
            QCOMPARE(img.size(), QSize(34, 34));
        }
    }
};

QTEST_MAIN(IconsX11Test)
#include "icons_x11_test.moc"
