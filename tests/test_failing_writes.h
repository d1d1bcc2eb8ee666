// A disk that fails after the space was reserved: while a FailingPwrite
// lives, every pwrite of the program writes the first half of its bytes and
// then fails with EIO. The program's own pwrite stands in front of the C
// library's, so include this header in one file of a suite only.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace testfault {

inline bool g_failPwrite = false;

class FailingPwrite {
 public:
  FailingPwrite() { g_failPwrite = true; }
  ~FailingPwrite() { g_failPwrite = false; }
  FailingPwrite(const FailingPwrite&) = delete;
  FailingPwrite& operator=(const FailingPwrite&) = delete;
};

}  // namespace testfault

extern "C" ssize_t pwrite(int fd, const void* bytes, std::size_t count, off_t offset) {
  using Real = ssize_t (*)(int, const void*, std::size_t, off_t);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "pwrite"));
  if (!testfault::g_failPwrite) return real(fd, bytes, count, offset);
  if (count > 1 && real(fd, bytes, count / 2, offset) < 0) return -1;
  errno = EIO;
  return -1;
}
