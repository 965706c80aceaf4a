// Where the data files go: beside a copy that was not installed, in the
// user's data folder for an installed copy or an unwritable folder.
#include "data/programfolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace tavik;

class ProgramFolderTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void choice_data();
    void choice();

private:
    QTemporaryDir m_root;
    QString m_dataHome;
};

void ProgramFolderTest::init()
{
    m_dataHome = m_root.path() + QStringLiteral("/data-home");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome));
}

void ProgramFolderTest::choice_data()
{
    QTest::addColumn<QString>("layout");   // what lies around PREFIX/bin
    QTest::addColumn<bool>("besideExe");  // the executable's folder is chosen

    QTest::newRow("build folder") << "" << true;
    QTest::newRow("installed prefix") << "share/tavik-ledge/installed" << false;
    // Another program's share folder says nothing about this one.
    QTest::newRow("other program's marker") << "share/other/installed" << true;
    // Only the marker file itself counts, not an empty folder of ours.
    QTest::newRow("our share folder without the marker") << "share/tavik-ledge/" << true;
}

void ProgramFolderTest::choice()
{
    QFETCH(QString, layout);
    QFETCH(bool, besideExe);

    const QString prefix = m_root.path() + QStringLiteral("/prefix ") + QString::fromLatin1(QTest::currentDataTag());
    const QString bin = prefix + QStringLiteral("/bin");
    QVERIFY(QDir().mkpath(bin));
    if (!layout.isEmpty()) {
        const QString path = prefix + QLatin1Char('/') + layout;
        if (layout.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile marker(path);
            QVERIFY(marker.open(QIODevice::WriteOnly));
        }
    }

    const QString chosen = chooseProgramFolder(bin);
    if (besideExe) {
        QCOMPARE(chosen, bin);
    } else {
#ifdef Q_OS_WIN
        // Windows has no XDG_DATA_HOME: the user's local application data.
        const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QVERIFY(!dataHome.startsWith(prefix));
#else
        const QString dataHome = m_dataHome;
#endif
        QCOMPARE(chosen, dataHome + QStringLiteral("/ALT_X _Tavik-Ledge"));
        QVERIFY(QFileInfo(chosen).isDir());
        // Nothing was put into the prefix.
        QCOMPARE(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}

QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "programfolder_test.moc"
