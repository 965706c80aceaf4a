#include "data/atomicfile.h"

#include <QSaveFile>

namespace tavik {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* reason)
{
    QSaveFile out(path);
    // Unbuffered, so that a short write (a full disk) shows in write()'s
    // count; a buffered write can lose that error on the way to commit().
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (reason)
            *reason = out.errorString();
        return false;
    }
    if (out.write(bytes) != bytes.size() || out.error() != QFileDevice::NoError) {
        if (reason)
            *reason = out.errorString();
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        if (reason)
            *reason = out.errorString();
        return false;
    }
    return true;
}

}  // namespace tavik
