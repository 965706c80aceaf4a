// GLib's gio as the Linux back end loads it: not in the process until a
// desktop entry is started or GNOME's settings are read, then every
// function the back end calls; a library that is missing, or one without
// those functions, is said in Russian instead.
#include "platform/x11/gio_api.h"

#include "platform/x11/x11_launch.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavik::x11;

namespace {

bool gioMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libgio-2.0.so");
}

}  // namespace

class GioApiTest : public QObject {
    Q_OBJECT

private slots:
    void loadedAtTheFirstUse();
    void unusableLibrary_data();
    void unusableLibrary();
};

void GioApiTest::loadedAtTheFirstUse()
{
    QVERIFY(!gioMapped());
    // A button's name and icon are read with GLib's core, not gio.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notepad.desktop"));
    QFile entry(path);
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Notepad\nIcon=accessories-text-editor\nExec=true\n");
    entry.close();
    QCOMPARE(readDesktopEntry(path).name, QStringLiteral("Notepad"));
    QVERIFY(!gioMapped());

    QString why;
    const gio::Api* api = gio::api(&why);
    QVERIFY2(api, qPrintable(why));
    QVERIFY(gioMapped());
    QCOMPARE(gio::api(nullptr), api);
    // Every function was found (a missing one gives no table at all).
    QVERIFY(api->object_unref && api->desktop_app_info_launch_uris_as_manager && api->settings_sync);
}

void GioApiTest::unusableLibrary_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");
    QTest::newRow("not installed") << "tavik-no-such-gio-2.0"
                                   << "нет библиотеки GLib libtavik-no-such-gio-2.0.so.0, которой запускаются "
                                      "ярлыки приложений и читаются настройки GNOME";
    // GLib's core has none of gio's functions.
    QTest::newRow("without the functions") << "glib-2.0"
                                           << "в библиотеке GLib libglib-2.0.so.0 нет функции g_object_unref";
}

void GioApiTest::unusableLibrary()
{
    QFETCH(QString, name);
    QFETCH(QString, why);
    QString reason;
    QVERIFY(!gio::load(name, 0, &reason));
    QVERIFY2(reason.startsWith(why), qPrintable(reason));
}

QTEST_GUILESS_MAIN(GioApiTest)
#include "gio_api_test.moc"
