// The settings store: stored texts against what the bar applies, and the
// twelve keys a close writes.
#include "core/settings.h"
#include "core/twips.h"
#include "platform/fake/fakeplatform.h"

#include "refusingfolders.h"

#include <QProcess>
#include <QtTest>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace tavik;

#ifdef Q_OS_WIN
namespace {

// The number format a Windows user of a locale has, set where Windows keeps
// the user's choice (HKCU\Control Panel\International) for the programs
// started while this lives, and put back as it was afterwards. The locale's
// name stays: wine takes it from the Unix locale and drops the user's
// number format when LocaleName says another.
class UserNumberFormat {
public:
    // Each set() below saves the old value before it writes the new one, so the destructor can
    // undo even a partly finished change. If the key does not open, nothing is changed and set()
    // without arguments returns false.
    explicit UserNumberFormat(const QLocale& locale)
    {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\International", 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                          &key_) != ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        // The zero digit is taken as a code point, not as a QChar, since a script's digits may lie
        // outside the 16-bit range. An empty text falls back to the ASCII zero.
        const char32_t zero = locale.zeroDigit().toUcs4().value(0, U'0');
        QString digits;
        // The ten digits of a script follow each other in Unicode, so counting up from its zero
        // gives them all: for Persian, U+06F0 to U+06F9.
        for (char32_t d = zero; d < zero + 10; ++d)
            digits += QString::fromUcs4(&d, 1);
        set(L"sDecimal", locale.decimalPoint());
        set(L"sThousand", locale.groupSeparator());
        set(L"sNegativeSign", locale.negativeSign());
        set(L"sNativeDigits", digits);
        // 2: the native digits, 1: always 0-9.
        set(L"NumShape", zero == U'0' ? QStringLiteral("1") : QStringLiteral("2"));
    }
    // Restores in reverse, so the value saved first is written last and would win if a name were
    // ever set twice. Names saved without a text are deleted again.
    ~UserNumberFormat()
    {
        if (!key_)
            return;
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                write(it->first, *it->second);
            else
                RegDeleteValueW(key_, it->first.c_str());
        }
        RegCloseKey(key_);
    }
    // A copy would restore the values a second time and close the same key twice.
    UserNumberFormat(const UserNumberFormat&) = delete;
    UserNumberFormat& operator=(const UserNumberFormat&) = delete;
    // True only if the key opened and every new value was written. Check it before relying on the
    // format.
    bool set() const { return key_ && failures_ == 0; }

private:
    void set(const wchar_t* name, const QString& value)
    {
        wchar_t old[256] = {};
        // One character less than the buffer holds: the registry may return a text without its
        // terminator, and the zeroed last element then ends it.
        DWORD size = sizeof old - sizeof(wchar_t);
        DWORD type = 0;
        const bool had = RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(old), &size) ==
                             ERROR_SUCCESS &&
                         type == REG_SZ;
        // Recorded before the write and whatever its result, so the destructor covers this name
        // too.
        saved_.emplace_back(name, had ? std::optional<std::wstring>(old) : std::nullopt);
        if (!write(name, value.toStdWString()))
            ++failures_;
    }
    bool write(const std::wstring& name, const std::wstring& value)
    {
        // The size of a REG_SZ value is in bytes and includes the terminator: "," is two
        // characters, so 4 bytes.
        return RegSetValueExW(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

    // Null means that the key did not open; the destructor then has nothing to restore or close.
    HKEY key_ = nullptr;
    // Names with their former texts, in the order they were set; an empty optional means there is
    // no text to put back.
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved_;
    // Counts failed writes of new values only; the destructor calls write() directly and does not
    // add to it.
    int failures_ = 0;
};

}  // namespace
#endif

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    // Gives every test the same default locale to start from, whatever the user's is. A test that
    // changes it has to set the C locale again.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void conversions_data();
    void conversions();
    void storedTextsApplied_data();
    void storedTextsApplied();
    void emptyStoreDefaultsThenTwelveKeys();
    void roundTripKeepsValues();
    void failedFlushReported();
    void halvesToEven_data();
    void halvesToEven();
    void numbersIgnoreLocale_data();
    void numbersIgnoreLocale();
    void numbersUnderSystemLocale_data();
    void numbersUnderSystemLocale();
};

void SettingsTest::conversions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("byte");  // -1: does not convert
    QTest::newRow("plain") << "5" << 5;
    QTest::newRow("2.5 halves down to even") << "2.5" << 2;
    QTest::newRow("3.5 halves up to even") << "3.5" << 4;
    QTest::newRow("spaces") << " 7 " << 7;
    QTest::newRow("letters") << "abc" << -1;
    // A number outside 0 to 255 is refused, not brought to the nearest end: 300 does not become
    // 255.
    QTest::newRow("300 is no byte") << "300" << -1;
    QTest::newRow("negative is no byte") << "-1" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("255") << "255" << 255;
    QTest::newRow("nan") << "nan" << -1;
    QTest::newRow("inf") << "inf" << -1;
}

void SettingsTest::conversions()
{
    QFETCH(QString, text);
    QFETCH(int, byte);
    // An empty result means the text is no byte. The caller then chooses the default, as the rows
    // of storedTextsApplied show.
    const auto v = SettingsStore::toByte(text);
    if (byte < 0)
        QVERIFY(!v.has_value());
    else
        QCOMPARE(int(*v), byte);
}

void SettingsTest::storedTextsApplied_data()
{
    // Each row stores one key and leaves the others absent. The expected value is a double for
    // every field, so that one column serves bytes, flags and places alike.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("expected");
    QTest::newRow("per row default on garbage") << "kolWstroke" << "abc" << "perRow" << 5.0;
    QTest::newRow("per row 2.5") << "kolWstroke" << "2.5" << "perRow" << 2.0;
    QTest::newRow("per row 3.5") << "kolWstroke" << "3.5" << "perRow" << 4.0;
    QTest::newRow("per row 0 brought to 1") << "kolWstroke" << "0" << "perRow" << 1.0;
    // The limits apply only to a text that converts: 300 is no byte and gives the default 10,
    // while 31 is a byte and is brought down to 30.
    QTest::newRow("count 300 is no byte: default") << "KolButonov" << "300" << "count" << 10.0;
    QTest::newRow("count 0 brought to 1") << "KolButonov" << "0" << "count" << 1.0;
    QTest::newRow("count 31 brought to 30") << "KolButonov" << "31" << "count" << 30.0;
    QTest::newRow("negative group") << "TabIndex" << "-3" << "group" << 0.0;
    // No last group is stored here, so it has its default 0, and group 4 lies past it.
    QTest::newRow("group past the last") << "TabIndex" << "4" << "group" << 0.0;
    QTest::newRow("last group 12 brought to 9") << "\u2116TabStrip" << "12" << "lastGroup" << 9.0;
    QTest::newRow("opacity") << "Scl2" << "128" << "opacity" << 128.0;
    QTest::newRow("opacity garbage") << "Scl2" << "x" << "opacity" << 50.0;
    QTest::newRow("left negative kept") << "Left" << "-450" << "left" << -450.0;
    // An exponent without digits makes the whole text invalid; the leading 1 is not used.
    QTest::newRow("left garbage") << "Left" << "1e" << "left" << 1000.0;
    QTest::newRow("width decimal") << "Width" << "525.5" << "width" << 525.5;
    // One pixel is 15 twips, the least width a button gets.
    QTest::newRow("width zero brought to a pixel") << "Width" << "0" << "width" << 15.0;
    QTest::newRow("flag 7 is on") << "Chk1" << "7" << "onTop" << 1.0;
    // What earlier versions wrote in the locale of the time.
    QTest::newRow("width under a comma locale") << "Width" << "515,5" << "width" << 515.5;
    // Read as a group separator, the comma would give 11125 and put the bar somewhere else
    // entirely.
    QTest::newRow("a comma is never a group separator") << "Left" << "11,125" << "left" << 11.125;
    // A left-to-right mark, the Unicode minus sign U+2212 and the Persian digits 4, 5 and 0. The
    // mark has to be skipped and the sign understood to get -450.
    QTest::newRow("left in Persian digits") << "Left" << "\u200e\u2212\u06f4\u06f5\u06f0" << "left" << -450.0;
    // U+066B between the digits is the Arabic decimal separator.
    QTest::newRow("width in Arabic digits") << "Width" << "\u0665\u0661\u0665\u066b\u0665" << "width" << 515.5;
    QTest::newRow("per row in Persian digits") << "kolWstroke" << "\u06f7" << "perRow" << 7.0;
    QTest::newRow("two separators: default") << "Left" << "1,000.5" << "left" << 1000.0;
    QTest::newRow("minus inside: default") << "Top" << "4-5" << "top" << 1000.0;
}

void SettingsTest::storedTextsApplied()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, field);
    QFETCH(double, expected);
    FakePlatform pf;
    // The fake platform keeps its settings under "profile/key", so the prefix must match the
    // profile given to the store below.
    pf.settings["me/" + key.toStdString()] = stored.toStdString();
    SettingsStore store(pf, "me");
    SettingsState s;
    WindowSettings w;
    store.readAll(s, w);
    // A new field name in the rows needs an entry here: value() returns 0.0 for a name that is not
    // in the map.
    const QMap<QString, double> got{{"perRow", s.buttonsPerRow}, {"count", s.buttonCount},
                                    {"group", s.currentGroup},   {"lastGroup", s.lastGroup},
                                    {"opacity", s.opacity},      {"left", w.left},
                                    {"top", w.top},              {"width", w.buttonWidth},    {"onTop", s.onTop}};
    QCOMPARE(got.value(field), expected);
}

void SettingsTest::emptyStoreDefaultsThenTwelveKeys()
{
    FakePlatform pf;
    SettingsStore store(pf, "me");
    SettingsState s;
    WindowSettings w;
    store.readAll(s, w);
    QCOMPARE(w.left, 1000.0);
    QCOMPARE(w.top, 1000.0);
    QCOMPARE(w.buttonWidth, 500.0);
    QCOMPARE(int(s.buttonsPerRow), 5);
    QCOMPARE(int(s.buttonCount), 10);
    QCOMPARE(s.currentGroup, 0);
    QCOMPARE(int(s.lastGroup), 0);
    QCOMPARE(int(s.opacity), 50);
    QCOMPARE(s.skin, QStringLiteral("S"));
    QCOMPARE(int(s.onTop + s.autoStart + s.replaceOnDrop), 0);

    // The defaults just read are written back unchanged, so the texts below also show how each
    // default is stored. The error pointer may be null.
    QVERIFY(store.writeAll(s, w, nullptr));
    QStringList written;
    // rfind with position 0 matches only at the start of the call's text, and 13 is the length of
    // "writeSetting " with its space. What remains is "key=value".
    for (const auto& c : pf.calls)
        if (c.rfind("writeSetting ", 0) == 0)
            written << QString::fromStdString(c.substr(13));
    // The list compares the order of the writes as well as the texts. Whole numbers are stored
    // without a decimal point.
    QCOMPARE(written, (QStringList{"Left=1000", "Top=1000", "Width=500", "kolWstroke=5", "KolButonov=10",
                                   "TabIndex=0", "\u2116TabStrip=0", "Chk1=0", "Chk2=0", "Chk3=0", "SkinY=S",
                                   "Scl2=50"}));
    // The store began empty, so the count shows that no key beyond these twelve was added.
    QCOMPARE(pf.settings.size(), std::size_t(12));
    QVERIFY(pf.has("flushSettings"));
}

// The values all differ from the defaults and lie inside the ranges, so readAll has no reason to
// adjust them: group 3 is not past last group 4, and count 21 is below 30. The Cyrillic profile
// name goes through the key as well.
void SettingsTest::roundTripKeepsValues()
{
    FakePlatform pf;
    SettingsStore store(pf, "Пользователь");
    SettingsState s;
    s.currentGroup = 3;
    s.lastGroup = 4;
    s.buttonsPerRow = 7;
    s.buttonCount = 21;
    s.opacity = 200;
    s.skin = "/home/u/Skin/3.bmp";
    s.onTop = 1;
    s.replaceOnDrop = 1;
    WindowSettings w{-300, 11250, 720};
    QVERIFY(store.writeAll(s, w, nullptr));
    // Fresh objects, so a key that was not read back shows up as a default instead of the value
    // written.
    SettingsState r;
    WindowSettings rw;
    store.readAll(r, rw);
    QCOMPARE(r.currentGroup, 3);
    QCOMPARE(int(r.lastGroup), 4);
    QCOMPARE(int(r.buttonsPerRow), 7);
    QCOMPARE(int(r.buttonCount), 21);
    QCOMPARE(int(r.opacity), 200);
    QCOMPARE(r.skin, s.skin);
    QCOMPARE(int(r.onTop), 1);
    // The flag between two that are on stays off, so flags stored under a neighbour's key would be
    // noticed.
    QCOMPARE(int(r.autoStart), 0);
    QCOMPARE(int(r.replaceOnDrop), 1);
    QCOMPARE(rw.left, -300.0);
    QCOMPARE(rw.top, 11250.0);
    QCOMPARE(rw.buttonWidth, 720.0);
}

void SettingsTest::failedFlushReported()
{
    FakePlatform pf;
    // Makes the fake platform fail; writeAll must return false and hand this text on unchanged.
    pf.settingsError = "disk full";
    SettingsStore store(pf, "me");
    QString why;
    QVERIFY(!store.writeAll(SettingsState{}, WindowSettings{}, &why));
    QCOMPARE(why, QStringLiteral("disk full"));
}

void SettingsTest::halvesToEven_data()
{
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("out");
    QTest::newRow("0.5") << 0.5 << 0.0;
    QTest::newRow("1.5") << 1.5 << 2.0;
    // The result may be a negative zero, which compares equal to 0.0.
    QTest::newRow("-0.5") << -0.5 << 0.0;
    QTest::newRow("-1.5") << -1.5 << -2.0;
    QTest::newRow("33.33") << 500.0 / 15 << 33.0;
    QTest::newRow("2.6") << 2.6 << 3.0;
}

void SettingsTest::halvesToEven()
{
    QFETCH(double, in);
    QFETCH(double, out);
    QCOMPARE(roundHalfEven(in), out);
}

// The locales a user may run the bar in; numbers are stored the same in all.
void SettingsTest::numbersIgnoreLocale_data()
{
    QTest::addColumn<QString>("defaultLocale");
    // Chosen to differ in the decimal sign, the digits and the grouping: ru_RU has a decimal
    // comma, for example, and fa_IR its own digits.
    for (const char* name : {"C", "ru_RU", "fa_IR", "ar_EG", "de_CH", "hi_IN"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void SettingsTest::numbersIgnoreLocale()
{
    QFETCH(QString, defaultLocale);
    // Run by numbersUnderSystemLocale under another system locale: make
    // sure its numbers took. Five digits before the point: some locales
    // (ru_UA) group only from five, which a Windows number format cannot say.
    const QString system = qEnvironmentVariable("TAVIK_TEST_SYSTEM_LOCALE");
    // -11515.5 shows the minus sign, the digits, the group separator and the decimal sign in one
    // text, so a single comparison covers them all. In a normal run the variable is not set and
    // this is skipped.
    if (!system.isEmpty())
        QCOMPARE(QLocale::system().toString(-11515.5), QLocale(system).toString(-11515.5));
    QLocale::setDefault(QLocale(defaultLocale));
    FakePlatform pf;
    SettingsStore store(pf, "me");
    SettingsState s;
    s.buttonsPerRow = 5;
    s.buttonCount = 10;
    WindowSettings w{-450, 11250.5, 515.5};
    QVERIFY(store.writeAll(s, w, nullptr));
    // Put back before the comparisons: a failing QCOMPARE leaves the function at once, and the
    // changed locale would stay for the tests that follow.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(QString::fromStdString(pf.settings["me/Left"]), QStringLiteral("-450"));
    QCOMPARE(QString::fromStdString(pf.settings["me/Top"]), QStringLiteral("11250.5"));
    QCOMPARE(QString::fromStdString(pf.settings["me/Width"]), QStringLiteral("515.5"));
    // Read back under the same locale, and under the C locale.
    for (const QLocale& reading : {QLocale(defaultLocale), QLocale::c()}) {
        // Only the read itself runs under this locale; the C locale is back before anything is
        // compared.
        QLocale::setDefault(reading);
        SettingsState r;
        WindowSettings rw;
        store.readAll(r, rw);
        QLocale::setDefault(QLocale::c());
        QCOMPARE(rw.left, -450.0);
        QCOMPARE(rw.top, 11250.5);
        QCOMPARE(rw.buttonWidth, 515.5);
    }
}

// The same, with the system's locale set by the environment as a user's
// session sets it; Qt takes the system locale once per process.
void SettingsTest::numbersUnderSystemLocale_data()
{
    // The variable and value go into the child's environment; the name is the locale whose number
    // format the child then expects.
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("name");
    QTest::newRow("LC_ALL ru_RU") << "LC_ALL" << "ru_RU.UTF-8" << "ru_RU";
    QTest::newRow("LC_ALL fa_IR") << "LC_ALL" << "fa_IR.UTF-8" << "fa_IR";
    QTest::newRow("LC_NUMERIC ar_EG") << "LC_NUMERIC" << "ar_EG.UTF-8" << "ar_EG";
    QTest::newRow("LC_NUMERIC de_DE") << "LC_NUMERIC" << "de_DE.UTF-8" << "de_DE";
    QTest::newRow("LANG ru_UA") << "LANG" << "ru_UA.UTF-8" << "ru_UA";
}

void SettingsTest::numbersUnderSystemLocale()
{
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QString, name);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides LC_NUMERIC, which overrides LANG. An inherited LC_ALL would hide the row
    // that sets LC_NUMERIC to ar_EG.
    for (const char* v : {"LC_ALL", "LC_NUMERIC", "LANG", "LANGUAGE"})
        env.remove(QString::fromLatin1(v));
#ifdef Q_OS_WIN
    // Windows takes the system locale from the user's settings, not from
    // LC_ALL, LC_NUMERIC or LANG: the child runs with the number format of
    // a user of that locale. Only in a wine prefix, which is the test's.
    Q_UNUSED(variable);
    Q_UNUSED(value);
    if (!refusing::underWine())
        QSKIP("this would change the Windows user's own number format; it runs under wine");
    // Must exist before the child starts and live until it has ended. As a local it is undone on
    // every return, including the early one of a failing check.
    UserNumberFormat format{QLocale(name)};
    QVERIFY(format.set());
#else
    env.insert(variable, value);
#endif
    // Tells numbersIgnoreLocale in the child which system locale to check for, so a locale that
    // did not take effect fails instead of passing unnoticed.
    env.insert(QStringLiteral("TAVIK_TEST_SYSTEM_LOCALE"), name);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Into a file: under wine a child's output reaches no pipe.
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("child.txt"));
    // Starts this same program with one test function named, which runs all rows of
    // numbersIgnoreLocale. This function is not named, so the child starts no further children.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("numbersIgnoreLocale"), QStringLiteral("-o"), log + QStringLiteral(",txt")});
    // False after a minute, and also if the child could not be started.
    QVERIFY(child.waitForFinished(60000));
    QFile logFile(log);
    // If the log cannot be opened, whatever the child sent through the merged channels is shown
    // instead.
    const QByteArray output = logFile.open(QIODevice::ReadOnly) ? logFile.readAll() : child.readAll();
    // Both are needed: a crash is no normal exit, and Qt Test returns a nonzero code when tests
    // fail. The child's output becomes the failure message.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
}

// Needs no display, yet creates the QCoreApplication that applicationFilePath() above depends on.
QTEST_GUILESS_MAIN(SettingsTest)
#include "settings_test.moc"
