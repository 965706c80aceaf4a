#include "core/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tavik {

namespace {

FileStepHook& stepHook()
{
    static FileStepHook hook;
    return hook;
}

bool stepAllowed(FileStep step, const QString& path)
{
    const FileStepHook& hook = stepHook();
    return !hook || hook(step, path);
}

}  // namespace

void setFileStepHook(FileStepHook hook)
{
    stepHook() = std::move(hook);
}

int lastFileError()
{
#ifdef Q_OS_WIN
    // Qt's Windows file engine reports through GetLastError; errno may
    // hold anything.
    return 0;
#else
    return errno;
#endif
}

QString fileErrorReason(int systemError, QFileDevice::FileError kind, const QString& path)
{
    // A folder where a file should be: whatever number the system gives
    // (Qt gives none, or the read of it gives EINVAL), that is the reason.
    if (!path.isEmpty() && QFileInfo(path).isDir())
        return QStringLiteral("Это папка, а не файл.");
    switch (systemError) {
    case 0: break;
    case EACCES:
    case EPERM: return QStringLiteral("Отказано в доступе.");
    case ENOENT: return QStringLiteral("Нет такого файла или папки.");
    case ENOTDIR: return QStringLiteral("Часть пути — не папка.");
    case EISDIR: return QStringLiteral("Это папка, а не файл.");
    case ENOSPC: return QStringLiteral("На диске не осталось места.");
#ifdef EDQUOT
    case EDQUOT: return QStringLiteral("Превышена дисковая квота.");
#endif
    case EROFS: return QStringLiteral("Диск доступен только для чтения.");
    case EFBIG: return QStringLiteral("Файл больше, чем разрешено.");
    case ENAMETOOLONG: return QStringLiteral("Слишком длинное имя файла.");
    case ELOOP: return QStringLiteral("Слишком много символических ссылок в пути.");
    case EMFILE:
    case ENFILE: return QStringLiteral("Открыто слишком много файлов.");
    case EIO: return QStringLiteral("Ошибка ввода-вывода.");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("Файл занят.");
    case ENOMEM: return QStringLiteral("Не хватает памяти.");
    case EINVAL: return QStringLiteral("Недопустимое имя файла.");
    default: return QStringLiteral("Ошибка системы номер %1.").arg(systemError);
    }
    // No number: Qt refused on its own.
    switch (kind) {
    case QFileDevice::ReadError: return QStringLiteral("Файл не удалось прочитать.");
    case QFileDevice::WriteError: return QStringLiteral("Файл не удалось записать.");
    case QFileDevice::OpenError: return QStringLiteral("Файл не удалось открыть.");
    case QFileDevice::ResourceError: return QStringLiteral("Не хватает ресурсов системы.");
    case QFileDevice::PermissionsError: return QStringLiteral("Отказано в доступе.");
    case QFileDevice::RenameError:
    case QFileDevice::CopyError:
    case QFileDevice::RemoveError: return QStringLiteral("Старый файл не удалось заменить новым.");
    default: return QStringLiteral("Неизвестная ошибка.");
    }
}

QString fileErrorReason(int systemError, const QFileDevice& file)
{
    return fileErrorReason(systemError, file.error(), file.fileName());
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* reason, FileAccess access)
{
    if (!stepAllowed(FileStep::Write, path)) {
        if (reason)
            *reason = fileErrorReason(0, QFileDevice::WriteError, QString());
        return false;
    }
    QSaveFile out(path);
    // Unbuffered, so that a short write (a full disk) shows in write()'s
    // count; a buffered write can lose that error on the way to commit().
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int code = lastFileError();
        if (reason)
            *reason = fileErrorReason(code, out);
        return false;
    }
    if (access == FileAccess::OwnerOnly && !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const int code = lastFileError();
        if (reason)
            *reason = fileErrorReason(code, QFileDevice::PermissionsError, QString());
        out.cancelWriting();
        return false;
    }
    errno = 0;
    if (out.write(bytes) != bytes.size() || out.error() != QFileDevice::NoError) {
        const int code = lastFileError();
        if (reason)
            *reason = fileErrorReason(code, out);
        out.cancelWriting();
        return false;
    }
    if (!stepAllowed(FileStep::Replace, path)) {
        out.cancelWriting();
        if (reason)
            *reason = fileErrorReason(0, QFileDevice::RenameError, QString());
        return false;
    }
    errno = 0;
    if (!out.commit()) {
        const int code = lastFileError();
        if (reason)
            *reason = fileErrorReason(code, out);
        return false;
    }
    return true;
}

bool removeFile(const QString& path, QString* reason)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    // Without a number from the system (Qt's Windows file engine gives none)
    // it is said as it is.
    const QString notRemoved = QStringLiteral("Файл не удалось удалить.");
    if (!stepAllowed(FileStep::Remove, path)) {
        if (reason)
            *reason = notRemoved;
        return false;
    }
    QFile file(path);
    errno = 0;
    if (file.remove())
        return true;
    const int code = lastFileError();
    if (reason)
        *reason = code ? fileErrorReason(code, QFileDevice::RemoveError, path) : notRemoved;
    return false;
}

void syncFolder([[maybe_unused]] const QString& folder)
{
#ifdef Q_OS_UNIX
    // A rename is durable only once its folder is; Qt syncs the file that
    // a save writes, not the folder that names it.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
#endif
}

}  // namespace tavik
