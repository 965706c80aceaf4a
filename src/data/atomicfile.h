// Replacing a file as a whole: the new content appears only once it is
// completely written; a write that fails leaves the old file as it was.
#pragma once

#include <QByteArray>
#include <QString>

namespace tavik {

// False when the file could not be written; reason then says why.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

}  // namespace tavik
