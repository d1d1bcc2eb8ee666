// The icons' SVG texts, compiled into the program from resources/icons/.
#pragma once

#include <span>

namespace quelmar {

struct IconSource {
  int id;
  const char* svg;
};

std::span<const IconSource> Icons();

}  // namespace quelmar
