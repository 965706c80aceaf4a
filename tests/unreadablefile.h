// Data files that exist but cannot be read, made for real in a test folder:
// a file the user may write but not read, a FIFO, a device, a folder, and a
// file beyond the readers' bound. Windows has no FIFOs or devices in a
// folder; there a file that cannot be read is one another program holds
// open without sharing it (an editor, a virus scanner).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>
#ifdef Q_OS_WIN
#include <windows.h>

#include <map>
#else
#include <unistd.h>
#endif

namespace unreadable {

// The readers' bound, 16 MB.
inline constexpr qint64 kBound = 16 * 1024 * 1024;

enum class Kind { NoReadPermission, Fifo, Device, Folder, TooLarge };

#ifdef Q_OS_WIN
// What the reader says of a file held open by another program: Qt's Windows
// file engine gives no error number to tell why the open failed.
inline const char* const kNoReadReason = "Файл не удалось открыть";

// The handles this process holds as "another program", by path.
inline std::map<QString, HANDLE>& heldOpen()
{
    static std::map<QString, HANDLE> handles;
    return handles;
}

inline bool forbidReading(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    const HANDLE h = ::CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), GENERIC_READ, 0, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    heldOpen()[path] = h;
    return true;
}

inline void allowReading(const QString& path)
{
    const auto it = heldOpen().find(path);
    if (it == heldOpen().end())
        return;
    ::CloseHandle(it->second);
    heldOpen().erase(it);
}

// Nobody reads in spite of a share mode; there is no one to switch to.
class RunAsReader {
public:
    explicit RunAsReader(const QString&) {}
};
class AsOwner {
public:
    AsOwner() {}
};
#else
inline const char* const kNoReadReason = "Отказано в доступе";

inline bool forbidReading(const QString& path)
{
    return ::chmod(QFile::encodeName(path).constData(), 0200) == 0;
}

inline void allowReading(const QString& path)
{
    ::chmod(QFile::encodeName(path).constData(), 0644);
}

// Mode bits do not stop root from reading; a test running as root reads
// (and writes) as "nobody" while a RunAsReader is alive, with the folder
// open to it, so that a mode-0200 file is as unreadable as it is for its
// owner elsewhere. For another user it changes nothing.
class RunAsReader {
public:
    explicit RunAsReader(const QString& folder)
    {
        if (::geteuid() != 0)
            return;
        ::chmod(QFile::encodeName(folder).constData(), 0777);
        m_switched = ::seteuid(65534) == 0;
    }
    ~RunAsReader()
    {
        if (m_switched)
            (void)::seteuid(0);
    }
    RunAsReader(const RunAsReader&) = delete;
    RunAsReader& operator=(const RunAsReader&) = delete;

private:
    bool m_switched = false;
};

// The test's own steps (making, mending, looking at the file) run with the
// rights of the file's owner again, also inside a RunAsReader.
class AsOwner {
public:
    AsOwner() : m_euid(::geteuid())
    {
        if (::getuid() == 0 && m_euid != 0)
            m_switched = ::seteuid(0) == 0;
    }
    ~AsOwner()
    {
        if (m_switched)
            (void)::seteuid(m_euid);
    }
    AsOwner(const AsOwner&) = delete;
    AsOwner& operator=(const AsOwner&) = delete;

private:
    uid_t m_euid;
    bool m_switched = false;
};
#endif

// A slot file of 301 assigned paths, the content an unreadable file hides.
inline QByteArray assignedSlotFile()
{
    QByteArray out;
    for (int k = 0; k <= 300; ++k)
        out += "/home/user/file " + QByteArray::number(k) + ".txt\r\n";
    return out;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Makes path unreadable of the given kind; false when this system cannot.
inline bool make(Kind kind, const QString& path)
{
    [[maybe_unused]] const QByteArray native = QFile::encodeName(path);
    switch (kind) {
    case Kind::NoReadPermission:
        return writeBytes(path, assignedSlotFile()) && forbidReading(path);
#ifdef Q_OS_WIN
    case Kind::Fifo:
    case Kind::Device: return false;
#else
    case Kind::Fifo: return ::mkfifo(native.constData(), 0600) == 0;
    case Kind::Device: return QFile::link(QStringLiteral("/dev/zero"), path);
#endif
    case Kind::Folder: return QDir().mkdir(path);
    case Kind::TooLarge: {
        // Lines of a slot file, past the bound by one byte.
        QByteArray bytes = assignedSlotFile();
        while (bytes.size() <= kBound)
            bytes += bytes;
        bytes.truncate(kBound + 1);
        return writeBytes(path, bytes);
    }
    }
    return false;
}

// Makes the file at path readable again, holding content.
inline bool mend(Kind kind, const QString& path, const QByteArray& content)
{
    AsOwner owner;
    switch (kind) {
    case Kind::NoReadPermission: allowReading(path); break;
    case Kind::Folder: QDir(path).removeRecursively(); break;
    default: QFile::remove(path); break;
    }
    return writeBytes(path, content);
}

// What the unreadable file is, told apart from what a rewrite would leave
// (a regular file with the list's lines).
inline QByteArray fingerprint(Kind kind, const QString& path)
{
    AsOwner owner;
    const QFileInfo info(path);
    switch (kind) {
    case Kind::NoReadPermission:
    case Kind::TooLarge: {
        QFile f(path);
        if (kind == Kind::NoReadPermission)
            allowReading(path);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
        f.close();
        if (kind == Kind::NoReadPermission)
            forbidReading(path);
        return bytes;
    }
#ifdef Q_OS_WIN
    case Kind::Fifo: return "changed";
#else
    case Kind::Fifo: {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode) ? "fifo" : "changed";
    }
#endif
    case Kind::Device: return info.isSymLink() ? info.symLinkTarget().toUtf8() : "changed";
    case Kind::Folder: return info.isDir() ? "folder" : "changed";
    }
    return {};
}

}  // namespace unreadable
