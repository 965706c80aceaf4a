// Places where the system itself refuses a write, for the Windows rows of
// the tests that POSIX makes with a file size limit or a read-only mode
// (which Windows lacks or ignores). Under wine, tests/win/qt/run.sh makes
// them for real and names them: a folder on a read-only mount
// (TAVIK_TEST_READONLY_DIR) and a folder on a small disk of the tests' own
// (TAVIK_TEST_FULL_DISK_DIR), which a test fills. Elsewhere they are not
// given and the rows say so when they skip.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace refusing {

inline QString givenFolder(const char* variable)
{
    return QDir::fromNativeSeparators(qEnvironmentVariable(variable));
}

// A folder nobody may write into; empty when none was given.
inline QString readOnlyFolder()
{
    return givenFolder("TAVIK_TEST_READONLY_DIR");
}

// A folder on a small disk of the tests' own; empty when none was given.
inline QString smallDiskFolder()
{
    return givenFolder("TAVIK_TEST_FULL_DISK_DIR");
}

// While alive, the disk that holds folder has no room left: a file fills
// it to the last byte, and goes again with the object.
class FullDisk {
public:
    explicit FullDisk(const QString& folder) : filler_(QDir(folder).filePath(QStringLiteral("filler")))
    {
        if (!filler_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(64 * 1024, 'x');
        for (qint64 size = block.size(); size > 0; size /= 2) {
            while (filler_.write(block.constData(), size) == size) {
            }
        }
        full_ = true;
    }
    ~FullDisk()
    {
        filler_.close();
        filler_.remove();
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    bool full() const { return full_; }

private:
    QFile filler_;
    bool full_ = false;
};

#ifdef Q_OS_WIN
// Wine, which the tests' own settings of a Windows user may be changed in
// (a prefix made for the run); on a real Windows they are the user's own.
inline bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
#endif

}  // namespace refusing
