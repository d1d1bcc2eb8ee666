#include "platform/win/win32.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct FoundEntry {
  std::string name;
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  std::uint64_t size = 0;
  FILETIME created{}, accessed{}, written{};
};

// One search in progress: every matching entry, read at its start.
struct Search {
  std::vector<FoundEntry> entries;
  std::size_t next = 0;
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

FILETIME FileTime(const timespec& t) {
  constexpr std::int64_t kFrom1601 = 11644473600;  // seconds from 1601 to 1970
  const auto ticks = static_cast<std::uint64_t>((t.tv_sec + kFrom1601) * 10000000 + t.tv_nsec / 100);
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

void Fill(const FoundEntry& e, WIN32_FIND_DATAA* data) {
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = e.attributes;
  data->ftCreationTime = e.created;
  data->ftLastAccessTime = e.accessed;
  data->ftLastWriteTime = e.written;
  data->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(e.size);
  const std::size_t n = std::min<std::size_t>(e.name.size(), MAX_PATH - 1);
  std::memcpy(data->cFileName, e.name.data(), n);
}

bool IsDots(const std::string& name) { return name == "." || name == ".."; }

// "." and ".." first, then the names with letter case ignored, then bytes.
bool ListedBefore(const FoundEntry& a, const FoundEntry& b) {
  if (IsDots(a.name) || IsDots(b.name)) {
    return IsDots(a.name) && (!IsDots(b.name) || a.name.size() < b.name.size());
  }
  const std::size_t n = std::min(a.name.size(), b.name.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(Upper(a.name[i]));
    const auto cb = static_cast<unsigned char>(Upper(b.name[i]));
    if (ca != cb) return ca < cb;
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

bool IsRoot(int dirFd) {
  struct stat here, root;
  return fstat(dirFd, &here) == 0 && stat("/", &root) == 0 && here.st_dev == root.st_dev &&
         here.st_ino == root.st_ino;
}

}  // namespace

namespace win {

bool WildcardMatch(const char* pattern, const char* name) {
  std::size_t plen = std::strlen(pattern);
  // A trailing "." is dropped (a pattern of dots alone is kept as it
  // stands); a "*" it followed matches a run without a ".", so that "*."
  // finds the names without an extension.
  bool lastStarNoDot = false;
  if (plen > 0 && pattern[plen - 1] == '.' && std::strspn(pattern, ".") != plen) {
    --plen;
    lastStarNoDot = pattern[plen - 1] == '*';
  }
  if (plen == 3 && std::memcmp(pattern, "*.*", 3) == 0) return true;  // every name, a dot or not
  // The positions of the pattern that the name read so far can have
  // reached, one bit each; position i stands before pattern[i]. A pattern
  // longer than a search path can be matches nothing.
  constexpr std::size_t kWords = 8;
  if (plen >= kWords * 64) return false;
  const std::size_t words = plen / 64 + 1;
  std::uint64_t at[kWords] = {}, next[kWords];
  auto has = [](const std::uint64_t* set, std::size_t i) { return (set[i / 64] >> (i % 64) & 1) != 0; };
  // Adds position i and the positions it reaches without taking a character:
  // past a "*", and past a "?" where the name is at a "." (c) or at its end.
  auto reach = [&](std::uint64_t* set, std::size_t i, char c) {
    for (; i <= plen && !has(set, i); ++i) {
      set[i / 64] |= std::uint64_t{1} << (i % 64);
      if (i == plen) return;
      const char p = pattern[i];
      if (p != '*' && !(p == '?' && (c == '.' || c == '\0'))) return;
    }
  };
  reach(at, 0, name[0]);
  for (const char* n = name; *n != '\0'; ++n) {
    std::fill_n(next, words, 0);
    std::uint64_t any = 0;
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t bits = at[w]; bits != 0; bits &= bits - 1) {
        const std::size_t i = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        if (i == plen) continue;
        const char p = pattern[i];
        if (p == '*') {
          if (!(lastStarNoDot && i == plen - 1 && *n == '.')) reach(next, i, n[1]);
        } else if (p == '?' || Upper(p) == Upper(*n)) {
          reach(next, i + 1, n[1]);
        }
      }
    }
    for (std::size_t w = 0; w < words; ++w) any |= at[w] = next[w];
    if (any == 0) return false;
  }
  return has(at, plen);
}

}  // namespace win

HANDLE FindFirstFileA(const char* fileName, WIN32_FIND_DATAA* findData) {
  if (fileName == nullptr || findData == nullptr) return INVALID_HANDLE_VALUE;
  const std::string path(fileName);
  const std::size_t slash = path.rfind('/');
  std::string dir = ".";
  std::string pattern = path;
  if (slash != std::string::npos) {
    dir = slash == 0 ? "/" : path.substr(0, slash);
    pattern = path.substr(slash + 1);
  }
  if (pattern.empty()) return INVALID_HANDLE_VALUE;

  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return INVALID_HANDLE_VALUE;
  const int fd = dirfd(d);
  const bool root = IsRoot(fd);  // a drive's root lists no "." and ".."
  auto* search = new Search;
  while (const dirent* de = readdir(d)) {
    FoundEntry e;
    e.name = de->d_name;
    if (root && IsDots(e.name)) continue;
    if (!win::WildcardMatch(pattern.c_str(), e.name.c_str())) continue;
    struct stat st;
    if (fstatat(fd, de->d_name, &st, 0) == 0 || fstatat(fd, de->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISDIR(st.st_mode)) e.attributes = FILE_ATTRIBUTE_DIRECTORY;
      e.size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
      e.created = FileTime(st.st_ctim);
      e.accessed = FileTime(st.st_atim);
      e.written = FileTime(st.st_mtim);
    }
    search->entries.push_back(std::move(e));
  }
  closedir(d);
  if (search->entries.empty()) {
    delete search;
    return INVALID_HANDLE_VALUE;
  }
  std::sort(search->entries.begin(), search->entries.end(), ListedBefore);
  Fill(search->entries[0], findData);
  search->next = 1;
  return search;
}

BOOL FindNextFileA(HANDLE findFile, WIN32_FIND_DATAA* findData) {
  if (findFile == nullptr || findFile == INVALID_HANDLE_VALUE || findData == nullptr) return 0;
  auto* search = static_cast<Search*>(findFile);
  if (search->next >= search->entries.size()) return 0;
  Fill(search->entries[search->next++], findData);
  return 1;
}

BOOL FindClose(HANDLE findFile) {
  if (findFile == nullptr || findFile == INVALID_HANDLE_VALUE) return 0;
  delete static_cast<Search*>(findFile);
  return 1;
}

DWORD GetModuleFileNameA(HMODULE module, char* fileName, DWORD size) {
  if (module != nullptr || fileName == nullptr || size == 0) return 0;
  char path[4096];
  const ssize_t len = readlink("/proc/self/exe", path, sizeof path);
  if (len <= 0 || static_cast<std::size_t>(len) >= sizeof path) return 0;
  const auto n = static_cast<DWORD>(len);
  if (n < size) {
    std::memcpy(fileName, path, n);
    fileName[n] = '\0';
    return n;
  }
  std::memcpy(fileName, path, size - 1);
  fileName[size - 1] = '\0';
  return size;
}
