#include "platform/win/mutex.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

constexpr std::string_view kLocalPrefix = "Local\\";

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

// SHA-256 of the bytes of `data`, as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view data) {
  static constexpr std::uint32_t kRound[64] = {
      0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
      0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
      0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
      0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
      0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
      0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
      0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
      0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
  std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  const auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };

  // The message, a 1 bit, zeros, and the length in bits as 64 bits, big-endian.
  std::string msg(data);
  const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
  msg += static_cast<char>(0x80);
  while (msg.size() % 64 != 56) msg += '\0';
  for (int i = 7; i >= 0; --i) msg += static_cast<char>((bits >> (8 * i)) & 0xff);

  for (std::size_t block = 0; block < msg.size(); block += 64) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
      w[i] = 0;
      for (int b = 0; b < 4; ++b) w[i] = (w[i] << 8) | static_cast<unsigned char>(msg[block + 4 * i + b]);
    }
    for (int i = 16; i < 64; ++i) {
      const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
      const std::uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
      const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      k = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
  }

  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const std::uint32_t word : h)
    for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(word >> shift) & 15];
  return out;
}

// The lock file of a name: its readable encoding while that fits in a file
// name, otherwise "%%" and the name's SHA-256. A readable encoding never
// holds "%%" (each "%" there is followed by a hexadecimal digit), so the
// two forms cannot meet, and the readable names stay as they always were.
std::string LockFileName(std::string_view name) {
  std::string file = EncodeName(name);
  if (file.size() > NAME_MAX) file = "%%" + Sha256Hex(name);
  return file;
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
  std::string_view text = name == nullptr ? std::string_view() : std::string_view(name);
  if (text.size() > MAX_PATH) return Fail(ERROR_FILENAME_EXCED_RANGE);
  // The session's own namespace: "Local\X" is the mutex X, and the prefix
  // goes once ("Local\Local\X" is the mutex "Local\X").
  if (text.starts_with(kLocalPrefix)) text.remove_prefix(kLocalPrefix.size());
  if (text.empty()) {
    lastError = ERROR_SUCCESS;
    return NewHandle(t, std::string());
  }
  const std::string file = LockFileName(text);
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
