// State of module MAINDLGMOD shared by its source files (the dialog's
// operations, the catalogue and the calculation); not for other modules.
#pragma once

#include <bitset>
#include <string>
#include <string_view>

#include "app/maindlg.h"
#include "platform/rtl/blanks.h"

namespace MAINDLGMOD {

// The one calculator dialog, set by Run; the catalogue's visit procedure
// reaches the catalogue through it.
extern T_QUELMARDLG* TheDialog;

// A file in the executable's directory, as ExeDirFile gives it (260
// characters, blank padded), or in the directory set for tests.
std::string ProgramDirFile(std::string_view name);

// Coefficient files that failed to load during the calculation in progress:
// each is tried once per calculation, and the calculation reports them all
// in one message when it ends.
struct LoadFailures {
  bool active = false;
  std::bitset<kMaxModels + 1> entries;  // by catalogue entry
  std::string report;
};
extern LoadFailures CalcLoadFailures;

using rtl::TrimTrailingBlanks;

}  // namespace MAINDLGMOD
