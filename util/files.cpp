#include "util/files.h"

#include <cstring>

#include "platform/rtl/textfile.h"
#include "platform/win/win32.h"
#include "util/fixedtext.h"

using fixedtext::Put;
using fixedtext::TrimTrailingBlanks;

namespace {

// The library's variables, one of each for the whole program.
char ScanPath[512];         // [dir "/"] pattern, a NUL, then blanks
WIN32_FIND_DATAA ScanFindData;
char ExePathBuffer[MAX_PATH];
char RecordChar = '\0';     // the first character of the last record read
char SelectionDir[512];

}  // namespace

void ScanDirFiles(std::string_view pattern, ScanVisit visit, int& count,
                  std::optional<std::string_view> dir) {
  std::size_t len = 0;
  auto append = [&](std::string_view s) {
    const std::size_t n = std::min(s.size(), sizeof ScanPath - len);
    if (n != 0) std::memcpy(ScanPath + len, s.data(), n);  // an empty s may have no data
    len += n;
  };
  if (dir) {
    append(TrimTrailingBlanks(*dir));
    append("/");
  }
  append(TrimTrailingBlanks(pattern));
  append(std::string_view("\0", 1));
  std::memset(ScanPath + len, ' ', sizeof ScanPath - len);

  count = 0;
  // A search path cut before its NUL has no end: nothing is searched rather
  // than a path that runs past the buffer.
  if (std::memchr(ScanPath, '\0', sizeof ScanPath) == nullptr) return;
  HANDLE search = FindFirstFileA(ScanPath, &ScanFindData);
  if (search == INVALID_HANDLE_VALUE) return;
  for (;;) {
    const char* raw = ScanFindData.cFileName;
    const void* nul = std::memchr(raw, '\0', sizeof ScanFindData.cFileName);
    const std::string_view name =
        nul == nullptr ? std::string_view() : std::string_view(raw, static_cast<const char*>(nul) - raw);
    if ((ScanFindData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && name != "." && name != "..") {
      ++count;
      if (!visit(name, count)) break;
    }
    if (FindNextFileA(search, &ScanFindData) == 0) break;
  }
  FindClose(search);
}

std::string ExeDirFile(std::string_view name) {
  const std::size_t n = GetModuleFileNameA(nullptr, ExePathBuffer, MAX_PATH);
  const std::string_view path = TrimTrailingBlanks(std::string_view(ExePathBuffer, n));
  const std::size_t slash = path.rfind('/');
  const std::size_t c = slash == std::string_view::npos ? 0 : slash + 1;
  Put(ExePathBuffer + c, MAX_PATH - c, name);
  return std::string(ExePathBuffer, MAX_PATH);
}

int CountRecords(int unit, std::optional<std::string_view> comment) {
  // An empty comment text has no first character: it counts as none.
  const bool hasComment = comment && !comment->empty();
  rtl::RewindUnit(unit);
  int count = 0;
  for (;;) {
    rtl::IoStatus status;
    {
      // One read statement: the first value's first character, the rest of
      // its line passed over. An empty first value leaves RecordChar as it
      // was.
      rtl::ListRead read(unit);
      read.Item(&RecordChar, 1);
      status = read.Status();
    }
    if (status == rtl::IoStatus::End) break;
    if (hasComment && RecordChar == comment->front()) continue;
    ++count;  // a failed conversion counts as a record too
  }
  rtl::RewindUnit(unit);
  return count;
}

void WalkFileSelection(std::string_view files, SelectionVisit visit, std::string* dir) {
  std::size_t p = files.find('\0');
  if (p == std::string_view::npos) {
    const std::string_view path = TrimTrailingBlanks(files);
    if (dir != nullptr) {
      const std::size_t slash = path.rfind('/');
      const std::size_t keep = slash == std::string_view::npos ? 0 : slash + 1;
      Put(dir->data(), dir->size(), path.substr(0, keep));
    }
    int index = 1;  // a constant for the visit: what it stores is not used
    visit(path, index);
    return;
  }

  int n = 0;
  for (char c : files) n += c == '\0';
  Put(SelectionDir, sizeof SelectionDir, files.substr(0, p));
  std::string path(TrimTrailingBlanks(std::string_view(SelectionDir, sizeof SelectionDir)));
  path += '/';
  if (dir != nullptr) Put(dir->data(), dir->size(), path);
  const std::size_t dirLen = path.size();
  const std::size_t end = TrimTrailingBlanks(files).size();  // after the last non-blank
  for (int k = 1; k <= n;) {
    std::size_t q = files.find('\0', p + 1);
    if (q == std::string_view::npos) q = end;
    path.resize(dirLen);
    if (q > p + 1) path.append(files.substr(p + 1, q - p - 1));
    visit(path, k);
    k = k + 1;
    p = q;
  }
}
