// The command line: --help and --version answer, the export helper's
// option passes, --show asks the running bar forward, Qt's own options are
// let through, anything else is refused.
#include "core/commandline.h"

#include <QtTest>

using namespace tavik;

// Checks parseCommandLine() against a table of argument lists. A row of requests_data() gives the
// arguments, the action they must lead to, a fragment the answer's text must contain and whether a
// running bar is to be shown. Qt Test calls requests() once for each row, and the rows share no
// state. The action enum is made known to Qt's meta-type system first, because a table column can
// only hold such a type.
Q_DECLARE_METATYPE(tavik::CommandLineRequest::Action)

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void requests_data();
    void requests();
};

void CommandLineTest::requests_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<CommandLineRequest::Action>("action");
    // An empty QString is contained in every text, so a row that gives QString() checks nothing
    // about the text.
    QTest::addColumn<QString>("textHas");
    QTest::addColumn<bool>("showRunning");

    using R = CommandLineRequest;
    const QString exe = QStringLiteral("tavik-ledge");
    QTest::newRow("nothing") << QStringList{exe} << R::RunBar << QString() << false;
    QTest::newRow("--help") << QStringList{exe, "--help"} << R::ShowHelp << "--show" << false;
    QTest::newRow("-h") << QStringList{exe, "-h"} << R::ShowHelp << "Запуск: tavik-ledge [параметры]" << false;
    // The fragment stops after "1.", so a new minor version does not break this row.
    QTest::newRow("--version") << QStringList{exe, "--version"} << R::ShowVersion << "ALT_X _Tavik-Ledge 1." << false;
    QTest::newRow("-v") << QStringList{exe, "-v"} << R::ShowVersion << "ALT_X _Tavik-Ledge" << false;
    QTest::newRow("export helper") << QStringList{exe, "--export-pictures", "/tmp/x"} << R::ExportPictures << QString() << false;
    // The word after -platform must be taken as its value, not as a stray argument like file.txt
    // below, which is refused.
    QTest::newRow("Qt's -platform") << QStringList{exe, "-platform", "offscreen"} << R::RunBar << QString() << false;
    QTest::newRow("Qt's --style=") << QStringList{exe, "--style=Fusion"} << R::RunBar << QString() << false;
    QTest::newRow("Qt's -reverse") << QStringList{exe, "-reverse"} << R::RunBar << QString() << false;
    QTest::newRow("unknown long") << QStringList{exe, "--frobnicate"} << R::Refuse << "неизвестный параметр «--frobnicate»" << false;
    QTest::newRow("unknown short") << QStringList{exe, "-q"} << R::Refuse << "«-q»" << false;
    QTest::newRow("missing value") << QStringList{exe, "-platform"} << R::Refuse << "нет значения" << false;
    QTest::newRow("a file") << QStringList{exe, "file.txt"} << R::Refuse << "«file.txt»" << false;
    // The helper's option only counts as the first argument.
    QTest::newRow("helper option later") << QStringList{exe, "-reverse", "--export-pictures"} << R::Refuse
                                         << "export-pictures" << false;
    // What the desktop's keyboard shortcut runs.
    QTest::newRow("--show") << QStringList{exe, "--show"} << R::RunBar << QString() << true;
    // Unlike --export-pictures, --show also counts after another option.
    QTest::newRow("--show with a Qt option") << QStringList{exe, "-reverse", "--show"} << R::RunBar << QString() << true;
    // The refusal wins over a --show that came before it: showRunning must stay false.
    QTest::newRow("--show with a file") << QStringList{exe, "--show", "file.txt"} << R::Refuse << "«file.txt»" << false;
}

void CommandLineTest::requests()
{
    QFETCH(QStringList, args);
    QFETCH(CommandLineRequest::Action, action);
    QFETCH(QString, textHas);
    QFETCH(bool, showRunning);

    const CommandLineRequest request = parseCommandLine(args);
    QCOMPARE(request.action, action);
    QCOMPARE(request.showRunning, showRunning);
    QVERIFY2(request.text.contains(textHas), qPrintable(request.text));
    if (action == CommandLineRequest::ShowHelp) {
        // Qt's own options are not the user's business.
        QVERIFY(!request.text.contains(QStringLiteral("platform")));
        // The parser accepts this option, yet the help must not mention it.
        QVERIFY(!request.text.contains(QStringLiteral("export-pictures")));
    }
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "commandline_test.moc"
