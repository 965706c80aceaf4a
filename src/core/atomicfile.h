// Replacing a file as a whole: the new content appears only once it is
// completely written; a write that fails leaves the old file as it was.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace tavik {

// False when the file could not be written; reason then says why.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

// The system's error number of the file call that just failed, taken at
// once before anything else can change it; 0 where the system keeps its
// errors elsewhere.
int lastFileError();

// Why a file call failed, as a Russian sentence for the user: from the
// system's error number when there is one, else from the kind of failure
// the file reported. Qt's own reasons are English (and no Russian Qt
// translation need be installed), so they are never shown.
QString fileErrorReason(int systemError, QFileDevice::FileError kind, const QString& path);
QString fileErrorReason(int systemError, const QFileDevice& file);

}  // namespace tavik
