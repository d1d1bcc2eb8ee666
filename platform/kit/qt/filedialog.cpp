/*
 * Answers the kit's requests for a message box or a file name with modal Qt dialogs, so a call
 * returns once the user has closed the dialog. For files, ParseFilter splits the kit's filter text
 * into pairs, and PatternExtension takes from each pattern list the suffix for names typed without
 * one. ShowFileDialog builds Qt's name filters and default suffix from both, and writes the
 * caller's file name only after an accepted choice.
 */
#include "platform/kit/qt/filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "platform/kit/qt/units.h"
#include "platform/rtl/blanks.h"

namespace kit::qt {

namespace {

constexpr int kIconStop = 1;
constexpr int kIconInformation = 4;

QMessageBox::Icon BoxIcon(int icon) {
  switch (icon) {
    case kIconStop: return QMessageBox::Critical;
    case kIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

// "Text|*.txt|All|*.*|" ends in '|', so it splits into four items and gives two pairs. The text
// must end with its separator: that closes the last item, and without it the last letter would be
// taken as the separator.
std::vector<std::pair<std::string, std::string>> ParseFilter(std::string_view filter) {
  std::vector<std::pair<std::string, std::string>> out;
  if (filter.empty()) return out;
  const char sep = filter.back();
  std::vector<std::string_view> items;
  std::size_t start = 0;
  for (std::size_t i = 0; i < filter.size(); ++i) {
    if (filter[i] != sep) continue;
    items.push_back(filter.substr(start, i - start));
    start = i + 1;
  }
  // A description without its pattern list is dropped.
  for (std::size_t i = 0; i + 1 < items.size(); i += 2)
    if (!rtl::TrimBlanks(items[i + 1]).empty()) out.emplace_back(std::string(items[i]), std::string(rtl::TrimBlanks(items[i + 1])));
  return out;
}

// "*.dat;*.txt" gives "dat". "*.*" and "*.tar.gz" give nothing, because a wildcard or a further
// point rules the extension out.
std::string PatternExtension(std::string_view patterns) {
  const std::string_view first = rtl::TrimBlanks(patterns.substr(0, patterns.find(';')));
  if (first.size() < 3 || first.substr(0, 2) != "*.") return {};
  const std::string_view ext = first.substr(2);
  if (ext.find_first_of("*?. ") != std::string_view::npos) return {};
  return std::string(ext);
}

// The boxes the program and the kit show have an OK button only, which is
// also their default.
void ShowMessageBox(QWidget* owner, int /*buttons*/, int icon, int /*defaultButton*/, std::string_view message,
                    std::string_view title) {
  QMessageBox box(BoxIcon(icon), Text(title),
                  Text(message), QMessageBox::Ok, owner);
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
}

bool ShowFileDialog(QWidget* owner, std::string_view filter, int flags, std::string& fileName,
                    std::string_view title) {
  QFileDialog dialog(owner, Text(title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  const bool save = flags & kFileSave;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(!save && (flags & kFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // The option switches the question off, hence the negation: it is asked only when saving with
  // kFileAskOverwrite.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(save && (flags & kFileAskOverwrite)));

  const auto filters = ParseFilter(filter);
  QStringList names;
  std::vector<std::string> extensions;
  for (const auto& [description, patterns] : filters) {
    QString list = Text(patterns);
    // Qt separates the patterns inside the parentheses by blanks, the kit by semicolons.
    list.replace(QLatin1Char(';'), QLatin1Char(' '));
    names << QStringLiteral("%1 (%2)").arg(Text(description), list.simplified());
    extensions.push_back(PatternExtension(patterns));
  }
  if (!names.isEmpty()) dialog.setNameFilters(names);
  if (flags & kFileAddExtension) {
    // names and extensions run in parallel, so the index of the chosen name finds its extension.
    // An empty suffix clears the one left by the previous filter.
    auto suffixFor = [&dialog, names, extensions](const QString& chosen) {
      const qsizetype i = names.indexOf(chosen);
      dialog.setDefaultSuffix(i >= 0 ? Text(extensions[static_cast<std::size_t>(i)]) : QString());
    };
    // The signal reports later choices, so the suffix of the initial filter is set by hand.
    if (!names.isEmpty()) suffixFor(names.front());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, suffixFor);
  }

  // Start in the folder of the given name with the name filled in; a blank
  // name starts in the working directory.
  const std::string_view given = rtl::TrimBlanks(fileName);
  if (given.empty()) {
    dialog.setDirectory(QDir::currentPath());
  } else {
    // A relative name is resolved against the working directory: "a/b.txt" opens its folder a with
    // b.txt filled in.
    const QFileInfo info(Text(given));
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }

  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  fileName = Bytes(QDir::toNativeSeparators(chosen.front()));
  return true;
}

}  // namespace kit::qt
