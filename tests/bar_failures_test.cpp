// The bar when things go wrong or are not what they seem: a drop that
// cannot be saved is answered before its message is shown (what the slot
// files then hold: slottable_test), names outside Windows-1251 are kept, a path
// that truly cannot be kept is refused while it is dragged, and a target
// that does not open is said with its cause.
#include "app/appcontroller.h"
#include "core/cp1251.h"
#include "core/datafiles.h"
#include "platform/fake/fakeplatform.h"
#include "support/bar.h"
#include "support/deadpath.h"
#include "support/files.h"
#include "ui/bar/barwindow.h"
#include "ui/bar/launchbutton.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavik;
using namespace tavik::testbar;
using namespace tavik::testfiles;

namespace {

// Replaces a data file by a folder holding something, which no save can
// replace.
bool blockWithFolder(const QString& path)
{
    return QFile::remove(path) && QDir().mkpath(path + QStringLiteral("/inside"));
}

// A bar on the double in a temporary program folder. Its messages are
// recorded, or, with realBoxes, shown by the program's own boxes.
struct Fixture : BarFixture {
    QStringList messages;
    QString programFolder = dir.path();

    ~Fixture()
    {
        if (app)
            for (QMessageBox* box : app->openMessages())
                delete box;
        app.reset();
    }

    // A data file in the program folder.
    QString path(const QString& name) const { return QDir(programFolder).filePath(name); }
    // A file to drop, in the test folder, with no icon of its own.
    QString makeFile(const QString& name) { return BarFixture::makeFile(name, false); }

    bool start(bool realBoxes = false)
    {
        if (!realBoxes)
            return BarFixture::start(
                [this](QMessageBox::Icon, const QString&, const QString& text) { messages << text; }, programFolder);
        // The start waits for what it says; it is answered here.
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        answer.start();
        return BarFixture::start(nullptr, programFolder);
    }
};

// What a drag is answered, and whether an event loop ran inside the
// handler: a message box waiting there would run one.
struct Answer {
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
    bool loopRanInside = false;
};

Answer deliver(QWidget* button, QDropEvent& event)
{
    Answer answer;
    bool inside = true;
    QTimer::singleShot(0, button, [&] {
        answer.loopRanInside = inside;
        // A box that waits would keep the test waiting too.
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    event.setDropAction(event.proposedAction());
    event.accept();
    static_cast<QObject*>(button)->event(&event);
    inside = false;
    answer.accepted = event.isAccepted();
    answer.action = event.dropAction();
    QCoreApplication::processEvents();
    return answer;
}

QStringList openTexts(AppController& app)
{
    QStringList texts;
    for (QMessageBox* box : app.openMessages())
        texts << box->text();
    return texts;
}

}  // namespace

class BarFailuresTest : public QObject {
    Q_OBJECT
private slots:
    void failedDropIsAnsweredFirst_data();
    void failedDropIsAnsweredFirst();
    void namesOutsideTheCodePage_data();
    void namesOutsideTheCodePage();
    void unkeptPathRefusedWhileDragged_data();
    void unkeptPathRefusedWhileDragged();
    void openFailureSaysWhy_data();
    void openFailureSaysWhy();
};

void BarFailuresTest::failedDropIsAnsweredFirst_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("said");  // a part of the message
    QTest::newRow("target file cannot be written") << "Log.DTQ" << "Не удалось сохранить кнопку.";
    QTest::newRow("icon file cannot be written") << "Log2.DTQ" << "Не удалось сохранить кнопку.";
    QTest::newRow("program folder cannot be made") << "folder" << "Папку не удалось создать.";
    QTest::newRow("a name not in the system's encoding") << "name" << "нельзя сохранить";
}

// The drag source hears at once that nothing was kept ("ignored"), and
// the message opens without an event loop of its own inside the drop.
void BarFailuresTest::failedDropIsAnsweredFirst()
{
    QFETCH(QString, failure);
    QFETCH(QString, said);
    Fixture f;
    if (failure == "folder") {
        // A program folder below a plain file: it cannot be made.
        QFile plain(f.dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        f.programFolder = f.dir.filePath("plain/program");
    }
    QVERIFY(f.start(true));
    for (QMessageBox* box : f.app->openMessages())  // what the start said
        delete box;
    if (failure.startsWith("Log"))
        QVERIFY(blockWithFolder(f.path(failure)));
    const QString dropped = failure == "name" ? f.dir.filePath(QStringLiteral("\uFFFDname.txt"))
                                              : f.makeFile(QStringLiteral("документ.txt"));
    const QByteArray targetsBefore = readAll(f.path("Log.DTQ"));

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(dropped)});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    const Answer answer = deliver(f.bar()->button(0), drop);
    QVERIFY2(!answer.loopRanInside, "a message waited inside the drop");
    QVERIFY(!answer.accepted);
    QCOMPARE(answer.action, Qt::IgnoreAction);
    // (Beside it, a program folder that cannot be made has the first run's
    // picture export say so too.)
    const QStringList texts = openTexts(*f.app).filter(QStringLiteral("кнопк")) +
                              openTexts(*f.app).filter(QStringLiteral("Путь к файлу"));
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].contains(said), qPrintable(texts[0]));
    // Nothing was kept, in memory or in the files.
    QVERIFY(!f.bar()->buttonAssigned(0));
    QCOMPARE(readAll(f.path("Log.DTQ")), targetsBefore);
}

void BarFailuresTest::namesOutsideTheCodePage_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("French") << QStringLiteral("Café résumé.txt");
    QTest::newRow("German") << QStringLiteral("Über Größe.txt");
    QTest::newRow("Japanese") << QStringLiteral("日本語の資料.txt");
    QTest::newRow("emoji") << QStringLiteral("отчёт 😀.txt");
    QTest::newRow("percent and hash") << QStringLiteral("100% #1 ñ.txt");
}

// Such a name is assigned: the data files stay Windows-1251 text (the line
// is plain ASCII, no full path for an earlier version to act on), the
// button shows the real name and opens the right file, after a restart too.
void BarFailuresTest::namesOutsideTheCodePage()
{
    QFETCH(QString, name);
    Fixture f;
    QVERIFY(f.start());
    const QString file = f.makeFile(name);
    QVERIFY(f.bar()->takesDrop(3, {file}));
    QVERIFY(f.bar()->dropFiles(3, {file}));
    QVERIFY(f.messages.isEmpty());

    for (const char* data : {"Log.DTQ", "Log2.DTQ"}) {
        const QByteArray line = lines(f.path(QString::fromLatin1(data))).at(3);
        QCOMPARE(line, QUrl::fromLocalFile(file).toEncoded());
        for (char c : line)
            QVERIFY(c > 0x20 && c < 0x7f);
        QVERIFY(!slotAssigned(cp1251::decode(line)));
    }
    QCOMPARE(f.app->slotTable().targets().at(3), stored(file));
    QCOMPARE(f.bar()->button(3)->toolTip(), name);
    f.bar()->launch(3);
    QVERIFY(f.pf.has("openTarget " + stored(file).toStdString() + " in "));

    // The next start reads the same.
    f.bar()->close();
    f.app.reset();
    QVERIFY(f.start());
    QCOMPARE(f.app->slotTable().targets().at(3), stored(file));
    QCOMPARE(f.app->slotTable().icons().at(3), stored(file));
    QCOMPARE(f.bar()->button(3)->toolTip(), name);
}

void BarFailuresTest::unkeptPathRefusedWhileDragged_data()
{
    QTest::addColumn<bool>("letGo");  // the button let go over the bar, or Escape
    QTest::newRow("let go over the button") << true;
    QTest::newRow("ended by Escape") << false;
}

// A name that is not in the system's encoding cannot be kept: the drag is
// refused as it moves (no-drop cursor, the source told "ignored"); let go
// there, the user is told why.
void BarFailuresTest::unkeptPathRefusedWhileDragged()
{
    QFETCH(bool, letGo);
    Fixture f;
    QVERIFY(f.start());
    LaunchButton* button = f.bar()->button(1);
    const QString lost = f.dir.filePath(QStringLiteral("\uFFFDname.txt"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(lost)});
    const QPoint at(5, 5);
    QCursor::setPos(button->mapToGlobal(at));
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.acceptProposedAction();
    static_cast<QObject*>(button)->event(&enter);
    QVERIFY(!enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::IgnoreAction);

    // What the window is given when such a drag ends (its widget is not).
    f.pf.leftDown = !letGo;
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(f.bar()->windowHandle(), &leave);
    if (!letGo) {
        QVERIFY(f.messages.isEmpty());
        return;
    }
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages[0].startsWith(QStringLiteral("Путь к файлу содержит символы, которые нельзя сохранить:\n") +
                                     stored(lost)));
    QVERIFY(f.messages[0].contains(QStringLiteral("кодировке системы")));
    QVERIFY(!f.bar()->buttonAssigned(1));
}

void BarFailuresTest::openFailureSaysWhy_data()
{
    QTest::addColumn<bool>("later");      // the opener answers only after it was started
    QTest::addColumn<bool>("shareGone");  // and the path stopped answering before that
    QTest::addColumn<QString>("named");
    QTest::newRow("at once") << false << false << QStringLiteral("Vim");
    QTest::newRow("later") << true << false << QStringLiteral("Vim");
    // The desktop's name would read the file: not asked of a dead share.
    QTest::newRow("later, the share gone meanwhile") << true << true << QStringLiteral("vim.desktop");
}

void BarFailuresTest::openFailureSaysWhy()
{
    QFETCH(bool, later);
    QFETCH(bool, shareGone);
    QFETCH(QString, named);
    Fixture f;
    QVERIFY(f.start());
    const QString entry = f.makeFile(QStringLiteral("vim.desktop"));
    const auto dead = std::make_shared<testdead::DeadShare>(stored(f.dir.path()));
    const auto release = qScopeGuard([&] { dead->release(); });
    f.pf.displayNames[stored(entry).toStdString()] = "Vim";
    QVERIFY(f.bar()->dropFiles(4, {entry}));
    f.pf.openSucceeds = later;
    f.pf.openFailure = "не найден терминал, в котором его нужно запустить";
    f.bar()->launch(4);
    if (shareGone) {
        f.app->targetProbe().setQuestion(testdead::DeadShare::question(dead));
        f.bar()->refreshButtonFaces();  // asks about the path again, in vain
        QTRY_COMPARE(dead->asked.load(), 1);
    }
    if (later)
        f.pf.failLater(stored(entry).toStdString());
    QCOMPARE(f.messages, QStringList{QStringLiteral("Не удалось открыть «%1»: не найден терминал, в котором его "
                                                    "нужно запустить.\n").arg(named) + stored(entry)});
}

QTEST_MAIN(BarFailuresTest)
#include "bar_failures_test.moc"
