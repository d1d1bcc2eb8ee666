// Files and directories: a directory scan that calls a procedure for each
// matching file, the path of a file beside the executable, the number of
// records of an open text file, and the walk of a file selection.
//
// The routines keep their working data in library variables (the search
// path, the last directory entry, the executable's path, the last record
// character, the selection's directory), so they are not reentrant: a visit
// procedure must not start another scan or walk; it may call ExeDirFile and
// CountRecords.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Called for each file found: its name without directory, and the scan's
// Count, which holds the file's running number (1 for the first). The scan
// goes on counting from whatever the procedure leaves there. Returns true to
// go on, false to end the scan.
using ScanVisit = bool (*)(std::string_view name, int& index);

// Visits the files (not directories, "." or "..") that match `pattern`
// (trailing blanks ignored; "*" and "?", letter case ignored), looked up in
// `dir` when given ("/" between them, dir used as it stands) or else in the
// current directory, in the order the directory lists them. Count ends as
// the number of files handed to Visit, the one that stopped the scan
// included; 0 when nothing matches or the directory cannot be read.
void ScanDirFiles(std::string_view pattern, ScanVisit visit, int& count,
                  std::optional<std::string_view> dir = {});

// The executable's directory up to and including its last "/", followed by
// `name` (taken whole), as a text of 260 characters: blank padded, or cut
// when longer. ExeDirFile("/") gives the directory followed by a second "/".
// When the executable's path is not known the result is `name` alone.
std::string ExeDirFile(std::string_view name);

// The number of records of the open text file `unit`: lines that hold a
// value, not counting those whose first value begins with the first
// character of `comment` when given. Rewinds the unit before and after, so
// the next read starts at the first line. A unit that is not open ends the
// program through the fatal input/output error report.
int CountRecords(int unit, std::optional<std::string_view> comment = {});

// Called for each file of a selection with its full path and its running
// number (from 1). For a selection of several files the walk goes on from
// the number that the procedure leaves in `index`.
using SelectionVisit = void (*)(std::string_view path, int& index);

// Takes apart the text that a file selection returns: one full path (no
// NUL), or a directory followed by names, each after a NUL (a NUL after the
// last name is one more, empty name), then blanks. Calls Visit with the full
// path of each. `dir`, when given, receives the directory with its final
// "/", blank padded or cut to the length the string has on entry.
void WalkFileSelection(std::string_view files, SelectionVisit visit, std::string* dir = nullptr);
