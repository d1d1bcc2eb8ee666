// The kit's file services: byte files by handle.
//
// Every service records a failure as the kit's last error under its own
// name (code 1 for an open, 2 for a read, write or seek) and keeps the
// system's error number for LastFileErrno; success records nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

inline constexpr int kFileRead = 0;   // an existing file, for reading; others may read and write it
inline constexpr int kFileWrite = 1;  // created anew or truncated, for writing; others may read it

// Opens `path`, its leading and trailing blanks ignored. Returns a handle
// (0 or more), or -1 after recording 1 under "IFileOpen" (a blank name, a
// directory, a missing folder, no access).
int IFileOpen(std::string_view path, int mode);

// Opens a file for writing that takes the place of `path` only when it is
// complete: the bytes go to a new file of a short hidden name in the same
// folder, which CommitFileHandle renames over `path`; closed without a commit
// it is removed and `path` is untouched. Links are followed to the file they
// name, which is created when it is not there yet; the links stay. A link is
// followed only where the system itself would follow it (a name that stat
// refuses, with EACCES or ELOOP, is refused), and none that turns up after
// the name was resolved. An existing `path` must be writable, and the new
// file gets its permissions, owner and group.
//
// A file with other hard links, one in a folder that takes no new file (the
// new content then waits in the temporary folder) and one whose owner or
// group the new file cannot take are written in place at the commit, once
// the new content is complete and its space on the disk reserved: a failure
// before that leaves every old byte. `path` naming something other than a
// regular file (a device, a pipe) is opened as kFileWrite does and written
// as the bytes come. Returns a handle, or -1 after recording 1 under
// "IFileOpen".
int IFileOpenReplacement(std::string_view path);

// origin 0 the start, 1 the current position, 2 the end. The new position
// (at the end: the file's size), or -1 after recording 2 under "IFileSeek".
std::int64_t IFileSeek(int handle, std::int64_t offset, int origin);

// Reads up to `count` bytes into `bytes`; returns how many arrived: fewer
// at the end of the file, or after recording 2 under "IFileReadChar".
int IFileReadChar(int handle, char* bytes, int count);

// Returns `count`, or -1 after recording 2 under "IFileWriteChar". Writes
// are buffered; a failure of the system shows at a later write, at the
// commit or at the close.
int IFileWriteChar(int handle, const char* bytes, int count);

// Closes the file. A replacement that was not committed is removed.
void CloseFileHandle(int handle);

// Completes a replacement (see IFileOpenReplacement): writes what is
// buffered, puts it on the disk, closes the file and renames it over its
// target, or copies it into the file written in place. For a handle of
// another kind it closes the file. Returns false, after recording 2 under
// "CloseFileHandle" (or "IFileWriteChar" for the buffered bytes), when any
// of that fails; the new file is then removed and the target untouched,
// except when a write in place failed after old bytes may have changed:
// then the new file stays, named by LastKeptFile.
bool CommitFileHandle(int handle);

// The system's error number of the failure of the last call of these
// services; 0 when that call succeeded.
int LastFileErrno();

// The file that holds the complete new content after a CommitFileHandle
// that failed while writing in place, when the target may be damaged;
// empty after any other commit.
const std::string& LastKeptFile();

// Records `code` as the kit's last error under `routine` (nothing for 0),
// as the kit's services do when they fail.
void ReportError(int code, std::string_view routine);

}  // namespace kit
