// Changes of several data files written together, and the journal that
// makes them so (datafilesjournal.h): what the journal says is finished
// or forgotten at the next load when the process did not live to do it.
#include "core/atomicfile.h"
#include "core/datafiles.h"
#include "core/datafilesjournal.h"
#include "core/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tavik {

namespace {

QString describe(const QString& file, const QString& reason)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), reason);
}

bool present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// What lies under the journal's name.
struct JournalFile {
    enum Kind {
        Absent,      // nothing: the common case, one failed lstat
        Foreign,     // not a regular file of this user's that only they may write: not ours
        Unreadable,  // ours, but it cannot be read (why)
        Read,        // bytes
    } kind = Absent;
    QByteArray bytes;
    QString why;
};

JournalFile readJournal(const QString& path)
{
    JournalFile j;
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // Not there, or no folder to hold it.
    if (::lstat(native.constData(), &st) != 0)
        return j;
    // A link, a FIFO, a device, a folder: never written by a save, and a
    // FIFO would hold the load up. It is not opened.
    j.kind = JournalFile::Foreign;
    if (!S_ISREG(st.st_mode))
        return j;
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENXIO)
            return j;  // replaced by a link or a FIFO since
        j.kind = JournalFile::Unreadable;
        j.why = fileErrorReason(errno, QFileDevice::OpenError, QString());
        return j;
    }
    QFile in;
    // A journal is written by this user with the mode 600. One of another
    // user (who could have put it there only with the folder's owner's
    // help), or one that others may write to, might say what the buttons
    // start: it is not ours.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) || st.st_size > journal::kMaxBytes ||
        !in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return j;
    }
#else
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return j;
    j.kind = JournalFile::Foreign;
    if (info.isSymLink() || !info.isFile() || info.size() > journal::kMaxBytes)
        return j;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        j.kind = JournalFile::Unreadable;
        j.why = fileErrorReason(lastFileError(), in);
        return j;
    }
#endif
    // In pieces: a buffer of the bound would be taken for every journal.
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = in.read(chunk, sizeof chunk);
        if (n < 0) {
            j.kind = JournalFile::Unreadable;
            j.why = fileErrorReason(0, in);
            return j;
        }
        if (n == 0)
            break;
        if (j.bytes.size() + n > journal::kMaxBytes)
            return j;  // grew past the bound while it was read: not ours
        j.bytes.append(chunk, static_cast<qsizetype>(n));
    }
    j.kind = JournalFile::Read;
    return j;
}

// Moves out of the way what stands under the journal's name and is not a
// regular file: a save would write through a link into whatever it leads
// to. Only a folder stays, and refuses the change.
bool clearJournalName(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!info.isSymLink() && (!info.exists() || info.isFile()))
        return true;
    QString why;
    if (info.isDir() && !info.isSymLink())
        why = QStringLiteral("Это папка, а не файл.");
    else if (removeFile(path, &why))
        return true;
    if (error)
        *error = describe(path, why);
    return false;
}

}  // namespace

QString DataFiles::journalPath() const
{
    return m_folder + QLatin1Char('/') + QString::fromLatin1(journal::kFileName);
}

QString DataFiles::journalHeldMessage(DataFile file) const
{
    if (m_journal->why.isEmpty())
        return QStringLiteral("Изменение не сохранено: файл %1 изменился с тех пор, как был прочитан. Он будет "
                              "прочитан заново; повторите изменение.")
            .arg(QDir::toNativeSeparators(path(file)));
    return QStringLiteral("Изменение не сохранено: прошлое изменение файла %1 вместе с другими файлами данных "
                          "не удалось довести до конца, и новое смешалось бы с ним. Изменения снова станут "
                          "возможны, когда прошлое будет завершено.\n%2")
        .arg(QDir::toNativeSeparators(path(file)), m_journal->why);
}

bool DataFiles::settleJournal(bool atLoad, QString* error) const
{
    const QString jpath = journalPath();
    const JournalFile j = readJournal(jpath);
    auto refuse = [&](const QString& why, std::initializer_list<DataFile> hold) {
        for (DataFile file : hold)
            m_journal->held[index(file)] = true;
        if (hold.size())
            m_journal->why = why;
        if (error)
            *error = why;
        return false;
    };
    switch (j.kind) {
    case JournalFile::Absent: return true;
    case JournalFile::Foreign:
        // Not ours, and no part of any change of ours: a regular file goes
        // (a save of a journal replaces it anyway), anything else stays.
        qCWarning(lcData).noquote() << "not a journal of this program, not used:" << jpath;
        if (QFileInfo(jpath).isFile() && !QFileInfo(jpath).isSymLink())
            removeFile(jpath);
        return true;
    case JournalFile::Unreadable:
        // Which files it names, and whether they are mid-change, cannot be
        // told: none of them is written until it reads.
        return refuse(QStringLiteral("Прошлое изменение файлов данных не удалось довести до конца.\n") +
                          describe(jpath, j.why),
                      {DataFile::Targets, DataFile::Icons, DataFile::Groups});
    case JournalFile::Read: break;
    }

    const std::optional<std::vector<journal::Entry>> entries = journal::parse(j.bytes);
    if (!entries) {
        // Cut short, or not written by a save: a journal is complete before
        // any file is changed, so the files hold what they held.
        qCWarning(lcData).noquote() << "an incomplete or damaged journal, not used:" << jpath;
        removeFile(jpath);
        return true;
    }
    // How far the change got, file by file.
    bool allNew = true;
    bool allOld = true;
    std::vector<bool> isNew;
    for (const journal::Entry& e : *entries) {
        const QString p = path(e.file);
        std::optional<QByteArray> now;
        if (present(p))
            now = bytes(e.file);
        const bool reached = now && *now == e.now;
        const bool before = present(p) ? now && e.wasHash && journal::hashOf(*now) == *e.wasHash : !e.wasHash;
        isNew.push_back(reached);
        allNew = allNew && reached;
        allOld = allOld && before;
    }
    std::vector<DataFile> completed;
    if (!allNew && !allOld) {
        // Killed between two of the files: the rest get their new content.
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const journal::Entry& e = entries->at(i);
            if (isNew[i])
                continue;
            const QString p = path(e.file);
            QString failure;  // the file and why
            const QFileInfo info(p);
            if (info.exists() && !info.isFile()) {
                bytes(e.file, &failure);  // says what stands there
            } else if (QString why; writeFileAtomically(p, e.now, &why)) {
                completed.push_back(e.file);
                continue;
            } else {
                failure = describe(p, why);
            }
            // Its files wait for it (readAgain tries again, as does the
            // next load).
            for (const journal::Entry& n : *entries)
                m_journal->held[index(n.file)] = true;
            m_journal->why = QStringLiteral("Прошлое изменение файлов данных не удалось довести до конца.\n") + failure;
            if (error)
                *error = m_journal->why;
            return false;
        }
        syncFolder(m_folder);
        qCInfo(lcData).noquote() << "completed a change of the data files that was cut short:" << jpath;
    }
    QString why;
    if (!removeFile(jpath, &why)) {
        // While it stays, a later load would take it up again over what was
        // written since.
        return refuse(QStringLiteral("Файл %1, в котором записано прошлое изменение файлов данных, не удалось "
                                     "удалить, и пока он есть, изменения кнопок и групп не сохраняются.\n%2")
                          .arg(QDir::toNativeSeparators(jpath), describe(jpath, why)),
                      {});
    }
    if (!atLoad && !completed.empty()) {
        // The lists in memory are older than the completed files: they are
        // read again before anything is written from them.
        for (DataFile file : completed)
            m_journal->held[index(file)] = true;
        m_journal->why.clear();
    }
    return true;
}

bool DataFiles::writeTogether(const std::vector<DataChange>& changes, QString* error) const
{
    auto heldBack = [&]() {
        for (const DataChange& c : changes) {
            if (isHeldBack(c.file)) {
                if (error)
                    *error = heldBackMessage(c.file);
                return true;
            }
        }
        return false;
    };
    if (heldBack() || !ensureFolder(error) || !settleJournal(false, error) || heldBack())
        return false;

    // What each file holds now and is to hold, in the order first named.
    struct Planned {
        DataFile file;
        QString path;
        std::optional<QByteArray> was;  // nothing: not there
        QByteArray now;
    };
    std::vector<Planned> plan;
    for (const DataChange& c : changes) {
        auto it = std::find_if(plan.begin(), plan.end(), [&](const Planned& p) { return p.file == c.file; });
        if (it == plan.end()) {
            Planned p{c.file, path(c.file), std::nullopt, {}};
            if (present(p.path)) {
                // Unreadable now (replaced by a FIFO since the load, say): it
                // could not be put back.
                p.was = bytes(c.file, error);
                if (!p.was)
                    return false;
            }
            p.now = p.was.value_or(QByteArray());
            plan.push_back(std::move(p));
            it = plan.end() - 1;
        }
        switch (c.kind) {
        case DataChange::Kind::Entries: it->now = linesBytes(c.entries, linesOf(c.file)); break;
        case DataChange::Kind::Bytes: it->now = c.bytes; break;
        case DataChange::Kind::Appended: it->now = withLineAppended(it->now, c.line); break;
        }
    }
    std::erase_if(plan, [](const Planned& p) { return p.was && *p.was == p.now; });
    if (plan.empty())
        return true;

    QString why;
    if (plan.size() == 1) {
        // One file alone is replaced atomically as it is.
        if (writeFileAtomically(plan.front().path, plan.front().now, &why))
            return true;
        if (error)
            *error = describe(plan.front().path, why);
        return false;
    }

    const QString jpath = journalPath();
    std::vector<journal::Entry> entries;
    for (const Planned& p : plan)
        entries.push_back({p.file, p.now, p.was ? std::optional(journal::hashOf(*p.was)) : std::nullopt});
    if (!clearJournalName(jpath, error))
        return false;
    if (!writeFileAtomically(jpath, journal::encode(entries), &why, FileAccess::OwnerOnly)) {
        // Nothing is changed yet. What the user hears of is the file the
        // change could not be saved in, with the reason (a full disk, a
        // folder that may not be written).
        if (error)
            *error = describe(plan.front().path, why);
        return false;
    }
    // The journal is on the disk before the first file changes.
    syncFolder(m_folder);

    std::vector<bool> isNew(plan.size(), false);
    std::size_t failed = plan.size();
    QString message;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        if (!writeFileAtomically(plan[i].path, plan[i].now, &why)) {
            failed = i;
            message = describe(plan[i].path, why);
            break;
        }
        isNew[i] = true;
    }
    auto done = [&] {
        syncFolder(m_folder);
        // Left there, it is forgotten by the next load or write (every
        // file holds one state of the change), which also says when it
        // still cannot go.
        if (QString notRemoved; !removeFile(jpath, &notRemoved))
            qCWarning(lcData).noquote() << "the journal could not be removed:" << describe(jpath, notRemoved);
    };
    if (failed == plan.size()) {
        done();
        return true;
    }

    // The files replaced before the failure get what they held.
    QString again;
    bool back = true;
    for (std::size_t i = failed; i-- > 0;) {
        const bool ok = plan[i].was ? writeFileAtomically(plan[i].path, *plan[i].was, &why)
                                    : removeFile(plan[i].path, &why);
        if (!ok) {
            back = false;
            again = describe(plan[i].path, why);
            break;
        }
        isNew[i] = false;
    }
    if (back) {
        done();
        if (error)
            *error = message;
        return false;
    }
    // They cannot: then the change is completed, as the next load would.
    bool forward = true;
    for (std::size_t i = 0; i < plan.size() && forward; ++i) {
        if (isNew[i])
            continue;
        forward = writeFileAtomically(plan[i].path, plan[i].now, &why);
        isNew[i] = forward;
    }
    if (forward) {
        qCWarning(lcData).noquote() << "a change could not be put back and was completed instead:" << message;
        done();
        return true;
    }
    // Neither: the journal stays, and what it names waits for it.
    for (const Planned& p : plan)
        m_journal->held[index(p.file)] = true;
    m_journal->why = message + QLatin1Char('\n') + again;
    if (error)
        *error = message + QStringLiteral("\nНе удалось вернуть прежнее содержимое.\n") + again;
    return false;
}

}  // namespace tavik
