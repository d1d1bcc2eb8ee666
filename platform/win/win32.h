// The Windows calls of the utility library, over the POSIX directory calls
// and /proc. Paths use "/" as their separator.
#pragma once

#include <cstdint>

using DWORD = std::uint32_t;
using BOOL = int;
using CHAR = char;
using HANDLE = void*;
using HMODULE = void*;

inline constexpr DWORD MAX_PATH = 260;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

// 100-nanosecond intervals since 1601-01-01 UTC.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;  // FILE_ATTRIBUTE_DIRECTORY or FILE_ATTRIBUTE_NORMAL
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];  // NUL-terminated, cut at 259 bytes
  CHAR cAlternateFileName[14];  // always empty
};

// Starts a search for `fileName`: a directory (up to the last "/"; none
// means the current directory) and a name pattern with Windows' wildcard
// rules: "*" matches any run of characters, "?" any one character or
// nothing where the name is at a "." or at its end, letters match in either
// case (ASCII letters only), and "*.*" matches every name. A trailing "." of
// the pattern is dropped, and a "*" before it matches no ".": "*." finds
// the names without an extension.
// The directory's entries "." and ".." are found too, first, like every
// other entry that matches. Entries come in the order of their names with
// letter case ignored, as an NTFS directory lists them. Returns
// INVALID_HANDLE_VALUE when nothing matches or the directory cannot be read.
HANDLE FindFirstFileA(const char* fileName, WIN32_FIND_DATAA* findData);
// The next entry of the search; 0 when there is none left.
BOOL FindNextFileA(HANDLE findFile, WIN32_FIND_DATAA* findData);
BOOL FindClose(HANDLE findFile);

// The path of the executable when `module` is null (other modules are not
// known: 0). Writes at most size bytes, a NUL included; returns the length
// without the NUL, or size when the path had to be cut (size - 1 bytes and
// a NUL are then written), 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, char* fileName, DWORD size);

namespace win {
// The wildcard match of FindFirstFileA, for the name part alone.
bool WildcardMatch(const char* pattern, const char* name);
}  // namespace win
