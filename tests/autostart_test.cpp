#include "bar/autostart.h"
#include "platform/fake/fakeplatform.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavik;

class AutostartTest : public QObject {
    Q_OBJECT
private slots:
    void linkFields()
    {
        // The executable has another name than the title: the entry still
        // starts the file that runs.
        const LinkSpec l = startupLinkSpec("/opt/bar", "/opt/bar/tavik-ledge");
        QCOMPARE(l.dest, 3);
        QCOMPARE(l.name, std::string("ALT_X _Tavik-Ledge"));
        QCOMPARE(l.name, std::string(kAppTitle));
        QCOMPARE(l.path, std::string("/opt/bar/tavik-ledge"));
        QCOMPARE(l.hotKey, std::string());
        QCOMPARE(l.icon, std::string("/opt/bar/tavik-ledge,0"));
        QCOMPARE(l.workingDirectory, std::string("/opt/bar"));
        QCOMPARE(l.subFolder, std::string());
        QCOMPARE(l.winStyle, 1);
    }

    void createPassesTheFields()
    {
        FakePlatform p;
        QString error;
        QVERIFY(createStartupLink(p, "/opt/Мой бар", "/opt/Мой бар/bar", &error));
        QCOMPARE(p.links.size(), std::size_t(1));
        QCOMPARE(p.links[0].path, std::string("/opt/Мой бар/bar"));
        QCOMPARE(p.links[0].workingDirectory, std::string("/opt/Мой бар"));
        QVERIFY(createStartupLink(p, "/opt/Мой бар", "/opt/Мой бар/bar", &error));
        QCOMPARE(p.count("createLink "), 2);
    }

    void removeDeletesTheEntry()
    {
        QTemporaryDir dir;
        FakePlatform p;
        p.startup = dir.path().toStdString();
        const QString entry = dir.filePath(QString(kAppTitle) + ".desktop");
        {
            QFile f(entry);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        removeStartupLink(p, "/opt/bar", "/opt/bar/bar");
        QVERIFY(!QFile::exists(entry));
        QCOMPARE(p.count("deleteFile "), 1);

        // Already gone: nothing is asked of the platform.
        removeStartupLink(p, "/opt/bar", "/opt/bar/bar");
        QCOMPARE(p.count("deleteFile "), 1);
    }

    void folderExistsCases_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("exists");
        QTest::newRow("folder") << "folder" << true;
        QTest::newRow("plain file counts") << "file" << true;
        QTest::newRow("missing") << "nothing" << false;
        QTest::newRow("missing parent") << "nothing/Skin" << false;
        QTest::newRow("under a plain file") << "file/Skin" << false;
    }
    void folderExistsCases()
    {
        QFETCH(QString, relative);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QFile f(dir.filePath("file"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        FakePlatform p;
        QCOMPARE(folderExists(p, dir.filePath(relative)), exists);
    }

    void folderExistsOnEmptyPath()
    {
        FakePlatform p;
        QVERIFY(!folderExists(p, QString()));
    }
};

QTEST_GUILESS_MAIN(AutostartTest)
#include "autostart_test.moc"
