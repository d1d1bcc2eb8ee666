// The file name's extension that chooses the delimiter, and the doubling and
// undoing of quotes.
#include <gtest/gtest.h>

#include <string>

#include "gridio/gridio.h"

namespace {

std::string Extension(const std::string& name, std::optional<int> caseMode = {}) {
  char ext[4];
  gridio::FileNameExtension(name, ext, sizeof ext, caseMode);
  return std::string(ext, sizeof ext);
}

TEST(FileNameExtension, TakesWhatFollowsTheLastDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"points.tsv", "tsv "},
      {"points.TSV", "tsv "},
      {"points.Tsv", "tsv "},
      {"points.tsv.bak", "bak "},
      {"points.tsvx", "tsvx"},
      {"points.abcdef", "abcd"},     // cut to the text's length
      {"points.ts", "ts  "},
      {"points", "    "},
      {"points.", "    "},           // the dot is the last character
      {"a.tsv/points", "    "},      // the dot stands before the last '/'
      {"a.b/points", "    "},
      {"/home/x.y/p.CSV", "csv "},
      {"points.tsv   ", "tsv "},     // taken at its whole length, blanks included
      {"", "    "},
  };
  for (const auto& [name, ext] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Extension(name), ext);
  }
}

TEST(FileNameExtension, CaseModes) {
  EXPECT_EQ(Extension("p.TsV", 0), "TsV ");
  EXPECT_EQ(Extension("p.TsV", 2), "TSV ");
  EXPECT_EQ(Extension("p.TsV", 1), "tsv ");
  EXPECT_EQ(Extension("p.TsV", 7), "tsv ");
  EXPECT_EQ(Extension("p.\xC3\x84x", 2), "\xC3\x84X ");  // only ASCII letters change
}

TEST(FileDelimiter, TabOnlyForTsv) {
  const std::pair<const char*, char> cases[] = {
      {"points.tsv", '\t'},  {"points.TSV", '\t'},     {"points.Tsv", '\t'},
      {"points.tsvx", ','},  {"points.tsv.bak", ','},  {"points.ts", ','},
      {"points", ','},       {"a.tsv/points", ','},    {"points.csv", ','},
      {"points.txt", ','},
  };
  for (const auto& [name, delimiter] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(gridio::FileDelimiter(name), delimiter);
  }
}

TEST(CsvEscapeQuotes, DoublesQuotesUpToTheLastNonBlank) {
  struct Case {
    std::string text;  // with room for the added quotes
    std::string after;
  };
  const Case cases[] = {
      {"a\"b ", "a\"\"b"},
      {"abc", "abc"},
      {"\"\"    ", "\"\"\"\""  "  "},
      {"a\"b   ", "a\"\"b  "},          // trailing blanks stay behind the text
      {"\"x\"  ", "\"\"x\"\""},
      {"\"\"", "\"\""},                  // no room: what does not fit is cut
      {"      ", "      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string t = c.text;
    gridio::CsvEscapeQuotes(t.data(), t.size());
    EXPECT_EQ(t, c.after);
  }
}

TEST(CsvUnescapeQuotes, UndoesPairsAndShortens) {
  struct Case {
    std::string text;
    std::string after;
    std::size_t length;
  };
  const Case cases[] = {
      {"a\"\"b", "a\"b ", 3},
      {"\"\"\"", "\"\" ", 2},            // three quotes give two
      {"\"\"\"\"", "\"\"  ", 2},         // four give two
      {"a\"\"b  ", "a\"b   ", 5},        // trailing blanks are kept, one more freed
      {"abc", "abc", 3},
      {"\"", "\"", 1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string t = c.text;
    EXPECT_EQ(gridio::CsvUnescapeQuotes(t.data(), t.size()), c.length);
    EXPECT_EQ(t, c.after);
  }
}

}  // namespace
