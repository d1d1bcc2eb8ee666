// The kit's file services: byte files by handle.
//
// Every service records a failure as the kit's last error under its own
// name (code 1 for an open, 2 for a read, write or seek) and keeps the
// system's error number for LastFileErrno; success records nothing.
#pragma once

#include <cstdint>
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
// name, which is created when it is not there yet; the links stay. An
// existing `path` must be writable, and the new file gets its permissions
// and, where the process may set them, its owner and group. A file with
// other hard links, one in a folder that takes no new file, and `path`
// naming something other than a regular file (a device, a pipe) are opened
// as kFileWrite does and written in place. Returns a handle, or -1 after
// recording 1 under "IFileOpen".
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
// target. For a handle of another kind it closes the file. Returns false,
// after recording 2 under "CloseFileHandle" (or "IFileWriteChar" for the
// buffered bytes), when any of that fails; the new file is then removed and
// the target untouched.
bool CommitFileHandle(int handle);

// The system's error number of the failure of the last call of these
// services; 0 when that call succeeded.
int LastFileErrno();

// Records `code` as the kit's last error under `routine` (nothing for 0),
// as the kit's services do when they fail.
void ReportError(int code, std::string_view routine);

}  // namespace kit
