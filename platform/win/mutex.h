// Named mutexes of the utility library, over one lock file per name.
//
// A named mutex exists while some process holds a handle to its name. Each
// name has a lock file in the user's folder of lock files:
// $XDG_RUNTIME_DIR/quelmar-mutex (when that variable holds an absolute
// path), otherwise /tmp/quelmar-mutex-<uid>; the folder is made 0700 and
// must belong to the user and not be a symbolic link. The file name is the
// mutex name with every byte outside A-Z, a-z, 0-9, "_" and "-" written as
// "%XX", so no name can reach outside that folder; where that is longer
// than a file name may be, it is "%%" followed by the SHA-256 of the name
// in hexadecimal, which no readable encoding can be. The prefix "Local\"
// names the session's own namespace, the only one here: "Local\X" is the
// mutex X (the prefix is taken off once). A process holds a name by a
// shared lock on its file; the lock goes with the process, so a process
// that ends without closing leaves no mutex behind. Lock files are never
// removed (removing one could split a name between two files); they are
// empty and live in a folder the session clears.
//
// Only existence is modelled: nothing waits on these mutexes or owns them.
#pragma once

#include "platform/win/win32.h"

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;  // no usable folder of lock files
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  void* lpSecurityDescriptor;
  BOOL bInheritHandle;
};

// Creates the mutex `name` (NUL-terminated) or opens it where it exists,
// and returns a new handle, or null on failure. GetLastError then gives
// ERROR_ALREADY_EXISTS when the name was held before the call, by another
// process or by an open handle of this one, and ERROR_SUCCESS when this
// call made it. A null or empty name makes a mutex without a name, new
// every time. Handles are small multiples of 4, so they survive being kept
// in 32 bits; they are not inherited by a child process. `attributes` and
// `initialOwner` have no effect (default security; no ownership).
// A name that is "Local\" alone is empty too. Failures:
// ERROR_FILENAME_EXCED_RANGE when the name is longer than MAX_PATH (260)
// bytes, the limit of an object name on Windows; ERROR_PATH_NOT_FOUND when
// the folder of lock files cannot be made or is not the user's own,
// ERROR_ACCESS_DENIED when the lock file cannot be opened or locked.
HANDLE CreateMutexA(SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, const char* name);

// Closes a handle from CreateMutexA; the name is released with the last of
// this process's handles to it. Any other value (null, a handle closed
// already) fails with ERROR_INVALID_HANDLE.
BOOL CloseHandle(HANDLE handle);

// The error code of the calling thread's last failing call (ERROR_SUCCESS
// or ERROR_ALREADY_EXISTS after a CreateMutexA that returned a handle).
DWORD GetLastError();
