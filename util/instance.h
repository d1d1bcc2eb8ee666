// Single-instance guard: tells whether a named mutex exists already, so
// that a second running instance of an application learns that a first one
// holds the name.
#pragma once

#include <optional>
#include <string_view>

// With a name (trailing blanks ignored): creates the named mutex, or opens
// it where it exists, keeps the handle as the guard's and returns true when
// the mutex existed before the call (held by another process, or by an
// earlier call of this one), false when this call made it or could not.
// An earlier guard handle stays open. Without a name: closes the guard's
// handle and returns true when that succeeded; false when there is none
// (nothing made yet, or closed by an earlier call without a name).
bool SingleInstanceGuard(std::optional<std::string_view> name = {});
