// The bar with its targets asked off the interface thread: the program's
// bar shows its first frame with empty buttons and fills them once, and a
// button whose path does not answer (a share whose server is away) shows
// the empty face while the others show theirs, says so when clicked within
// the time limit while the bar goes on answering, and gets its face when
// the path answers again.
#include "support/bar.h"
#include "support/deadpath.h"

#include "core/datafiles.h"
#include "core/targetprobe.h"

#include <QtTest>

#include <algorithm>

using namespace tavik;
using namespace tavik::testbar;
using testdead::DeadShare;

namespace {

struct Fixture : BarFixture {
    QStringList messages;

    // The controller as the program makes it (faces after the first frame
    // when asked), started on slots 0.. holding the targets.
    bool start(const QStringList& targets, bool facesAfterShow, const std::shared_ptr<DeadShare>& dead = {})
    {
        QStringList list = DataFiles::freshSlotList();
        for (int k = 0; k < targets.size(); ++k)
            list[k] = stored(targets[k]);
        if (!DataFiles::rewriteDataFile(list, path("Log.DTQ")) || !DataFiles::rewriteDataFile(list, path("Log2.DTQ")))
            return false;
        app = std::make_unique<AppController>(pf, AppPaths{dir.path(), dir.filePath("tavik-ledge")});
        app->setMessageFunction([this](QMessageBox::Icon, const QString&, const QString& t) { messages << t; });
        app->setFacesAfterShow(facesAfterShow);
        if (dead)
            app->targetProbe().setQuestion(DeadShare::question(dead));
        return app->start();
    }

    // What the desktop was asked to open, in the bar's spelling.
    QStringList opened() const
    {
        QStringList targets;
        for (const std::string& call : pf.calls)
            if (call.rfind("openTarget ", 0) == 0)
                targets << QDir::fromNativeSeparators(
                    QString::fromStdString(call.substr(11, call.size() - 11 - 4)));
        return targets;
    }

    int iconAsks(const QString& file) const
    {
        const std::string call = "shellIconAt " + stored(file).toStdString();
        return static_cast<int>(std::count(pf.calls.begin(), pf.calls.end(), call));
    }
};

}  // namespace

class BarProbeTest : public QObject {
    Q_OBJECT
private slots:
    void facesFollowTheFirstFrame();
    void aPathThatDoesNotAnswer();
};

void BarProbeTest::facesFollowTheFirstFrame()
{
    Fixture f;
    const QString doc = f.makeFile("doc.txt");
    QVERIFY(f.start({doc}, true));
    // Shown with the empty face, nothing asked of the desktop yet.
    QVERIFY(showsEmptyFace(f.bar(), 0));
    QCOMPARE(f.iconAsks(doc), 0);
    // Filled at the first activation, once before the bar rests.
    QTRY_VERIFY(!showsEmptyFace(f.bar(), 0));
    QTRY_VERIFY(f.bar()->restOpacityTimer().isActive());
    QTRY_VERIFY(!f.bar()->restOpacityTimer().isActive());
    QCOMPARE(f.iconAsks(doc), 1);
    QCOMPARE(f.bar()->button(0)->name(), QStringLiteral("doc.txt"));
}

void BarProbeTest::aPathThatDoesNotAnswer()
{
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("share")));
    const QString away = f.makeFile(QStringLiteral("share/отчёт.txt"));
    const QString doc = f.makeFile("doc.txt");
    auto dead = std::make_shared<DeadShare>(stored(f.path(QStringLiteral("share"))));
    QVERIFY(f.start({away, doc}, false, dead));
    BarWindow* bar = f.bar();

    // The file beside it has its face and name; the silent one neither,
    // and nothing was asked of the desktop about it.
    QVERIFY(showsEmptyFace(bar, 0));
    QVERIFY(bar->button(0)->name().isEmpty());
    QVERIFY(!showsEmptyFace(bar, 1));
    QCOMPARE(f.iconAsks(away), 0);

    // A click on it: said within the limit, and nothing is opened.
    f.pf.calls.clear();
    bar->launch(0);
    QVERIFY(f.messages.isEmpty());
    // Meanwhile the bar answers: the other button opens at once.
    bar->launch(1);
    QCOMPARE(f.opened(), QStringList{doc});
    QTRY_COMPARE_WITH_TIMEOUT(f.messages.size(), 1, 3000);
    QVERIFY2(f.messages[0].contains(QStringLiteral("«отчёт.txt»: путь не отвечает")), qPrintable(f.messages[0]));
    QVERIFY(f.messages[0].endsWith(stored(away)));
    QCOMPARE(f.opened(), QStringList{doc});
    QCOMPARE(f.iconAsks(away), 0);
    // One question went after it, however often it was asked.
    QCOMPARE(dead->asked.load(), 1);

    // The share comes back: the face follows, and a click opens it.
    dead->release();
    QTRY_VERIFY(!showsEmptyFace(bar, 0));
    QCOMPARE(bar->button(0)->name(), QStringLiteral("отчёт.txt"));
    f.pf.calls.clear();
    bar->launch(0);
    QCOMPARE(f.opened(), QStringList{away});
    QCOMPARE(f.messages.size(), 1);
}

QTEST_MAIN(BarProbeTest)
#include "bar_probe_test.moc"
