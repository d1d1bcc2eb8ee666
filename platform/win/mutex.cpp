#include "platform/win/mutex.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

// A name this process holds: its lock file, with the shared lock, and the
// number of open handles to it.
struct HeldName {
  int fd = -1;
  int handles = 0;
};

struct Table {
  std::mutex lock;
  std::map<std::string, HeldName> names;         // by lock file path
  std::map<std::int32_t, std::string> handles;   // handle -> lock file path, "" for no name
  std::int32_t next = 4;
};

Table& Mutexes() {
  static Table table;
  return table;
}

// A child process starts without the parent's handles, as handles made
// with default security are not inherited. Closing its copies of the lock
// files leaves the parent's locks in place: they belong to the open file,
// which the parent still has open.
void BeforeFork() { Mutexes().lock.lock(); }
void AfterForkInParent() { Mutexes().lock.unlock(); }
void AfterForkInChild() {
  Table& t = Mutexes();
  for (auto& [path, held] : t.names) close(held.fd);
  t.names.clear();
  t.handles.clear();
  t.lock.unlock();
}

std::once_flag forkHandlers;

HANDLE AsHandle(std::int32_t value) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(value)); }

// A free handle value: multiples of 4 from 4, wrapping below 2^31 so that
// every handle keeps its value in 32 bits.
HANDLE NewHandle(Table& t, const std::string& path) {
  while (t.handles.count(t.next) != 0) t.next = t.next >= INT32_MAX - 3 ? 4 : t.next + 4;
  const std::int32_t value = t.next;
  t.next = t.next >= INT32_MAX - 3 ? 4 : t.next + 4;
  t.handles.emplace(value, path);
  return AsHandle(value);
}

// The name as a file name: letters, digits, "_" and "-" as they are,
// every other byte as %XX, so "/", "." and ".." cannot occur.
std::string EncodeName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size());
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Opens the folder of lock files, making it when missing; -1 when it
// cannot be made, is a symbolic link or is not the user's own. Access by
// others is taken away.
int OpenLockFolder(std::string& path) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    path = std::string(runtime) + "/quelmar-mutex";
  } else {
    path = "/tmp/quelmar-mutex-" + std::to_string(geteuid());
  }
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_uid != geteuid() ||
      ((st.st_mode & 077) != 0 && fchmod(fd, 0700) != 0)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool LockWhole(int fd, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;  // start 0, length 0: the whole file
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

enum class Taken { Created, Existed, Failed };

// Takes the shared lock that holds the name, and tells whether another
// open file held it already. Exactly one of several processes arriving at
// a free name gets the exclusive lock first and so makes the mutex; it
// turns that lock into a shared one in one step. The others find it held
// and wait for their shared lock only while someone is in that step
// (bounded: this call must not hang on a lock held for good).
Taken TakeName(int fd) {
  if (LockWhole(fd, F_WRLCK)) return LockWhole(fd, F_RDLCK) ? Taken::Created : Taken::Failed;
  if (errno != EAGAIN && errno != EACCES) return Taken::Failed;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    if (LockWhole(fd, F_RDLCK)) return Taken::Existed;
    if (errno != EAGAIN && errno != EACCES) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return Taken::Failed;
}

HANDLE Fail(DWORD error) {
  lastError = error;
  return nullptr;
}

}  // namespace

HANDLE CreateMutexA(SECURITY_ATTRIBUTES* /*attributes*/, BOOL /*initialOwner*/, const char* name) {
  std::call_once(forkHandlers, [] { pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild); });
  Table& t = Mutexes();
  const std::lock_guard<std::mutex> guard(t.lock);
  if (name == nullptr || name[0] == '\0') {
    lastError = ERROR_SUCCESS;
    return NewHandle(t, std::string());
  }
  const std::string file = EncodeName(name);
  if (file.size() > NAME_MAX) return Fail(ERROR_FILENAME_EXCED_RANGE);
  std::string folder;
  const int dir = OpenLockFolder(folder);
  if (dir < 0) return Fail(ERROR_PATH_NOT_FOUND);
  const std::string path = folder + "/" + file;
  if (const auto it = t.names.find(path); it != t.names.end()) {
    close(dir);
    ++it->second.handles;
    lastError = ERROR_ALREADY_EXISTS;
    return NewHandle(t, path);
  }
  const int fd = openat(dir, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  close(dir);
  if (fd < 0) return Fail(ERROR_ACCESS_DENIED);
  struct stat st;
  const Taken taken = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? TakeName(fd) : Taken::Failed;
  if (taken == Taken::Failed) {
    close(fd);
    return Fail(ERROR_ACCESS_DENIED);
  }
  t.names.emplace(path, HeldName{fd, 1});
  lastError = taken == Taken::Existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS;
  return NewHandle(t, path);
}

BOOL CloseHandle(HANDLE handle) {
  Table& t = Mutexes();
  const std::lock_guard<std::mutex> guard(t.lock);
  const auto value = reinterpret_cast<std::intptr_t>(handle);
  const auto it = value > 0 && value <= INT32_MAX ? t.handles.find(static_cast<std::int32_t>(value))
                                                  : t.handles.end();
  if (it == t.handles.end()) {
    lastError = ERROR_INVALID_HANDLE;
    return 0;
  }
  const std::string path = it->second;
  t.handles.erase(it);
  if (!path.empty()) {
    const auto held = t.names.find(path);
    if (--held->second.handles == 0) {
      close(held->second.fd);  // releases the lock, and with it this process's hold
      t.names.erase(held);
    }
  }
  return 1;
}

DWORD GetLastError() { return lastError; }
