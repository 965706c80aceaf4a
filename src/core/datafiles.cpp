#include "core/datafiles.h"

#include "core/atomicfile.h"
#include "core/cp1251.h"
#include "core/linecodec.h"
#include "core/slotpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>

namespace tavik {

namespace {

QString describe(const QString& file, const QString& reason)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), reason);
}

QString notRegularText(const QFileInfo& info)
{
    if (info.isDir())
        return QStringLiteral("Это папка, а не файл.");
    return QStringLiteral("Это не обычный файл (устройство или канал): он не читается и не перезаписывается.");
}

QString tooLargeText()
{
    return QStringLiteral("Файл больше %1 МБ, это не файл данных программы: он не читается и не перезаписывается.")
        .arg(kMaxDataFileBytes / (1024 * 1024));
}

#ifdef Q_OS_UNIX
QString openFailureText(int err, const QString& file)
{
    return fileErrorReason(err, QFileDevice::OpenError, file);
}
#endif

// The file's bytes, at most kMaxDataFileBytes of them. Only a regular file
// is opened: opening a FIFO for reading waits for a writer, and a device
// such as /dev/zero never ends.
std::optional<QByteArray> readBounded(const QString& file, QString* error)
{
    auto fail = [&](const QString& reason) -> std::optional<QByteArray> {
        if (error)
            *error = describe(file, reason);
        return std::nullopt;
    };
    const QFileInfo info(file);
    if (info.exists() && !info.isFile())
        return fail(notRegularText(info));
    if (info.size() > kMaxDataFileBytes)
        return fail(tooLargeText());
    QFile in;
#ifdef Q_OS_UNIX
    // Without blocking, and tested again on the open file: what was looked
    // at above may have been replaced by a FIFO since.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(openFailureText(errno, file));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(notRegularText(info));
    }
    if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(fileErrorReason(0, in));
    }
#else
    in.setFileName(file);
    if (!in.open(QIODevice::ReadOnly))
        return fail(fileErrorReason(lastFileError(), in));
#endif
    // A file that grows while it is read stops at the bound too.
    QByteArray bytes;
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = in.read(chunk, sizeof chunk);
        if (n < 0)
            return fail(fileErrorReason(lastFileError(), in));
        if (n == 0)
            break;
        if (bytes.size() + n > kMaxDataFileBytes)
            return fail(tooLargeText());
        bytes.append(chunk, static_cast<qsizetype>(n));
    }
    return bytes;
}

// Makes the folder and what is missing above it. False with the reason
// when it cannot be made, naming the part that could not be made when that
// is not the folder itself.
bool makeFolder(const QString& folder, QString* reason)
{
    const QString clean = QDir::cleanPath(folder);
    if (QFileInfo(clean).isDir())
        return true;
    // The parts from the first one that is missing down to the folder.
    QStringList missing;
    for (QString part = clean; !part.isEmpty() && !QFileInfo::exists(part);) {
        missing.prepend(part);
        const QString up = QFileInfo(part).path();
        if (up == part)
            break;
        part = up;
    }
    if (missing.isEmpty())
        missing << clean;  // something that is no folder stands there
    for (const QString& part : std::as_const(missing)) {
#ifdef Q_OS_UNIX
        const bool made = ::mkdir(QFile::encodeName(part).constData(), 0777) == 0;
        const int code = made ? 0 : errno;
#else
        const bool made = QDir().mkdir(part);
        const int code = 0;  // Qt's Windows file engine gives no number
#endif
        if (made || QFileInfo(part).isDir())
            continue;
        QString why = QFileInfo(part).exists() ? QStringLiteral("Там уже есть файл с таким именем.")
                      : code                   ? fileErrorReason(code, QFileDevice::OpenError, QString())
                                               : QString();
        if (part != clean)
            why = QDir::toNativeSeparators(part) + QStringLiteral(": ") +
                  (why.isEmpty() ? QStringLiteral("не создана.") : why);
        if (reason)
            *reason = (QStringLiteral("Папку не удалось создать. ") + why).trimmed();
        return false;
    }
    return true;
}

bool writeAtomically(const QString& file, const QByteArray& bytes, QString* error)
{
    QString reason;
    if (writeFileAtomically(file, bytes, &reason))
        return true;
    if (error)
        *error = describe(file, reason);
    return false;
}

}  // namespace

DataFiles::DataFiles(QString programFolder) : m_folder(std::move(programFolder)) {}

QString DataFiles::path(DataFile file) const
{
    switch (file) {
    case DataFile::Targets: return m_folder + QStringLiteral("/Log.DTQ");
    case DataFile::Icons: return m_folder + QStringLiteral("/Log2.DTQ");
    case DataFile::Groups: return m_folder + QStringLiteral("/Log3.DTQ");
    }
    return {};
}

QString DataFiles::emptySlotText(int slot)
{
    return QString::fromStdString(linecodec::emptySlotText(slot));
}

QStringList DataFiles::freshSlotList()
{
    QStringList list;
    list.reserve(kFreshSlotCount);
    for (int k = 0; k < kFreshSlotCount; ++k)
        list << emptySlotText(k);
    return list;
}

bool DataFiles::ensureFolder(QString* error) const
{
    // A folder that is not there (it could not be made at the start, or
    // went since) is made first; when it cannot be, the folder is what the
    // user hears of, not a file in it that is "not there".
    QString reason;
    if (makeFolder(m_folder, &reason))
        return true;
    if (error)
        *error = describe(m_folder, reason);
    return false;
}

bool DataFiles::loadDataFiles(QStringList& targets, QStringList& icons, QStringList& groups, QString* error)
{
    QStringList problems;
    // Before anything is read: the files then hold one state of a change
    // written together, not a part of it.
    if (QString unfinished; !settleJournal(true, &unfinished))
        problems << unfinished;
    removeInterruptedSaves(m_folder);
    QString folderProblem;
    const bool folderThere = ensureFolder(&folderProblem);
    struct Item {
        DataFile file;
        QStringList* list;
    };
    const Item items[] = {{DataFile::Targets, &targets}, {DataFile::Icons, &icons}, {DataFile::Groups, &groups}};
    for (const Item& item : items) {
        const QString file = path(item.file);
        QString why;
        if (!QFileInfo::exists(file)) {
            const QStringList first =
                item.file == DataFile::Groups ? QStringList{QStringLiteral("Группа-1")} : freshSlotList();
            if (!folderThere || !rewriteDataFile(first, file, &why)) {
                problems << (folderThere ? why : folderProblem);
                // Carry on with the first content in memory so the bar works.
                *item.list += first;
                continue;
            }
        }
        m_heldBack[index(item.file)] = false;
        if (!readDataFile(file, *item.list, &why, linesOf(item.file))) {
            problems << why;
            m_heldBack[index(item.file)] = true;
            m_heldBackWhy[index(item.file)] = why;
        }
    }
    if (!problems.isEmpty()) {
        // A folder that could not be made is said once, not for each file.
        problems.removeDuplicates();
        if (error)
            *error = problems.join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

QString DataFiles::heldBackMessage(DataFile file) const
{
    if (m_journal->held[index(file)] && !m_heldBack[index(file)])
        return journalHeldMessage(file);
    return QStringLiteral("Изменение не сохранено: файл %1 не удалось прочитать, и запись в него стёрла бы то, "
                          "что в нём хранится. Изменения в нём снова станут возможны, когда он будет читаться.\n%2")
        .arg(QDir::toNativeSeparators(path(file)), m_heldBackWhy[index(file)]);
}

bool DataFiles::readAgain(DataFile file, QStringList& list, QString* error)
{
    if (!isHeldBack(file))
        return true;
    QString why;
    // The change the file is held back for is finished first.
    if (m_journal->held[index(file)] && !settleJournal(false, &why)) {
        m_journal->why = why;
        if (error)
            *error = heldBackMessage(file);
        return false;
    }
    QStringList fresh;
    if (!readDataFile(path(file), fresh, &why, linesOf(file))) {
        m_heldBack[index(file)] = true;
        m_heldBackWhy[index(file)] = why;
        m_journal->held[index(file)] = false;
        if (error)
            *error = heldBackMessage(file);
        return false;
    }
    list = fresh;
    m_heldBack[index(file)] = false;
    m_heldBackWhy[index(file)].clear();
    m_journal->held[index(file)] = false;
    return true;
}

bool DataFiles::readyToWrite(DataFile file, QString* error) const
{
    const auto heldBack = [&] {
        if (!isHeldBack(file))
            return false;
        if (error)
            *error = heldBackMessage(file);
        return true;
    };
    // Settling a journal may hold the file back as well.
    return !heldBack() && ensureFolder(error) && settleJournal(false, error) && !heldBack();
}

bool DataFiles::save(DataFile file, const QStringList& list, QString* error) const
{
    if (!readyToWrite(file, error))
        return false;
    return rewriteDataFile(list, path(file), error, linesOf(file));
}

bool DataFiles::read(DataFile file, QStringList& list, QString* error) const
{
    return readDataFile(path(file), list, error, linesOf(file));
}

bool DataFiles::append(DataFile file, const QString& text, QString* error) const
{
    if (!readyToWrite(file, error))
        return false;
    return appendDataLine(path(file), text, error);
}

std::optional<QByteArray> DataFiles::bytes(DataFile file, QString* error) const
{
    return readBounded(path(file), error);
}

bool DataFiles::restore(DataFile file, const QByteArray& bytes, QString* error) const
{
    if (isHeldBack(file)) {
        if (error)
            *error = heldBackMessage(file);
        return false;
    }
    if (!settleJournal(false, error))
        return false;
    if (isHeldBack(file)) {
        if (error)
            *error = heldBackMessage(file);
        return false;
    }
    return writeAtomically(path(file), bytes, error);
}

bool DataFiles::readDataFile(const QString& file, QStringList& list, QString* error, Lines kind)
{
    const std::optional<QByteArray> bytes = readBounded(file, error);
    if (!bytes)
        return false;
    const auto lines = linecodec::splitLines(bytes->toStdString());
    list.reserve(list.size() + static_cast<qsizetype>(lines.size()));
    for (const auto& line : lines) {
        const QString text = cp1251::decode(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
        list << (kind == Lines::SlotEntries ? slotpath::entryOf(text) : text);
    }
    return true;
}

QByteArray DataFiles::linesBytes(const QStringList& list, Lines kind)
{
    QByteArray bytes;
    bytes.reserve(list.size() * 8);
    for (const QString& entry : list) {
        const std::optional<QString> stored =
            kind == Lines::SlotEntries ? slotpath::storedText(entry) : std::optional<QString>();
        bytes += cp1251::encodeLossy(stored.value_or(entry));
        bytes += "\r\n";
    }
    return bytes;
}

bool DataFiles::rewriteDataFile(const QStringList& list, const QString& file, QString* error, Lines kind)
{
    return writeAtomically(file, linesBytes(list, kind), error);
}

bool DataFiles::appendDataLine(const QString& file, const QString& text, QString* error)
{
    QByteArray bytes;
    if (QFileInfo::exists(file) || QFileInfo(file).isSymLink()) {
        const std::optional<QByteArray> old = readBounded(file, error);
        if (!old)
            return false;
        bytes = *old;
    }
    return writeAtomically(file, withLineAppended(bytes, text), error);
}

QByteArray DataFiles::withLineAppended(QByteArray bytes, const QString& text)
{
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes += "\r\n";
    bytes += cp1251::encodeLossy(text);
    bytes += "\r\n";
    return bytes;
}

std::optional<QByteArray> DataFiles::encode(const QString& text)
{
    return cp1251::encode(text);
}

QString DataFiles::decode(const QByteArray& bytes)
{
    return cp1251::decode(bytes);
}

bool DataFiles::storable(const QString& text)
{
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        return false;
    return encode(text).has_value();
}

bool DataFiles::keepable(const QString& path)
{
    return slotpath::keepable(path);
}

bool DataFiles::isInterruptedSaveName(const QString& fileName)
{
    // QSaveFile writes into "<name>.XXXXXX" beside the file, the X made
    // random Latin letters, and renames it into place when complete; a kill
    // in between leaves it there. Exactly that name and nothing more; the
    // journal of a change written together is saved the same way.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("(Log[23]?\\.DTQ|Log\\.DTQ-journal)\\.[A-Za-z]{6}")));
    return pattern.match(fileName).hasMatch();
}

int DataFiles::removeInterruptedSaves(const QString& folder)
{
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile() || !isInterruptedSaveName(entry.fileName()))
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

void replaceEntry(QStringList& list, int k, const QString& text)
{
    if (k < 0)
        return;
    while (list.size() <= k)
        list << DataFiles::emptySlotText(static_cast<int>(list.size()));
    list[k] = text;
}

QString entryAt(const QStringList& list, int k)
{
    if (k < 0 || k >= list.size())
        return {};
    return list.at(k);
}

bool slotAssigned(const QString& storedText)
{
    return !storedText.isEmpty() && QDir::isAbsolutePath(storedText);
}

}  // namespace tavik
