#include "platform/x11/x11_settingsfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

namespace tavik::x11 {

bool isInterruptedSettingsSave(const QString& fileName, const QString& settingsFileName)
{
    // QSaveFile names its temporary file "<name>.XXXXXX" with random Latin
    // letters (Qt's QTemporaryFileName). The copies kept of a file with
    // unreadable lines are "<file>.bak", "<file>.2.bak" … "<file>.999.bak".
    if (settingsFileName.isEmpty())
        return false;
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(settingsFileName) +
        QStringLiteral("(?:\\.(?:[2-9]|[1-9][0-9]{1,2})\\.bak|\\.bak)?\\.[A-Za-z]{6}")));
    return pattern.match(fileName).hasMatch();
}

int removeInterruptedSettingsSaves(const QString& settingsFile)
{
    const QFileInfo settings(settingsFile);
    const QString name = settings.fileName();
    const QDir folder = settings.absoluteDir();
    int removed = 0;
    const QFileInfoList entries =
        folder.entryInfoList({name + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile() || !isInterruptedSettingsSave(entry.fileName(), name))
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    // A lock is taken away only by QLockFile's own rule: its process is
    // gone (or it is older than the lock's stale time) and nobody holds it,
    // which a live QLockFile always does.
    for (const QString& lockName : {name + QStringLiteral(".lock"), name + QStringLiteral(".lock.rmlock")}) {
        const QFileInfo lock(folder.filePath(lockName));
        if (lock.isSymLink() || !lock.isFile())
            continue;
        QLockFile stale(lock.filePath());
        if (stale.tryLock(0)) {
            stale.unlock();
            ++removed;
        }
    }
    return removed;
}

}  // namespace tavik::x11
