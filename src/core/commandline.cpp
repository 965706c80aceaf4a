/*
 * Sorts a command line into one CommandLineRequest, with the texts for the user in Russian. The
 * checks run in a fixed order and the first that applies decides: the export helper, a parse
 * failure, help, version, a stray argument, and last the ordinary start. Nothing is printed and
 * the process is not ended here; the caller gets the action and its text.
 */
#include "core/commandline.h"

#include "version.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace tavik {

namespace {

QString versionText()
{
    // Each arg() call fills the lowest-numbered marker still left, so the calls must keep the
    // order of the markers.
    return QStringLiteral("%1 %2.%3.%4")
        .arg(QString::fromUtf8(kAppTitle))
        .arg(kVersionMajor)
        .arg(kVersionMinor)
        .arg(kVersionPatch);
}

// Options of QGuiApplication and QApplication, with and without a value.
// They are declared so that the parser does not refuse them; Qt reads
// them itself when the application object is made.
const char* const kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                       "qwindowgeometry", "qwindowicon", "qwindowtitle", "display",
                                       "geometry", "style", "stylesheet", "session", "name", "title",
                                       "visual", "qmljsdebugger"};
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

}  // namespace

CommandLineRequest parseCommandLine(const QStringList& args)
{
    CommandLineRequest request;
    // The picture-export helper is started by the bar itself with fixed
    // arguments; they are not the user's to give and stay out of the help.
    if (args.size() > 1 && args.at(1) == QLatin1String(kExportPicturesOption)) {
        // This holds just for the first argument after the program's name. Further along, the
        // option reaches the parser, which has not been told of it and refuses it as unknown.
        request.action = CommandLineRequest::ExportPictures;
        return request;
    }

    QCommandLineParser parser;
    // Qt's options are written with one dash. In the parser's default mode "-platform" would be
    // read as a bundle of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Панель быстрого запуска: кнопки с файлами и папками, десять групп, Alt+X выводит панель вперёд."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Показать эту справку и выйти."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Показать версию и выйти."));
    // An option is declared without its dashes, so + 2 skips them: "--show" becomes "show".
    const QCommandLineOption show(QString::fromLatin1(kShowOption + 2),
                                  QStringLiteral("Вывести запущенную панель вперёд (без запущенной — запустить её). "
                                                 "Эту команду можно назначить сочетанию клавиш в настройках окружения "
                                                 "(GNOME, sway, Hyprland), где Alt+X не доходит до панели."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(show);
    for (const char* name : kQtValueOptions) {
        QCommandLineOption o(QString::fromLatin1(name));
        // The value name tells the parser that the option takes a value. Without it, "offscreen"
        // in "-platform offscreen" would count as a positional argument and be refused below.
        o.setValueName(QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const char* name : kQtFlagOptions) {
        QCommandLineOption o(QString::fromLatin1(name));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }

    const QString program = args.isEmpty() ? QStringLiteral("tavik-ledge") : args.first();
    // parse() reports a failure to its caller, where process() would print a message and exit by
    // itself. The list must hold at least the program's name, hence the replacement for an empty
    // one.
    if (!parser.parse(args.isEmpty() ? QStringList{program} : args)) {
        request.action = CommandLineRequest::Refuse;
        // The parser's own error text is English.
        const QStringList unknown = parser.unknownOptionNames();
        // The parser gives unknown names without dashes, so they are put back by length: "x" is
        // shown as "-x" and "foo" as "--foo", even if the user typed "-foo".
        const QString reason = unknown.isEmpty()
                                   ? QStringLiteral("у параметра нет значения")
                                   : QStringLiteral("неизвестный параметр «%1»")
                                         .arg((unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) +
                                              unknown.first());
        // Both strings go into one arg() call, which fills the markers in a single pass; a "%1"
        // inside the user's own argument is therefore left as typed.
        request.text = QStringLiteral("%1: %2.\nСправка: %1 --help").arg(program, reason);
        return request;
    }
    // Help is tested before version, so it wins when both are given, and either one wins over
    // stray arguments.
    if (parser.isSet(help)) {
        request.action = CommandLineRequest::ShowHelp;
        // The parser's own headings are English, and it names the program
        // by the path it was started with.
        QString text = parser.helpText();
        // Drops the first line, the parser's usage line, for which a Russian one is put in front
        // below. Without a line break indexOf gives -1 and the whole text stays.
        text = text.mid(text.indexOf(QLatin1Char('\n')) + 1);
        text.replace(QStringLiteral("Options:"), QStringLiteral("Параметры:"));
        text.prepend(QStringLiteral("Запуск: %1 [параметры]\n").arg(QFileInfo(program).fileName()));
        request.text = text;
        return request;
    }
    if (parser.isSet(version)) {
        request.action = CommandLineRequest::ShowVersion;
        request.text = versionText() + QLatin1Char('\n');
        return request;
    }
    if (!parser.positionalArguments().isEmpty()) {
        request.action = CommandLineRequest::Refuse;
        request.text = QStringLiteral("%1: лишний аргумент «%2»: панель не принимает аргументов.\nСправка: %1 --help")
                           .arg(program, parser.positionalArguments().first());
        return request;
    }
    // The action is still RunBar, its default, at this point.
    request.showRunning = parser.isSet(show);
    return request;
}

}  // namespace tavik
