/*
 * Checks how command lines are put into desktop entries and taken out again. Two layers of
 * escaping are involved: quoteExecArg and splitExec handle the arguments inside an Exec value,
 * while escapeValue and unescapeValue handle the value as a string in the file. Writing goes
 * through quoting first and escaping second; readFile undoes the escaping, and splitExec then
 * undoes the quoting. The round trip covers the whole path, and the other tests pin down each
 * layer, foreign or broken input included.
 */
#include "platform/x11/desktopentry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavik;
using Args = std::vector<std::string>;
// QTest columns carry their values in a QVariant-like way by metatype, so a vector of strings has
// to be declared before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(Args)

namespace {

// Brackets make the borders between arguments visible in a failure message: "[a b]" is one
// argument, "[a] [b]" are two, and "[]" is an empty one.
QString show(const Args& a)
{
    QStringList l;
    for (const auto& s : a)
        l << "[" + QString::fromStdString(s) + "]";
    return l.join(' ');
}

// Joins the quoted arguments with single spaces. Spaces inside an argument are protected by its
// quotes, so splitExec can find the borders again.
std::string execLine(const Args& args)
{
    std::string line;
    for (const auto& a : args) {
        if (!line.empty())
            line += ' ';
        line += desktopentry::quoteExecArg(a);
    }
    return line;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

}  // namespace

class DesktopEntryTest : public QObject {
    Q_OBJECT
private slots:
    // Arguments quoted, escaped as a string value, written to a file, read
    // back and split give the same arguments.
    void execRoundTrip_data()
    {
        QTest::addColumn<Args>("args");
        QTest::newRow("plain") << Args{"/usr/bin/tavik-ledge"};
        QTest::newRow("spaces") << Args{"/opt/My Programs/ALT_X _Tavik-Ledge/tavik-ledge"};
        QTest::newRow("double quote") << Args{"/home/a/\"quoted\" dir/bar"};
        QTest::newRow("single quote") << Args{"/home/a/it's/bar"};
        QTest::newRow("dollar") << Args{"/home/a/$HOME/bar"};
        // The percent signs must be doubled on writing. Otherwise "%f" would be read back as a
        // field code and dropped.
        QTest::newRow("percent") << Args{"/home/a/100%/bar%f"};
        QTest::newRow("double percent") << Args{"/x/%%u"};
        QTest::newRow("backslash") << Args{"/home/a/back\\slash/bar"};
        // Unescaped, the last backslash would swallow the closing quote.
        QTest::newRow("trailing backslash") << Args{"/home/a/dir\\"};
        QTest::newRow("backtick") << Args{"/home/a/`cmd`/bar"};
        QTest::newRow("all at once") << Args{"/a b/\"q\" $x %y \\z `w` 'v'/bar", "--opt=1"};
        QTest::newRow("cyrillic") << Args{"/home/пользователь/Программы/бар"};
        QTest::newRow("tab") << Args{"/a\tb/bar"};
        // An empty argument has to be written as a pair of quotes, or it would vanish between the
        // blanks.
        QTest::newRow("empty argument") << Args{"/bin/bar", "", "x"};
        QTest::newRow("leading space") << Args{" /bar"};
    }
    void execRoundTrip()
    {
        QFETCH(Args, args);
        const std::string exec = execLine(args);

        // First the quoting layer by itself, so that a failure here is not mistaken for one in the
        // string escapes or the file.
        const auto direct = desktopentry::splitExec(exec);
        QVERIFY(direct);
        QCOMPARE(show(*direct), show(args));

        const std::string escaped = desktopentry::escapeValue(exec);
        // A key's value ends with its line, so a raw line break would cut the command short.
        QVERIFY(escaped.find('\n') == std::string::npos);
        QCOMPARE(desktopentry::unescapeValue(escaped), exec);

        QTemporaryDir dir;
        const QString path = dir.filePath("a.desktop");
        writeFile(path, "[Desktop Entry]\nType=Application\nExec=" + QByteArray::fromStdString(escaped) + "\n");
        const auto keys = desktopentry::readFile(path.toStdString());
        QVERIFY(keys);
        // The value goes to splitExec as it is, because readFile has already undone the string
        // escapes; undoing them twice would damage backslashes.
        const auto fromFile = desktopentry::splitExec(keys->at("Exec"));
        QVERIFY(fromFile);
        QCOMPARE(show(*fromFile), show(args));
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain stays plain") << "/usr/bin/bar" << "/usr/bin/bar";
        QTest::newRow("percent doubled unquoted") << "/a%b" << "/a%%b";
        QTest::newRow("space quoted") << "/a b" << "\"/a b\"";
        // The four characters that need a backslash inside double quotes: the quote, the backtick,
        // the dollar sign and the backslash itself.
        QTest::newRow("escapes inside quotes") << "a\"`$\\" << "\"a\\\"\\`\\$\\\\\"";
        QTest::newRow("empty") << "" << "\"\"";
    }
    void quoting()
    {
        QFETCH(QString, arg);
        QFETCH(QString, quoted);
        QCOMPARE(QString::fromStdString(desktopentry::quoteExecArg(arg.toStdString())), quoted);
    }

    // Exec values as other programs write them.
    void split_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<Args>("args");
        QTest::newRow("field code alone dropped") << "firefox %u" << Args{"firefox"};
        QTest::newRow("all field codes") << "app %f %F %u %U %i %c %k %d %D %n %N %v %m" << Args{"app"};
        // Just the code is removed; the rest of the argument stays. An argument that consists of a
        // code alone disappears, as in the rows above.
        QTest::newRow("field code inside argument") << "app --file=%f" << Args{"app", "--file="};
        // "%%" is taken as a pair first, so "%%u" gives the text "%u" and not a percent sign
        // before a field code.
        QTest::newRow("literal percent") << "app 50%% %%u" << Args{"app", "50%", "%u"};
        QTest::newRow("quoted with field code after") << "\"/opt/my app/run\" %F" << Args{"/opt/my app/run"};
        QTest::newRow("several blanks") << "  app \t -x   y  " << Args{"app", "-x", "y"};
        QTest::newRow("escaped quote") << "sh -c \"echo \\\"hi\\\"\"" << Args{"sh", "-c", "echo \"hi\""};
        QTest::newRow("adjacent quoted part") << "app --name=\"a b\"" << Args{"app", "--name=a b"};
        QTest::newRow("single quotes of hand-written entries") << "sh -c 'a b'" << Args{"sh", "-c", "a b"};
        QTest::newRow("backslash outside quotes") << "app a\\ b" << Args{"app", "a b"};
        // An empty value is a success with no arguments, unlike the broken quoting below, which
        // gives no result at all.
        QTest::newRow("empty") << "" << Args{};
    }
    void split()
    {
        QFETCH(QString, exec);
        QFETCH(Args, args);
        const auto got = desktopentry::splitExec(exec.toStdString());
        QVERIFY(got);
        QCOMPARE(show(*got), show(args));
    }

    // An unfinished quote or escape, or an unknown escape in double quotes, fails the whole split;
    // no partly parsed command is returned.
    void brokenQuoting_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::newRow("unclosed double quote") << "app \"a b";
        QTest::newRow("unclosed single quote") << "app 'a b";
        QTest::newRow("bad escape in quotes") << "app \"a\\qb\"";
        QTest::newRow("backslash at end in quotes") << "app \"a\\";
        QTest::newRow("backslash at end") << "app a\\";
    }
    void brokenQuoting()
    {
        QFETCH(QString, exec);
        QVERIFY(!desktopentry::splitExec(exec.toStdString()));
    }

    void stringEscapes_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("backslash") << "a\\b" << "a\\\\b";
        QTest::newRow("newline tab cr") << "a\nb\tc\rd" << "a\\nb\\tc\\rd";
        // Just the spaces in front become "\s", since blanks after the equals sign are trimmed on
        // reading. The space between a and b needs no escape.
        QTest::newRow("leading spaces kept") << "  a b" << "\\s\\sa b";
        QTest::newRow("nothing to escape") << "Панель" << "Панель";
    }
    void stringEscapes()
    {
        QFETCH(QString, plain);
        QFETCH(QString, escaped);
        QCOMPARE(QString::fromStdString(desktopentry::escapeValue(plain.toStdString())), escaped);
        QCOMPARE(QString::fromStdString(desktopentry::unescapeValue(escaped.toStdString())), plain);
    }

    void unescapeKeepsUnknownEscapes()
    {
        // \" and \$ belong to the Exec quoting, one level further in.
        QCOMPARE(desktopentry::unescapeValue("\"a\\\"b\\$\""), std::string("\"a\\\"b\\$\""));
        QCOMPARE(desktopentry::unescapeValue("\\s"), std::string(" "));
    }

    void readFileGroupsAndKeys()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("x.desktop");
        // Holds CR LF ends, comments with and without indent, a line without "=", blanks around
        // "=" and groups before and after the wanted one. The same keys in the other groups must
        // not win: neither "Name=wrong" before nor "Exec=other" after.
        writeFile(path,
                  "# a comment\r\n"
                  "[Other Group]\r\n"
                  "Name=wrong\r\n"
                  "[Desktop Entry]\r\n"
                  "Type=Application\r\n"
                  "Name = Бар\r\n"
                  "Name[ru]=Панель\r\n"
                  "  # indented comment\r\n"
                  "Comment=line\\none\r\n"
                  "Exec=\"/a b/c\" %U\r\n"
                  "no equals sign here\r\n"
                  "\r\n"
                  "[Desktop Action New]\r\n"
                  "Exec=other\r\n");
        const auto keys = desktopentry::readFile(path.toStdString());
        QVERIFY(keys);
        // Type, Name, Name[ru], Comment and Exec. The localized name is a key of its own beside
        // Name.
        QCOMPARE(keys->size(), std::size_t(5));
        QCOMPARE(keys->at("Type"), std::string("Application"));
        QCOMPARE(keys->at("Name"), std::string("Бар"));
        QCOMPARE(keys->at("Name[ru]"), std::string("Панель"));
        // The file holds a backslash and an "n"; the value returned holds a real line break.
        QCOMPARE(keys->at("Comment"), std::string("line\none"));
        QCOMPARE(keys->at("Exec"), std::string("\"/a b/c\" %U"));
    }

    void readFileWithoutEntry_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing file") << false << QByteArray();
        QTest::newRow("no desktop entry group") << true << QByteArray("[Other]\nName=x\n");
        QTest::newRow("empty file") << true << QByteArray();
    }
    // A missing file, an empty one and one without the [Desktop Entry] group all give no result,
    // so a caller cannot tell them apart.
    void readFileWithoutEntry()
    {
        QFETCH(bool, create);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("x.desktop");
        if (create)
            writeFile(path, content);
        QVERIFY(!desktopentry::readFile(path.toStdString()));
    }
};

QTEST_GUILESS_MAIN(DesktopEntryTest)
#include "desktopentry_test.moc"
