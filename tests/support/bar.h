// A bar on the platform double in a temporary program folder, as the widget
// tests start it, and what they read off it.
#pragma once

#include "app/appcontroller.h"
#include "platform/fake/fakeplatform.h"
#include "ui/bar/barwindow.h"
#include "ui/bar/launchbutton.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace tavik::testbar {

// A path as the bar keeps and hands it on: in the system's own spelling,
// with `\` on Windows.
inline QString stored(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The icon the double gives the files a test makes.
inline Pixels solidIcon()
{
    Pixels p;
    p.width = p.height = 32;
    p.argb.assign(32 * 32, 0xff3060c0);
    return p;
}

// A menu item's or button's text without its keyboard mark ("&Настройки"
// is "Настройки"); a doubled "&&", a written "&", stays as it is.
inline QString withoutMark(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) {
            out += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
            out += QStringLiteral("&&");
            ++i;
        }
    }
    return out;
}

// The letter a text's keyboard mark picks, lower case; null without one.
inline QChar markedLetter(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return text.at(i + 1).toLower();
        ++i;
    }
    return {};
}

// The skin chosen as the skin chooser chooses it; whether it was taken, at
// once (a bar that reads pictures Patience::Whole answers at once).
inline bool applySkinNow(BarWindow* bar, const QString& path)
{
    bool applied = false;
    bar->applySkin(path, [&applied](bool ok) { applied = ok; });
    return applied;
}

// Whether button i shows the empty face: the very picture every empty
// button shares.
inline bool showsEmptyFace(const BarWindow* bar, int i)
{
    return bar->button(i)->face().cacheKey() == bar->emptyPixmap().cacheKey();
}

struct BarFixture {
    QTemporaryDir dir;
    FakePlatform pf;
    std::unique_ptr<AppController> app;

    BarFixture() { pf.user = "tester"; }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A file of one byte in the folder; withIcon: the double gives it
    // solidIcon (it is asked with the system's spelling of the path).
    QString makeFile(const QString& name, bool withIcon = true)
    {
        const QString p = path(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        if (withIcon)
            pf.icons[stored(p).toStdString()] = solidIcon();
        return p;
    }

    // The controller on the program folder (the test folder unless given),
    // its messages handed to record; then its start.
    bool start(AppController::MessageFn record, const QString& programFolder = {})
    {
        app = std::make_unique<AppController>(
            pf, AppPaths{programFolder.isEmpty() ? dir.path() : programFolder, dir.filePath("tavik-ledge")});
        if (record)
            app->setMessageFunction(std::move(record));
        return app->start();
    }

    BarWindow* bar() const { return app->bar(); }
};

}  // namespace tavik::testbar
