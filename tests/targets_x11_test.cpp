// Targets opened by the Linux back end as the desktop opens them: desktop
// entries with their field codes, working folder, terminal and D-Bus
// activation, their names and icons; xdg-open watched for its answer.
// Stand-in programs on PATH record how they were started.
// Before Qt, whose signals/slots macros clash with member names in GIO.
#include <gio/gio.h>

#include "platform/x11/x11_process.h"
#include "platform/x11/x11platform.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavik;

namespace {

// The helper makes missing parent folders itself, so callers can name files in folders such as
// names/ or programs/ that nothing else creates.
void writeFile(const QString& path, const QByteArray& text, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    // Closing flushes the buffered text, so the file is complete before a program reads or runs
    // it.
    f.close();
    if (executable)
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A program that writes its working folder, the bus address and the Qt
// platform it was given (or "unset") and its arguments, NUL-separated, to
// the record file.
QByteArray recorderScript(const QString& record)
{
    const QByteArray r = QFile::encodeName(record);
    return "#!/bin/sh\nprintf '%s\\0' \"$(pwd)\" \"${DBUS_SESSION_BUS_ADDRESS-unset}\" \"${QT_QPA_PLATFORM-unset}\" "
           "\"$@\" > '" + r +
           ".part' && mv '" + r + ".part' '" + r + "'\n";
}

// Gives an empty list when there is no record, otherwise the working folder, the bus address and
// then the arguments.
QStringList readRecord(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Each item ends in NUL, so the split leaves one empty piece after the last: three items give
    // four pieces. Only that piece is dropped; empty arguments in between are kept.
    QList<QByteArray> parts = f.readAll().split('\0');
    parts.removeLast();
    QStringList out;
    for (const QByteArray& p : parts)
        out << QString::fromUtf8(p);
    return out;
}

// Children of this process that have ended and not been reaped.
int zombieChildren()
{
    int n = 0;
    const QString self = QString::number(::getpid());
    // Folders of /proc that are not processes have no stat file, and a process may end between the
    // listing and the open; both are skipped when the open fails.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        // pid (comm) state ppid ...: comm may hold blanks, so read after ')'.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        // For "12 (a b) Z 77 ..." the fields start at "Z" and "77", the state and the parent's id.
        // The size check covers a stat that came back empty.
        if (fields.size() > 1 && fields[0] == "Z" && fields[1] == self.toLatin1())
            ++n;
    }
    return n;
}

// Returns the middle pixel with its alpha forced to opaque, so it compares directly with qRgb().
// For 32 × 32 that is index 16 * 32 + 16 = 528. A null image gives 0, which no real pixel can
// give.
QRgb centre(const Pixels& px)
{
    if (px.isNull())
        return 0;
    return px.argb[static_cast<std::size_t>(px.height / 2 * px.width + px.width / 2)] | 0xff000000u;
}

}  // namespace

class TargetsX11Test : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    QString bin_, data_, home_, entries_, records_;
    QString rec(const QString& name) const { return records_ + "/" + name; }
    // The recorder program that writes to record `name`.
    QString recorder(const QString& name)
    {
        // The script lives in programs/ and its record in records/, so both can carry the same
        // name.
        const QString script = tmp_.filePath("programs/" + name);
        writeFile(script, recorderScript(rec(name)), true);
        return script;
    }
    QString entry(const QString& fileName, const QByteArray& body)
    {
        const QString path = entries_ + "/" + fileName;
        writeFile(path, "[Desktop Entry]\n" + body);
        return path;
    }
    std::unique_ptr<X11Platform> platform_;
    QStringList failures_;  // what the platform reported as not opened

private slots:
    void initTestCase();
    void cleanupTestCase();
    void displayName_data();
    void displayName();
    void entryIcon_data();
    void entryIcon();
    void changedEntryReadAgain_data();
    void changedEntryReadAgain();
    void launchEntry_data();
    void launchEntry();
    void launchFailureSaysWhy_data();
    void launchFailureSaysWhy();
    void xdgOpenAnswer_data();
    void xdgOpenAnswer();
    void noSessionBusStarted();
    void programStartedDirectly();
    void dbusActivationOnASessionBus();
};

void TargetsX11Test::initTestCase()
{
    QVERIFY(tmp_.isValid());
    bin_ = tmp_.filePath("bin");
    data_ = tmp_.filePath("data");
    home_ = tmp_.filePath("home");
    entries_ = tmp_.filePath("entries; $x 'q'");
    records_ = tmp_.filePath("records");
    for (const QString& d : {bin_, data_, home_, entries_, records_})
        QVERIFY(QDir().mkpath(d));

    // Stand-ins found on PATH before anything installed.
    writeFile(bin_ + "/x-terminal-emulator", recorderScript(rec("x-terminal-emulator")), true);
    writeFile(bin_ + "/users-terminal", recorderScript(rec("users-terminal")), true);
    writeFile(bin_ + "/dbus-launch", recorderScript(rec("dbus-launch")) + "exit 1\n", true);
    // xdg-open: records, and finds no handler for anything named "fail".
    writeFile(bin_ + "/xdg-open",
              recorderScript(rec("xdg-open")) + "case \"$1\" in *fail*) exit 3;; esac\nexit 0\n", true);

    qputenv("PATH", QFile::encodeName(bin_) + ":" + qgetenv("PATH"));
    qputenv("HOME", QFile::encodeName(home_));
    qputenv("XDG_DATA_HOME", QFile::encodeName(tmp_.filePath("data-home")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data_) + ":/usr/share");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(tmp_.filePath("runtime")));  // holds no bus
    qputenv("DISPLAY", ":97");  // libraries would start a bus for this display
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("TERMINAL");
    qunsetenv("LC_ALL");
    // What the bar does at start in a session without a bus, and in a
    // Wayland session that gave it no Qt platform.
    x11::avoidSessionBusAutolaunch();
    qunsetenv("QT_QPA_PLATFORM");
    x11::setForThisProcessOnly("QT_QPA_PLATFORM", "xcb");

    // Icons: one in the theme, one outside any theme, one anywhere.
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(qRgb(255, 0, 0));
    QVERIFY(QDir().mkpath(data_ + "/icons/hicolor/32x32/apps"));
    QVERIFY(red.save(data_ + "/icons/hicolor/32x32/apps/tavik-test-red.png"));
    QImage blue(red);
    blue.fill(qRgb(0, 0, 255));
    QVERIFY(QDir().mkpath(data_ + "/pixmaps"));
    QVERIFY(blue.save(data_ + "/pixmaps/tavik-test-blue.png"));
    QImage green(red);
    green.fill(qRgb(0, 255, 0));
    QVERIFY(green.save(tmp_.filePath("green picture.png")));

    platform_ = std::make_unique<X11Platform>();
    platform_->setOpenFailureHandler([this](const std::string& target) {
        failures_ << QString::fromStdString(target);
    });
}

void TargetsX11Test::cleanupTestCase()
{
    // Members are destroyed in reverse order, so failures_ would go before platform_, whose
    // handler appends to it. Resetting the platform here ends that use first.
    platform_.reset();
}

// An empty language or messages column sets the variable to an empty string, which has to count as
// no choice. An empty expected name means that the platform has none to offer.
void TargetsX11Test::displayName_data()
{
    QTest::addColumn<QString>("language");    // LANGUAGE
    QTest::addColumn<QString>("messages");    // LC_MESSAGES
    QTest::addColumn<QByteArray>("contents"); // of notepad.desktop; empty: a text file
    QTest::addColumn<QString>("expected");

    const QByteArray translated = "Type=Application\nName=Notepad\nName[ru]=Блокнот\nExec=true\n";
    QTest::newRow("LANGUAGE ru") << "ru" << "" << translated << "Блокнот";
    QTest::newRow("LC_MESSAGES ru_RU") << "" << "ru_RU.UTF-8" << translated << "Блокнот";
    QTest::newRow("LANGUAGE before LC_MESSAGES") << "en" << "ru_RU.UTF-8" << translated << "Notepad";
    QTest::newRow("no translation") << "de" << "" << translated << "Notepad";
    // Both translations fit ru_RU.UTF-8; the one with the country must win over plain ru, and the
    // encoding plays no part in the match.
    QTest::newRow("the country's own first")
        << "" << "ru_RU.UTF-8" << QByteArray("Type=Application\nName=N\nName[ru]=Р\nName[ru_RU]=РФ\nExec=true\n")
        << "РФ";
    QTest::newRow("a link entry") << "ru" << "" << QByteArray("Type=Link\nName=Site\nName[ru]=Сайт\nURL=http://x/\n")
                                  << "Сайт";
    QTest::newRow("no Name") << "ru" << "" << QByteArray("Type=Application\nExec=true\n") << "";
    // The text does not start with "Type=", so displayName() adds no group header and the key
    // stands outside any group.
    QTest::newRow("not a desktop entry") << "ru" << "" << QByteArray("Name=Блокнот\n") << "";
    // The length is given because the text starts with a NUL and would otherwise be taken as
    // empty; the 20 bytes include the literal's closing NUL.
    QTest::newRow("binary junk") << "ru" << "" << QByteArray("\x00\xff\xfe[Desktop Entry\n\x01", 20) << "";
}

void TargetsX11Test::displayName()
{
    QFETCH(QString, language);
    QFETCH(QString, messages);
    QFETCH(QByteArray, contents);
    QFETCH(QString, expected);
    qputenv("LANGUAGE", language.toUtf8());
    qputenv("LC_MESSAGES", messages.toUtf8());
    const QString path = tmp_.filePath("names/notepad.desktop");
    // The junk row writes its bytes raw, without a group header of ours.
    writeFile(path, contents.startsWith("Type=") ? "[Desktop Entry]\n" + contents : contents);
    QCOMPARE(QString::fromStdString(platform_->displayName(path.toStdString())), expected);
    // Only desktop entries have a name of their own.
    const QString text = tmp_.filePath("names/notepad.txt");
    // The same text as a proper entry but with another extension, so a name returned here would
    // have come from looking at the content alone.
    writeFile(text, "[Desktop Entry]\n" + contents);
    QCOMPARE(QString::fromStdString(platform_->displayName(text.toStdString())), QString());
    qunsetenv("LANGUAGE");
    qunsetenv("LC_MESSAGES");
}

void TargetsX11Test::entryIcon_data()
{
    QTest::addColumn<QString>("icon");  // the entry's Icon value
    // qRgb() sets full alpha, so 0 cannot be mistaken for a wanted colour, not even black.
    QTest::addColumn<QRgb>("colour");   // at the icon's centre; 0: some other icon

    QTest::newRow("theme name") << "tavik-test-red" << qRgb(255, 0, 0);
    QTest::newRow("theme name with extension") << "tavik-test-red.png" << qRgb(255, 0, 0);
    QTest::newRow("absolute path") << tmp_.filePath("green picture.png") << qRgb(0, 255, 0);
    QTest::newRow("pixmaps file") << "tavik-test-blue.png" << qRgb(0, 0, 255);
    QTest::newRow("pixmaps name") << "tavik-test-blue" << qRgb(0, 0, 255);
    QTest::newRow("missing") << "tavik-test-none" << QRgb(0);
    QTest::newRow("missing file") << tmp_.filePath("none.png") << QRgb(0);
}

void TargetsX11Test::entryIcon()
{
    QFETCH(QString, icon);
    QFETCH(QRgb, colour);
    const QString path = entry(QString("icon-%1.desktop").arg(QTest::currentDataTag()),
                               "Type=Application\nName=X\nExec=true\nIcon=" + icon.toUtf8() + "\n");
    const Pixels px = platform_->shellIconAt(path.toStdString(), 32);
    QVERIFY2(!px.isNull(), "an entry always has an icon, its own or the generic one");
    QCOMPARE(px.width, 32);
    if (colour)
        QCOMPARE(centre(px), colour);
    else
        QVERIFY(centre(px) != qRgb(255, 0, 0) && centre(px) != qRgb(0, 255, 0) && centre(px) != qRgb(0, 0, 255));
}

// The name and the icon come from one reading of the entry, kept while the
// file stays as it was: a change of any kind shows at the next asking.
void TargetsX11Test::changedEntryReadAgain_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("rewritten in place") << "in place";
    QTest::newRow("replaced by a rename") << "rename";
    // Same length, and the time of change put back (a copy that keeps
    // times): the entry's own time of change still tells.
    QTest::newRow("same size, time put back") << "time back";
}

void TargetsX11Test::changedEntryReadAgain()
{
    QFETCH(QString, how);
    const QString path = entry(QString("changed-%1.desktop").arg(QTest::currentDataTag()),
                               "Type=Application\nName=Один\nExec=true\nIcon=tavik-test-red\n");
    QCOMPARE(QString::fromStdString(platform_->displayName(path.toStdString())), QStringLiteral("Один"));
    QCOMPARE(centre(platform_->shellIconAt(path.toStdString(), 32)), qRgb(255, 0, 0));

    // As long as before.
    const QByteArray changed = "[Desktop Entry]\nType=Application\nName=Два!\nExec=true\nIcon=tavik-test-blue\n";
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    if (how == QLatin1String("rename")) {
        writeFile(path + ".new", changed);
        QVERIFY(::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()) == 0);
    } else {
        writeFile(path, changed);
    }
    if (how == QLatin1String("time back")) {
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    QCOMPARE(QString::fromStdString(platform_->displayName(path.toStdString())), QStringLiteral("Два!"));
    QCOMPARE(centre(platform_->shellIconAt(path.toStdString(), 32)), qRgb(0, 0, 255));
}

// Placeholders stand in for paths that are known only when a row runs; launchEntry() fills them
// in. Rows that must not start leave expected empty, since only the absence of the record is
// checked.
void TargetsX11Test::launchEntry_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("body");      // {app} is the recording program, {dir} a folder
    QTest::addColumn<QString>("terminal");     // $TERMINAL
    QTest::addColumn<bool>("starts");          // openTarget's answer
    QTest::addColumn<QString>("recordedBy");   // the program whose record is read
    QTest::addColumn<QStringList>("expected"); // working folder, then arguments; {entry} the entry's path

    // The common part of the bodies has no Exec, so each row adds the launch keys it is about.
    const QByteArray named = "Type=Application\nName=Notepad\nName[ru]=Блокнот\nIcon=tavik-test-red\n";
    // launchEntry() builds the same folder name again for {dir}, so the two texts must stay equal.
    const QString work = tmp_.filePath("work; $(x) 'q' папка");
    QDir().mkpath(work);

    // One line covers the expansions: %i becomes two arguments, --icon and the icon's name, %c the
    // Russian name, %k the entry's path, the quoted words stay one argument and 100%% becomes
    // 100%. Without a Path key the program starts in the home folder.
    QTest::newRow("field codes")
        << "codes.desktop" << named + "Exec={app} %i %c %k \"two words\" 100%%\n" << "" << true << "app"
        << QStringList{home_, "--icon", "tavik-test-red", "Блокнот", "{entry}", "two words", "100%"};
    // No file is passed to openTarget, so %f and %U must vanish altogether and not leave empty
    // arguments before -x.
    QTest::newRow("field codes of files dropped")
        << "files.desktop" << named + "Exec={app} %f %U -x\n" << "" << true << "app" << QStringList{home_, "-x"};
    QTest::newRow("Path") << "path.desktop" << named + "Path={dir}\nExec={app}\n" << "" << true << "app"
                          << QStringList{work};
    QTest::newRow("Path missing") << "nopath.desktop" << named + "Path=/nonexistent/folder\nExec={app}\n" << ""
                                  << false << "app" << QStringList{};
    // Exec names a program that exists, so only TryExec can be the reason for the refusal.
    QTest::newRow("TryExec missing") << "tryexec.desktop" << named + "TryExec=/nonexistent/program\nExec={app}\n"
                                     << "" << false << "app" << QStringList{};
    QTest::newRow("Exec missing") << "exec.desktop" << named + "Exec=/nonexistent/program %f\n" << "" << false
                                  << "app" << QStringList{};
    QTest::newRow("TryExec present") << "tryexec2.desktop" << named + "TryExec={app}\nExec={app} a\n" << "" << true
                                     << "app" << QStringList{home_, "a"};
    // The entry's own file name holds quotes, a dollar sign and a percent sign; %k must deliver it
    // as one argument, without expanding it a second time.
    QTest::newRow("terminal")
        << "Мой \"терминал\" $x 100%.desktop" << named + "Terminal=true\nExec={app} %k %c \"a b\"\n" << "" << true
        << "x-terminal-emulator" << QStringList{home_, "-e", "{app}", "{entry}", "Блокнот", "a b"};
    QTest::newRow("the user's terminal")
        << "term2.desktop" << named + "Terminal=true\nExec={app} %c\n" << "users-terminal" << true
        << "users-terminal" << QStringList{home_, "-e", "{app}", "Блокнот"};
    // A TERMINAL value with options is split into words and used as it stands: --hold and -x come
    // before the program and no -e is added, unlike the bare name in the row above.
    QTest::newRow("the user's terminal with its options")
        << "term3.desktop" << named + "Terminal=true\nExec={app}\n" << "users-terminal --hold -x" << true
        << "users-terminal" << QStringList{home_, "--hold", "-x", "{app}"};
    // The entry asks for activation, but with no bus to ask the platform has to fall back to Exec.
    QTest::newRow("D-Bus activatable without a bus")
        << "org.example.TavikLedgeTest.desktop" << named + "DBusActivatable=true\nExec={app} --from-exec\n" << ""
        << true << "app" << QStringList{home_, "--from-exec"};
}

void TargetsX11Test::launchEntry()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, body);
    QFETCH(QString, terminal);
    QFETCH(bool, starts);
    QFETCH(QString, recordedBy);
    QFETCH(QStringList, expected);
    QString tag = QString::fromUtf8(QTest::currentDataTag());
    for (QChar& c : tag)
        if (!c.isLetterOrNumber())
            c = '-';
    const QString app = recorder("app-" + tag);
    const QString record = recordedBy == "app" ? rec("app-" + tag) : rec(recordedBy);
    QFile::remove(record);
    body.replace("{app}", QFile::encodeName(app)).replace("{dir}", QFile::encodeName(tmp_.filePath("work; $(x) 'q' папка")));
    const QString path = entry(fileName, body);
    qputenv("LANGUAGE", "ru");
    if (!terminal.isEmpty())
        qputenv("TERMINAL", terminal.toUtf8());

    const bool started = platform_->openTarget(path.toStdString(), std::string());
    qunsetenv("TERMINAL");
    qunsetenv("LANGUAGE");
    QCOMPARE(started, starts);
    if (!starts) {
        QVERIFY(!QFile::exists(record));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QStringList got = readRecord(record);
    QVERIFY(got.size() >= 2);
    // The bar's hidden bus address and its own Qt platform are never its
    // programs'.
    QCOMPARE(got.takeAt(1), QStringLiteral("unset"));
    QCOMPARE(got.takeAt(1), QStringLiteral("unset"));
    for (QString& e : expected)
        e.replace("{entry}", path).replace("{app}", app);
    QCOMPARE(got, expected);
    QVERIFY(failures_.isEmpty());
}

void TargetsX11Test::launchFailureSaysWhy_data()
{
    QTest::addColumn<QByteArray>("body");   // {app} is the recording program
    QTest::addColumn<bool>("noTerminal");   // PATH holds no terminal at all
    QTest::addColumn<QString>("reason");    // how lastOpenFailure begins
    QTest::newRow("Terminal=true and no terminal")
        << QByteArray("Type=Application\nName=Vim\nTerminal=true\nExec={app}\n") << true
        << "не найден терминал, в котором его нужно запустить (Terminal=true)";
    QTest::newRow("Exec names no program")
        << QByteArray("Type=Application\nName=X\nExec=/nonexistent/program %f\n") << false
        << "нет программы, которую оно запускает";
    QTest::newRow("Path names no folder")
        << QByteArray("Type=Application\nName=X\nPath=/nonexistent/folder\nExec={app}\n") << false
        << "не удалось перейти в его рабочую папку /nonexistent/folder";
}

// The user is told the cause in words of ours, not only that it did not
// open.
void TargetsX11Test::launchFailureSaysWhy()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, noTerminal);
    QFETCH(QString, reason);
    const QString app = recorder(QStringLiteral("app-why"));
    body.replace("{app}", QFile::encodeName(app));
    const QString path = entry(QStringLiteral("why-%1.desktop").arg(QString::fromLatin1(QTest::currentDataTag()).left(4)), body);
    const QByteArray oldPath = qgetenv("PATH");
    const QString empty = tmp_.filePath("empty bin");
    QDir().mkpath(empty);
    if (noTerminal)
        qputenv("PATH", QFile::encodeName(empty));
    const bool started = platform_->openTarget(path.toStdString(), std::string());
    qputenv("PATH", oldPath);
    QVERIFY(!started);
    const QString why = QString::fromStdString(platform_->lastOpenFailure());
    QCOMPARE(why.left(reason.size()), reason);
}

void TargetsX11Test::xdgOpenAnswer_data()
{
    QTest::addColumn<QString>("target");     // {files}: the folder of documents
    QTest::addColumn<QString>("handedOn");   // what xdg-open is given; empty: it does not run
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("reported");      // the failure reaches the handler later

    QTest::newRow("a document it opens") << "{files}/отчёт; 'x'.txt" << "{files}/отчёт; 'x'.txt" << true << false;
    QTest::newRow("a document without handler") << "{files}/fail.odt" << "{files}/fail.odt" << true << true;
    QTest::newRow("a folder") << "{files}" << "{files}" << true << false;
    QTest::newRow("an address without handler") << "mailto:fail@example.org" << "mailto:fail@example.org" << true
                                                << true;
    // xdg-open is given the URL from the entry, but the failure is reported under the path that
    // was opened, the entry's own.
    QTest::newRow("a link entry without handler") << "{files}/site.desktop" << "http://fail.example.org/" << true
                                                  << true;
    QTest::newRow("a path that names nothing") << "{files}/gone.txt" << "" << false << false;
    QTest::newRow("the text of an empty slot") << " 5 " << "" << false << false;
}

void TargetsX11Test::xdgOpenAnswer()
{
    QFETCH(QString, target);
    QFETCH(QString, handedOn);
    QFETCH(bool, starts);
    QFETCH(bool, reported);
    const QString files = tmp_.filePath("files");
    writeFile(files + "/отчёт; 'x'.txt", "text\n");
    writeFile(files + "/fail.odt", "x");
    writeFile(files + "/site.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=http://fail.example.org/\n");
    target.replace("{files}", files);
    handedOn.replace("{files}", files);
    QFile::remove(rec("xdg-open"));
    failures_.clear();

    QCOMPARE(platform_->openTarget(target.toStdString(), std::string()), starts);
    if (!handedOn.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(rec("xdg-open")), 10000);
        const QStringList got = readRecord(rec("xdg-open"));
        QCOMPARE(got.value(2), QStringLiteral("unset"));  // QT_QPA_PLATFORM
        QCOMPARE(got.mid(3), QStringList{handedOn});
    }
    // Its end is seen, and it is reaped, without waiting on it.
    QTRY_COMPARE_WITH_TIMEOUT(zombieChildren(), 0, 10000);
    if (reported) {
        QTRY_COMPARE_WITH_TIMEOUT(failures_, QStringList{target}, 10000);
        // xdg-open's exit code 3: no handler found.
        QCOMPARE(QString::fromStdString(platform_->lastOpenFailure()),
                 QStringLiteral("не найдено приложение, которое его открывает"));
    } else {
        QVERIFY(failures_.isEmpty());
    }

    // Without xdg-open nothing starts, and openTarget says so at once, and
    // why.
    if (starts) {
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(tmp_.filePath("empty")));
        const bool started = platform_->openTarget(target.toStdString(), std::string());
        qputenv("PATH", path);
        QVERIFY(!started);
        QVERIFY(QString::fromStdString(platform_->lastOpenFailure()).startsWith(QStringLiteral("не запускается xdg-open")));
    }
}

// Nothing removes the dbus-launch record, so one look covers the whole run since initTestCase().
void TargetsX11Test::noSessionBusStarted()
{
    // Every launch above ran in a session without a bus: neither this
    // process nor GLib in it asked for one to be started.
    QVERIFY(!QFile::exists(rec("dbus-launch")));
}

void TargetsX11Test::programStartedDirectly()
{
    const QString program = recorder("direct");
    QFile::remove(rec("direct"));
    QVERIFY(platform_->openTarget(program.toStdString(), std::string()));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(rec("direct")), 10000);
    const QStringList got = readRecord(rec("direct"));
    QCOMPARE(got.mid(1, 2), (QStringList{"unset", "unset"}));
    // The bar itself still runs on what it set.
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb"));
}

void TargetsX11Test::dbusActivationOnASessionBus()
{
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty())
        QSKIP("no dbus-daemon");
    // The bus starts the application's service from the data folders.
    const QString service = recorder("service");
    // The daemon started below inherits XDG_DATA_DIRS, which names data_, and looks for session
    // services in dbus-1/services under it.
    writeFile(data_ + "/dbus-1/services/org.example.TavikLedgeTest.service",
              "[D-BUS Service]\nName=org.example.TavikLedgeTest\nExec=" + QFile::encodeName(service) + "\n");
    QProcess bus;
    // --nofork keeps the daemon as this QProcess's own child, so terminate() reaches it, and
    // --print-address=1 sends the address to the standard output read below.
    bus.start(daemon, {"--session", "--nofork", "--print-address=1"});
    QVERIFY(bus.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(bus.canReadLine(), 10000);
    const QByteArray address = bus.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    // GLib's connection would end this process when the bus goes at the end.
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    QVERIFY(connection);
    // GLib shares one connection per bus type, so the flag also holds for other GLib code in this
    // process that uses the session bus while the connection lives.
    g_dbus_connection_set_exit_on_close(connection, FALSE);

    const QString exec = recorder("exec");
    // For activation the file name without .desktop has to be the bus name, the same one the
    // service file claims.
    const QString path = entry("org.example.TavikLedgeTest.desktop",
                               "Type=Application\nName=X\nDBusActivatable=true\nExec=" + QFile::encodeName(exec) +
                                   " --from-exec\n");
    QVERIFY(platform_->openTarget(path.toStdString(), std::string()));
    // The recorder never takes the bus name; that it was started at all is the proof that the bus
    // was asked.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(rec("service")), 10000);
    QVERIFY2(!QFile::exists(rec("exec")), "activated by the bus, not run from Exec");

    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
    // A set address keeps GLib from looking for a bus to start, which an unset one would allow.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    bus.terminate();
    // Waiting here lets the daemon end before the QProcess is destroyed, which would otherwise
    // kill it.
    QVERIFY(bus.waitForFinished(5000));
}

QTEST_MAIN(TargetsX11Test)
#include "targets_x11_test.moc"
