#include "platform/win/win32.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The defaults stand when neither stat call succeeds: the name is still listed, as a normal file
// of size 0 with zero times.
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

// Counts from 1601 in 100 ns steps, cut into two 32-bit halves. The start of 1970 gives
// 11644473600 * 10000000 = 116444736000000000 ticks; nanoseconds below 100 are dropped.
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
    // Compared as unsigned, bytes above 0x7F come after ASCII. Folding to upper case puts "_"
    // (0x5F) after the letters: "ab" comes before "a_".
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

// A name pattern with the wildcard rules of FindFirstFileA, prepared once
// for the names of a whole search. A name is matched by following every
// place in the pattern that the characters read so far can have reached
// (place i stands before pattern[i]), all at once.
class Wildcard {
 public:
  explicit Wildcard(std::string_view pattern) {
    // A trailing "." is dropped (a pattern of dots alone is kept as it
    // stands); a "*" it followed takes no ".", so that "*." finds the names
    // without an extension.
    if (!pattern.empty() && pattern.back() == '.' && pattern.find_first_not_of('.') != std::string_view::npos) {
      pattern.remove_suffix(1);
      lastStarTakesNoDot_ = pattern.back() == '*';
    }
    all_ = pattern == "*.*";  // every name, a dot or not
    text_.assign(pattern);
    end_ = text_.size();
    head_ = std::min(text_.find_first_of("*?"), end_);
    tail_ = head_ == end_ ? 0 : end_ - 1 - text_.find_last_of("*?");
    at_.resize(end_ + 1);
    next_.resize(end_ + 1);
  }

  bool Match(const char* name) {
    if (all_) return true;
    // The text before the first wildcard begins the name, the text after
    // the last one ends it: most names of a directory fail here.
    const std::size_t length = std::strlen(name);
    if (length < head_ + tail_ || (head_ == end_ && length != end_) ||
        !SameLetters(name, text_.data(), head_) ||
        !SameLetters(name + length - tail_, text_.data() + end_ - tail_, tail_)) {
      return false;
    }
    std::fill(at_.begin(), at_.end(), 0);
    at_[0] = 1;
    Pass(name[0]);
    for (const char* n = name; *n != '\0'; ++n) {
      std::fill(next_.begin(), next_.end(), 0);
      bool any = false;
      for (std::size_t i = 0; i < end_; ++i) {
        if (!at_[i]) continue;
        const char p = text_[i];
        // A "*" keeps its place; a character or "?" that takes this byte
        // moves on by one.
        if (p == '*') {
          if (*n != '.' || !(lastStarTakesNoDot_ && i + 1 == end_)) next_[i] = 1;
        } else if (p == '?' || Upper(p) == Upper(*n)) {
          next_[i + 1] = 1;
        }
        any = any || next_[i] || next_[i + 1];
      }
      if (!any) return false;
      at_.swap(next_);
      Pass(n[1]);
    }
    return at_[end_] != 0;
  }

 private:
  static bool SameLetters(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
  }

  // Adds the places reached without taking a character, next being the
  // name's next byte: past a "*", and past a "?" where the name is at a "."
  // or at its end.
  void Pass(char next) {
    const bool marksPass = next == '.' || next == '\0';
    for (std::size_t i = 0; i < end_; ++i)
      if (at_[i] && (text_[i] == '*' || (marksPass && text_[i] == '?'))) at_[i + 1] = 1;
  }

  bool all_ = false;
  bool lastStarTakesNoDot_ = false;
  std::string text_;       // the pattern without a trailing "."
  std::size_t end_ = 0;    // the place after the whole pattern
  std::size_t head_ = 0;   // characters before the first wildcard
  std::size_t tail_ = 0;   // characters after the last one
  std::vector<unsigned char> at_, next_;  // places reached
};

}  // namespace

namespace win {

bool WildcardMatch(const char* pattern, const char* name) { return Wildcard(pattern).Match(name); }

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
  Wildcard wildcard(pattern);

  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return INVALID_HANDLE_VALUE;
  const int fd = dirfd(d);
  const bool root = IsRoot(fd);  // a drive's root lists no "." and ".."
  auto* search = new Search;
  while (const dirent* de = readdir(d)) {
    FoundEntry e;
    e.name = de->d_name;
    if (root && IsDots(e.name)) continue;
    if (!wildcard.Match(e.name.c_str())) continue;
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
  // readlink cuts silently and adds no NUL, so a result that fills the buffer may be incomplete
  // and counts as a failure.
  if (len <= 0 || static_cast<std::size_t>(len) >= sizeof path) return 0;
  const auto n = static_cast<DWORD>(len);
  // A 10-byte path fits from size 11 up; with size 10, 9 bytes and a NUL are written and 10 is
  // returned.
  if (n < size) {
    std::memcpy(fileName, path, n);
    fileName[n] = '\0';
    return n;
  }
  std::memcpy(fileName, path, size - 1);
  fileName[size - 1] = '\0';
  return size;
}
