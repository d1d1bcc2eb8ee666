#include "util/instance.h"

#include <cstdint>
#include <string>

#include "platform/win/mutex.h"
#include "util/fixedtext.h"

namespace {

// The handle of the last call with a name, in its low 32 bits; 0 when none.
std::int32_t GuardMutex = 0;

}  // namespace

bool SingleInstanceGuard(std::optional<std::string_view> name) {
  if (name) {
    const std::string text(fixedtext::TrimTrailingBlanks(*name));  // c_str() adds the NUL
    HANDLE handle = CreateMutexA(nullptr, 0, text.c_str());
    GuardMutex = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(handle));
    return GetLastError() == ERROR_ALREADY_EXISTS;
  }
  const BOOL closed = CloseHandle(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(GuardMutex)));
  // A closed handle's value may be given to a later mutex; forgetting it
  // keeps a second call without a name from closing that one.
  if (closed) GuardMutex = 0;
  return closed != 0;
}
