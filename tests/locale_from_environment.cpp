// Every suite takes the C library's locale from the environment at start,
// as the program does (Qt sets it so), so that a run under a comma-decimal
// locale (tools/test.sh) shows any conversion that depends on it.
#include <clocale>

namespace {

[[maybe_unused]] const bool g_localeFromEnvironment = std::setlocale(LC_ALL, "") != nullptr;

}  // namespace
