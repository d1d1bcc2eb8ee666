#include "platform/kit/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/core.h"

namespace kit {

namespace {

constexpr std::size_t kWriteBuffer = 1 << 16;

struct OpenFile {
  int fd = -1;
  bool writing = false;
  bool failed = false;           // a buffered write failed: later writes fail too
  int failedErrno = 0;
  std::string tempPath;          // a replacement: the new content, complete before ...
  std::string targetPath;        // ... it is renamed over this name, or
  int targetFd = -1;             // ... copied into this file in place
  std::unique_ptr<char[]> buf;   // write buffer
  std::size_t used = 0;
};

// Adding a handle may move the entries, so a pointer from Find must not be kept across NewHandle.
std::vector<OpenFile>& Table() {
  static std::vector<OpenFile> table;
  return table;
}

int g_errno = 0;
std::string g_kept;  // see LastKeptFile

void Record(int code, const char* routine, int err) {
  g_errno = err;
  ReportError(code, routine);
}

OpenFile* Find(int handle) {
  auto& t = Table();
  if (handle < 0 || static_cast<std::size_t>(handle) >= t.size() || t[handle].fd < 0)
    return nullptr;
  return &t[handle];
}

// The lowest free slot is reused, so a handle may name another file once its own has been closed.
int NewHandle(OpenFile f) {
  auto& t = Table();
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i].fd < 0) {
      t[i] = std::move(f);
      return static_cast<int>(i);
    }
  t.push_back(std::move(f));
  return static_cast<int>(t.size() - 1);
}

// The name without leading and trailing blanks; false for a name that the
// system cannot take (blank, or holding a NUL).
bool CleanName(std::string_view path, std::string& out) {
  std::size_t b = 0, e = path.size();
  while (b < e && path[b] == ' ') ++b;
  while (e > b && path[e - 1] == ' ') --e;
  if (b == e) {
    // Set by hand because no system call has failed here, yet the callers pass errno on to Record.
    errno = ENOENT;
    return false;
  }
  if (path.substr(b, e - b).find('\0') != std::string_view::npos) {
    errno = EINVAL;
    return false;
  }
  out.assign(path.substr(b, e - b));
  return true;
}

int OpenFd(const std::string& name, int flags) {
  int fd;
  do fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  return fd;
}

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Writes the buffered bytes; false (with errno) on failure.
bool Flush(OpenFile& f) {
  if (f.used == 0) return true;
  const bool ok = WriteAll(f.fd, f.buf.get(), f.used);
  // Emptied even on failure: the bytes are dropped and not tried again, so a caller that keeps the
  // file open must mark it with Fail.
  f.used = 0;
  return ok;
}

int Writing(OpenFile f) {
  f.writing = true;
  f.buf = std::make_unique<char[]>(kWriteBuffer);
  return NewHandle(std::move(f));
}

// A write that failed: this and every later write of the file fail.
void Fail(OpenFile& f, const char* routine) {
  f.failed = true;
  f.failedErrno = errno;
  Record(2, routine, f.failedErrno);
}

// Creates or truncates `name` for writing (kFileWrite).
int OpenWriting(const std::string& name, int flags = 0) {
  const int fd = OpenFd(name, flags | O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) {
    Record(1, "IFileOpen", errno);
    return -1;
  }
  OpenFile f;
  f.fd = fd;
  return Writing(std::move(f));
}

// Follows `name` through its symbolic links to the name of the file they
// lead to, which need not exist yet; a relative link is read from the folder
// of the link itself. `st` receives that file's status and `exists` whether
// there is one. False (with errno) when the name cannot be looked up (a loop
// of links, a name too long, a folder closed to the user); a missing folder
// shows when the file is created.
bool FollowLinks(std::string& name, struct stat& st, bool& exists) {
  constexpr int kMaxLinks = 40;  // as the system follows them
  for (int links = 0;; ++links) {
    if (::lstat(name.c_str(), &st) != 0) {
      exists = false;
      return errno == ENOENT;
    }
    exists = true;
    if (!S_ISLNK(st.st_mode)) return true;
    if (links == kMaxLinks) {
      errno = ELOOP;
      return false;
    }
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) == target.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    target.resize(static_cast<std::size_t>(n));
    const std::size_t slash = name.rfind('/');
    if (target.front() != '/' && slash != std::string::npos) target.insert(0, name, 0, slash + 1);
    name = std::move(target);
  }
}

// A new file of the user's own for the content of a replacement of `name`:
// beside it, or with `beside` false in the temporary folder. Its descriptor,
// or -1 (with errno).
int NewTempFile(const std::string& name, bool beside, std::string& temp) {
  // A short name of its own, so that a target of the longest name the
  // folder takes has one beside it; hidden there.
  if (beside) {
    const std::size_t slash = name.rfind('/');
    temp = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    temp += ".XXXXXX.tmp";
  } else {
    const char* dir = std::getenv("TMPDIR");
    temp = dir != nullptr && dir[0] == '/' ? dir : "/tmp";
    temp += "/quelmar-XXXXXX.tmp";
  }
  return ::mkostemps(temp.data(), 4, O_CLOEXEC);
}

void Release(OpenFile& f) {
  ::close(f.fd);
  if (f.targetFd >= 0) ::close(f.targetFd);
  if (!f.tempPath.empty()) ::unlink(f.tempPath.c_str());
  f = OpenFile{};
}

// Copies the new content, complete in the temporary file, over the file in
// place. The space for it is reserved first, so that a disk, a quota or a
// size limit that cannot take it fails before any old byte changes (a
// reservation that failed part-way is cut back to the old size). False
// with errno on failure; `changed` then tells whether old bytes may have
// been written over.
bool WriteInPlace(OpenFile& f, bool& changed) {
  changed = false;
  struct stat content, old;
  if (::fsync(f.fd) != 0 || ::fstat(f.fd, &content) != 0 || ::fstat(f.targetFd, &old) != 0)
    return false;
  const off_t size = content.st_size;
  if (size > 0) {
    int err;
    do err = ::posix_fallocate(f.targetFd, 0, size);
    while (err == EINTR);
    if (err != 0) {
      struct stat now;
      if (::fstat(f.targetFd, &now) == 0 && now.st_size != old.st_size)
        (void)::ftruncate(f.targetFd, old.st_size);
      errno = err;
      return false;
    }
  }
  char* buf = f.buf.get();
  for (off_t at = 0; at < size;) {
    const ssize_t r = ::pread(f.fd, buf, kWriteBuffer, at);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      if (r == 0) errno = EIO;  // the content file is shorter than it was
      return false;
    }
    for (ssize_t done = 0; done < r;) {
      changed = true;
      const ssize_t w = ::pwrite(f.targetFd, buf + done, static_cast<std::size_t>(r - done), at + done);
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += w;
    }
    at += r;
  }
  changed = true;
  return ::ftruncate(f.targetFd, size) == 0 && ::fsync(f.targetFd) == 0;
}

}  // namespace

int IFileOpen(std::string_view path, int mode) {
  g_errno = 0;
  std::string name;
  if (!CleanName(path, name)) {
    Record(1, "IFileOpen", errno);
    return -1;
  }
  if (mode == kFileWrite) return OpenWriting(name);
  const int fd = OpenFd(name, O_RDONLY);
  struct stat st;
  int err = fd < 0 ? errno : 0;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) err = EISDIR;
  if (err != 0) {
    if (fd >= 0) ::close(fd);
    Record(1, "IFileOpen", err);
    return -1;
  }
  OpenFile f;
  f.fd = fd;
  return NewHandle(std::move(f));
}

int IFileOpenReplacement(std::string_view path) {
  g_errno = 0;
  std::string name;
  if (!CleanName(path, name)) {
    Record(1, "IFileOpen", errno);
    return -1;
  }
  // The system vets the name as it follows it (fs.protected_symlinks refuses
  // another user's link in a shared folder); the links are then followed
  // here, so that the file they lead to is replaced and the links stay. The
  // file found both ways must be the same: names changed meanwhile are not
  // trusted.
  struct stat vetted;
  const bool found = ::stat(name.c_str(), &vetted) == 0;
  if (!found && errno != ENOENT) {
    Record(1, "IFileOpen", errno);
    return -1;
  }
  struct stat st;
  bool exists = false;
  if (!FollowLinks(name, st, exists)) {
    Record(1, "IFileOpen", errno);
    return -1;
  }
  if (exists != found || (exists && (st.st_dev != vetted.st_dev || st.st_ino != vetted.st_ino))) {
    Record(1, "IFileOpen", EAGAIN);
    return -1;
  }
  // From here on no further link is followed: the file is opened with
  // O_NOFOLLOW, or the new file is renamed onto the name itself.
  if (exists && !S_ISREG(st.st_mode)) return OpenWriting(name, O_NOFOLLOW);
  mode_t perms;
  if (exists) {
    if (::access(name.c_str(), W_OK) != 0) {
      Record(1, "IFileOpen", errno);
      return -1;
    }
    perms = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    perms = 0666 & ~mask;
  }
  // A new file would cut the file off from its other names: written in place.
  bool inPlace = exists && st.st_nlink > 1;
  std::string temp;
  int fd = NewTempFile(name, true, temp);
  if (fd < 0 && exists && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    // A folder that takes no new file while the file itself may be written.
    fd = NewTempFile(name, false, temp);
    inPlace = true;
  }
  if (fd < 0) {
    Record(1, "IFileOpen", errno);
    return -1;
  }
  // The replaced file's owner and group, before the permissions, since a
  // change of owner clears set-id bits. A file whose owner or group the new
  // file cannot take (another user's file) is written in place, so that it
  // stays as it is owned.
  if (!inPlace && exists && ::fchown(fd, st.st_uid, st.st_gid) != 0) inPlace = true;
  OpenFile f;
  f.fd = fd;
  f.tempPath = std::move(temp);
  if (inPlace) {
    // Opened now, so that the file that was vetted is the one written. Read
    // access lets the space be reserved where the file system cannot do it
    // itself.
    int target = OpenFd(name, O_RDWR | O_NOFOLLOW);
    if (target < 0 && errno == EACCES) target = OpenFd(name, O_WRONLY | O_NOFOLLOW);
    if (target < 0) {
      Record(1, "IFileOpen", errno);
      Release(f);
      return -1;
    }
    f.targetFd = target;
  } else {
    ::fchmod(fd, perms);
    f.targetPath = std::move(name);
  }
  return Writing(std::move(f));
}

std::int64_t IFileSeek(int handle, std::int64_t offset, int origin) {
  g_errno = 0;
  OpenFile* f = Find(handle);
  if (f == nullptr) {
    Record(2, "IFileSeek", EBADF);
    return -1;
  }
  // The buffered bytes go out first: lseek does not count them, and they would otherwise land at
  // the new position.
  if (f->writing && !Flush(*f)) {
    Fail(*f, "IFileSeek");
    return -1;
  }
  const int whence = origin == 2 ? SEEK_END : origin == 1 ? SEEK_CUR : SEEK_SET;
  const off_t pos = ::lseek(f->fd, static_cast<off_t>(offset), whence);
  if (pos < 0) {
    Record(2, "IFileSeek", errno);
    return -1;
  }
  return static_cast<std::int64_t>(pos);
}

int IFileReadChar(int handle, char* bytes, int count) {
  g_errno = 0;
  OpenFile* f = Find(handle);
  if (f == nullptr) {
    Record(2, "IFileReadChar", EBADF);
    return 0;
  }
  int got = 0;
  while (got < count) {
    const ssize_t r = ::read(f->fd, bytes + got, static_cast<std::size_t>(count - got));
    if (r < 0) {
      if (errno == EINTR) continue;
      Record(2, "IFileReadChar", errno);
      break;
    }
    if (r == 0) break;
    got += static_cast<int>(r);
  }
  return got;
}

int IFileWriteChar(int handle, const char* bytes, int count) {
  g_errno = 0;
  OpenFile* f = Find(handle);
  if (f == nullptr || !f->writing) {
    Record(2, "IFileWriteChar", EBADF);
    return -1;
  }
  // Once buffered bytes are lost, accepting more would leave a gap in the file.
  if (f->failed) {
    Record(2, "IFileWriteChar", f->failedErrno);
    return -1;
  }
  if (count <= 0) return count < 0 ? -1 : 0;
  const std::size_t n = static_cast<std::size_t>(count);
  // With 65000 bytes buffered, 1000 more would make 66000, over 65536, so the buffer is written
  // out and the new bytes start it afresh.
  if (f->used + n > kWriteBuffer) {
    if (!Flush(*f)) {
      Fail(*f, "IFileWriteChar");
      return -1;
    }
  }
  // The buffer is empty here, since any content would have pushed the sum above over the limit and
  // been flushed. Writing directly therefore keeps the bytes in order.
  if (n >= kWriteBuffer) {
    if (!WriteAll(f->fd, bytes, n)) {
      Fail(*f, "IFileWriteChar");
      return -1;
    }
    return count;
  }
  std::memcpy(f->buf.get() + f->used, bytes, n);
  f->used += n;
  return count;
}

void CloseFileHandle(int handle) {
  g_errno = 0;
  OpenFile* f = Find(handle);
  if (f == nullptr) return;
  // An uncommitted replacement is not flushed, because Release removes its file anyway; a failed
  // file has already been reported.
  if (f->writing && f->tempPath.empty() && !f->failed && !Flush(*f))
    Record(2, "IFileWriteChar", errno);
  Release(*f);
}

bool CommitFileHandle(int handle) {
  g_errno = 0;
  g_kept.clear();
  OpenFile* f = Find(handle);
  if (f == nullptr) {
    Record(2, "CloseFileHandle", EBADF);
    return false;
  }
  if (f->failed) {
    g_errno = f->failedErrno;
    Release(*f);
    return false;
  }
  if (f->writing && !Flush(*f)) {
    Record(2, "IFileWriteChar", errno);
    Release(*f);
    return false;
  }
  if (f->targetFd >= 0) {
    bool changed = false;
    int err = WriteInPlace(*f, changed) ? 0 : errno;
    const int target = f->targetFd;
    f->targetFd = -1;
    if (::close(target) != 0 && err == 0) {
      err = errno;
      changed = true;
    }
    if (err != 0) {
      Record(2, "CloseFileHandle", err);
      // The file may be damaged: the complete new content stays where it is.
      if (changed) {
        g_kept = std::move(f->tempPath);
        f->tempPath.clear();
      }
    }
    Release(*f);
    return err == 0;
  }
  if (f->tempPath.empty()) {
    const bool ok = ::close(f->fd) == 0;
    if (!ok) Record(2, "CloseFileHandle", errno);
    *f = OpenFile{};
    return ok;
  }
  // On the disk before the rename, so that the target is never left empty.
  int err = ::fsync(f->fd) != 0 ? errno : 0;
  if (::close(f->fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    Record(2, "CloseFileHandle", err);
    ::unlink(f->tempPath.c_str());
    *f = OpenFile{};
    return false;
  }
  if (::rename(f->tempPath.c_str(), f->targetPath.c_str()) != 0) {
    Record(2, "CloseFileHandle", errno);
    ::unlink(f->tempPath.c_str());
    *f = OpenFile{};
    return false;
  }
  *f = OpenFile{};
  return true;
}

int LastFileErrno() { return g_errno; }

const std::string& LastKeptFile() { return g_kept; }

void ReportError(int code, std::string_view routine) { Core::Get().Record(code, routine); }

}  // namespace kit
