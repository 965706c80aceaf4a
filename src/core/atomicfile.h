// Replacing a file as a whole: the new content appears only once it is
// completely written; a write that fails leaves the old file as it was.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

namespace tavik {

// Who may read and write a file that a rewrite creates: as the file it
// replaces, or only its owner (for a file that others have no business
// reading or writing).
enum class FileAccess { AsBefore, OwnerOnly };

// False when the file could not be written; reason then says why.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr,
                         FileAccess access = FileAccess::AsBefore);

// Removes a file (a link itself, not what it leads to). True when it is
// gone, also when it was not there; false with the reason.
bool removeFile(const QString& path, QString* reason = nullptr);

// Makes the entries of the folder (the names that renames and removals
// changed) reach the disk before what follows; a folder that cannot be
// opened is left as it is.
void syncFolder(const QString& folder);

// The steps by which files are changed: a new content written beside the
// file, that content put in the file's place, a file removed.
enum class FileStep { Write, Replace, Remove };

// A seam for the tests of failures and kills at every step: the hook is
// asked before each step with the file it is about to change. False makes
// the step fail as a refusing system would; a test that stands for a kill
// throws from the hook or ends the process there. None is set outside
// the tests.
using FileStepHook = std::function<bool(FileStep step, const QString& path)>;
void setFileStepHook(FileStepHook hook);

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
