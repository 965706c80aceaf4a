// The picture chooser's widget tests share this: a real bar on the platform
// double in a temporary program folder, picture files, and the chooser
// opened and picked from.
#pragma once

#include "app/appcontroller.h"
#include "app/dialoghooks.h"
#include "platform/fake/fakeplatform.h"
#include "ui/bar/barwindow.h"
#include "ui/dialogs/chooser.h"
#include "ui/dialogs/confirmation.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace tavik::testchooser {

inline void writePicture(const QString& path, QSize size, QColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QVERIFY(img.save(path, "BMP"));
}

inline void writeGarbage(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is no picture");
}

inline bool inked(const QImage& cell)
{
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            if (cell.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

// A bar on the double in a temporary program folder; the folders Icon and
// Skin are made by the test before the start, so the first-run export
// leaves them alone.
struct Fixture {
    QTemporaryDir dir;
    FakePlatform pf;
    QStringList messages;
    std::unique_ptr<AppController> app;

    Fixture() { pf.user = "tester"; }
    ~Fixture()
    {
        delete ApplyConfirmation::current();
        delete IconChooser::current();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString folder(const char* mode) const { return dir.filePath(QString::fromLatin1(mode)); }

    // n bitmaps 0.ico, 1.ico, … in the folder of a mode.
    QStringList makePictures(const char* mode, int n, const QString& suffix = QStringLiteral(".ico"))
    {
        QDir().mkpath(folder(mode));
        QStringList paths;
        for (int k = 0; k < n; ++k) {
            const QString p = QDir(folder(mode)).filePath(QString::number(k) + suffix);
            writePicture(p, QSize(34, 34), QColor(10 + k % 200, 100, 200));
            paths << QDir::toNativeSeparators(p);
        }
        return paths;
    }

    bool start()
    {
        QDir().mkpath(folder("Icon"));
        QDir().mkpath(folder("Skin"));
        app = std::make_unique<AppController>(pf, AppPaths{dir.path(), dir.filePath("tavik-ledge")});
        app->setMessageFunction([this](QMessageBox::Icon, const QString& c, const QString& t) {
            messages << c + QStringLiteral(": ") + t;
        });
        installWindows(*app);
        return app->start();
    }

    BarWindow* bar() const { return app->bar(); }

    // Drops a new file on button i of group g, which becomes the current
    // group (and exists).
    QString assign(int group, int i, const QString& name)
    {
        if (app->state().lastGroup < group)
            app->state().lastGroup = static_cast<std::uint8_t>(group);
        const QString p = path(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        f.close();
        Pixels icon;
        icon.width = icon.height = 32;
        icon.argb.assign(32 * 32, 0xff3060c0);
        pf.icons[QDir::toNativeSeparators(p).toStdString()] = icon;
        app->state().currentGroup = group;
        bar()->refreshButtonFaces();
        bar()->dropFiles(i, {p});
        return QDir::toNativeSeparators(p);
    }

    void triggerMenu(const char* name)
    {
        QAction* action = bar()->contextMenu()->findChild<QAction*>(QString::fromLatin1(name));
        QVERIFY(action);
        action->trigger();
    }

    // Opens the chooser and waits until every thumbnail has arrived.
    IconChooser* open(const QString& mode)
    {
        IconChooser* chooser = openPictureChooser(*app, mode);
        if (chooser && !QTest::qWaitFor([chooser] { return !chooser->listingActive(); }, 20000))
            qWarning("the chooser's thumbnails did not all arrive within 20 s");
        return chooser;
    }

    ApplyConfirmation* choose(IconChooser* chooser, int k)
    {
        QTest::mouseClick(chooser->sheet(), Qt::LeftButton, {}, ThumbnailSheet::cellRect(k).center());
        return ApplyConfirmation::current();
    }
};

}  // namespace tavik::testchooser
