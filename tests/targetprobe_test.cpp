// Asking whether targets answer off the interface thread: what the file
// system says of paths of every kind, and a path whose question never comes
// back (a stand-in for a dead network share) that is waited out, told as
// silent at the time limit, not asked twice, and told again when it answers.
#include "core/targetprobe.h"
#include "support/deadpath.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace tavik;
using namespace std::chrono_literals;
using Answer = TargetProbe::Answer;
using testdead::DeadShare;

Q_DECLARE_METATYPE(TargetProbe::Answer)


class TargetProbeTest : public QObject {
    Q_OBJECT
private slots:
    void answersOfTheFileSystem_data();
    void answersOfTheFileSystem();
    void aPathThatDoesNotAnswerIsWaitedOut();
    void aClickIsToldOnce();
    void goneWhileAQuestionIsOut();
};

void TargetProbeTest::answersOfTheFileSystem_data()
{
    QTest::addColumn<QString>("name");  // made in the folder as its kind says
    QTest::addColumn<QString>("kind");  // file, folder, link to nothing, pipe, none
    QTest::addColumn<QString>("asked");  // the path asked, relative to the folder
    QTest::addColumn<Answer>("answer");
    QTest::newRow("file") << "a.txt" << "file" << "a.txt" << Answer::Present;
    QTest::newRow("folder") << "Фото" << "folder" << "Фото" << Answer::Present;
    QTest::newRow("folder with a separator") << "Фото" << "folder" << "Фото/" << Answer::Present;
    QTest::newRow("file with a separator") << "a.txt" << "file" << "a.txt/" << Answer::Absent;
    QTest::newRow("missing") << "" << "none" << "нет.txt" << Answer::Absent;
#ifdef Q_OS_UNIX
    QTest::newRow("odd name") << "-x; '%1' \"q\"\nдва.txt" << "file" << "-x; '%1' \"q\"\nдва.txt" << Answer::Present;
    QTest::newRow("link to nothing") << "link" << "link" << "link" << Answer::Absent;
    // Opening a pipe would wait for a writer; it is looked at, not opened.
    QTest::newRow("pipe") << "pipe" << "pipe" << "pipe" << Answer::Present;
    QTest::newRow("unreadable file") << "locked.txt" << "unreadable" << "locked.txt" << Answer::Present;
#else
    QTest::newRow("odd name") << "-x; '%1' & два (копия).txt" << "file" << "-x; '%1' & два (копия).txt"
                              << Answer::Present;
#endif
}

void TargetProbeTest::answersOfTheFileSystem()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, asked);
    QFETCH(Answer, answer);
    QTemporaryDir dir;
    const QString made = dir.filePath(name);
    if (kind == QLatin1String("file") || kind == QLatin1String("unreadable")) {
        QFile f(made);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        if (kind == QLatin1String("unreadable"))
            QVERIFY(f.setPermissions({}));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(name));
#ifdef Q_OS_UNIX
    } else if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), made));
    } else if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(made).constData(), 0600), 0);
#endif
    }
    TargetProbe probe;
    const QString path = dir.path() + QLatin1Char('/') + asked;
    QCOMPARE(probe.known(path), Answer::Unknown);
    probe.askAll({path}, 10s);
    QCOMPARE(probe.known(path), answer);
}

void TargetProbeTest::aPathThatDoesNotAnswerIsWaitedOut()
{
    QTemporaryDir dir;
    const QString here = dir.path();
    const QString dead = QStringLiteral("/dead/share/отчёт.txt");
    const QString dead2 = QStringLiteral("/dead/share/план.txt");
    auto stuck = std::make_shared<DeadShare>(QStringLiteral("/dead/"));
    TargetProbe probe(1000ms);
    probe.setQuestion(DeadShare::question(stuck));
    QSignalSpy late(&probe, &TargetProbe::lateAnswer);

    // The healthy path answers, though asked behind two dead ones; they are
    // left behind unanswered.
    probe.askAll({dead, dead2, here}, 300ms);
    QCOMPARE(probe.known(here), Answer::Present);
    QCOMPARE(probe.known(dead), Answer::Unknown);
    QCOMPARE(probe.known(dead2), Answer::Unknown);
    QVERIFY(late.isEmpty());

    // At the limit they count as silent, and are said so once.
    QTRY_COMPARE(late.size(), 2);
    QCOMPARE(QSet<QString>({late.at(0).at(0).toString(), late.at(1).at(0).toString()}), QSet<QString>({dead, dead2}));
    QCOMPARE(probe.known(dead), Answer::Silent);
    late.clear();

    // Asked again while its question is out: no second thread goes after
    // it, nobody waits for it, and the others still answer.
    const QString elsewhere = dir.filePath(QStringLiteral("нет"));
    probe.askAll({dead, here, elsewhere}, 10s);
    QCOMPARE(probe.known(here), Answer::Present);
    QCOMPARE(probe.known(elsewhere), Answer::Absent);
    QCOMPARE(probe.known(dead), Answer::Silent);
    QCOMPARE(stuck->asked.load(), 2);
    QTest::qWait(1100);
    QVERIFY(late.isEmpty());

    // The share comes back: it is told, with its answer (the file is not
    // there).
    stuck->release();
    QTRY_COMPARE(late.size(), 2);
    QCOMPARE(probe.known(dead), Answer::Absent);
}

void TargetProbeTest::aClickIsToldOnce()
{
    const QString dead = QStringLiteral("/dead/share/отчёт.txt");
    auto stuck = std::make_shared<DeadShare>(QStringLiteral("/dead/"));
    TargetProbe probe(300ms);
    probe.setQuestion(DeadShare::question(stuck));

    // A path that answers is told at once.
    QList<Answer> told;
    QTemporaryDir dir;
    probe.ask(dir.path(), 10s, this, [&told](Answer a) { told << a; });
    QCOMPARE(told, QList<Answer>{Answer::Present});

    // One that does not: silent at the limit, and only that.
    told.clear();
    probe.ask(dead, 20ms, this, [&told](Answer a) { told << a; });
    QVERIFY(told.isEmpty());
    QTRY_COMPARE(told, QList<Answer>{Answer::Silent});

    // Known as silent: a second click is told at once.
    QList<Answer> again;
    probe.ask(dead, 20ms, this, [&again](Answer a) { again << a; });
    QCOMPARE(again, QList<Answer>{Answer::Silent});
    QCOMPARE(stuck->asked.load(), 1);

    // The late answer reaches neither of them again, nor a waiter whose
    // window has gone.
    auto gone = std::make_unique<QObject>();
    bool goneTold = false;
    stuck->release();
    QTRY_COMPARE(probe.known(dead), Answer::Absent);
    QTest::qWait(50);
    QCOMPARE(told, QList<Answer>{Answer::Silent});
    QCOMPARE(again, QList<Answer>{Answer::Silent});

    auto slow = std::make_shared<DeadShare>(QStringLiteral("/dead/"));
    probe.setQuestion(DeadShare::question(slow));
    const QString other = QStringLiteral("/dead/other");
    probe.ask(other, 10ms, gone.get(), [&goneTold](Answer) { goneTold = true; });
    gone.reset();
    slow->release();
    QTRY_COMPARE(probe.known(other), Answer::Absent);
    QTest::qWait(400);
    QVERIFY(!goneTold);
}

void TargetProbeTest::goneWhileAQuestionIsOut()
{
    auto stuck = std::make_shared<DeadShare>(QStringLiteral("/dead/"));
    {
        TargetProbe probe(100ms);
        probe.setQuestion(DeadShare::question(stuck));
        probe.askAll({QStringLiteral("/dead/a")}, 10ms);
        QList<Answer> told;
        probe.ask(QStringLiteral("/dead/b"), 100ms, this, [&told](Answer a) { told << a; });
    }
    // The threads come back to nobody.
    stuck->release();
    QTest::qWait(100);
    QCOMPARE(stuck->asked.load(), 2);
}

QTEST_GUILESS_MAIN(TargetProbeTest)
#include "targetprobe_test.moc"
