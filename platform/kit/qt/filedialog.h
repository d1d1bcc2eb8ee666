// The kit's message box and file dialog on Qt's own (non-native) dialogs,
// so that tests can answer them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QWidget;

namespace kit::qt {

// Flags of the file dialog.
inline constexpr int kFileSave = 1;
inline constexpr int kFileAskOverwrite = 2;
inline constexpr int kFileAddExtension = 32;
inline constexpr int kFileMustExist = 128;

// The filter as (description, patterns) pairs: the text's last character
// separates the items, which alternate description and pattern list.
std::vector<std::pair<std::string, std::string>> ParseFilter(std::string_view filter);
// The extension a pattern list gives to a name typed without one: that of
// its first pattern "*.ext"; empty when the pattern names none.
std::string PatternExtension(std::string_view patterns);

void ShowMessageBox(QWidget* owner, int buttons, int icon, int defaultButton, std::string_view message,
                    std::string_view title);
// True on OK, with the chosen full path in fileName; fileName is unchanged
// on cancel. The working directory stays as it is.
bool ShowFileDialog(QWidget* owner, std::string_view filter, int flags, std::string& fileName,
                    std::string_view title);

}  // namespace kit::qt
