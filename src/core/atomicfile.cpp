#include "core/atomicfile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace tavik {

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

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* reason)
{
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
    errno = 0;
    if (out.write(bytes) != bytes.size() || out.error() != QFileDevice::NoError) {
        const int code = lastFileError();
        if (reason)
            *reason = fileErrorReason(code, out);
        out.cancelWriting();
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

}  // namespace tavik
