// The kit's file services, above all the replacement that a save writes
// through: the file it replaces changes only when every byte is written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/kit/core.h"
#include "platform/kit/files.h"
#include "platform/kit/kit.h"
#include "test_gridio_grid.h"

namespace {

namespace fs = std::filesystem;
using testgrid::GridTest;

// Drives the kit's handle-based file calls on real files and checks return values, bytes on disk,
// the recorded kit error and errno. A replacement handle has two endings: CommitFileHandle puts
// the new bytes under the old name, while CloseFileHandle alone drops them. Failures must leave
// the old contents in place, and Entries shows whether a temporary file stayed behind in the
// fixture's folder.
class FileServices : public GridTest {
 protected:
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
};

TEST_F(FileServices, OpenFailuresRecordCodeOne) {
  const std::string missingFolder = Path("no-such-folder/x.csv");
  const struct {
    std::string path;
    int mode;
    int error;
  } cases[] = {
      {"", kit::kFileRead, ENOENT},
      {"    ", kit::kFileWrite, ENOENT},
      {Path("missing.csv"), kit::kFileRead, ENOENT},
      {dir_.string(), kit::kFileRead, EISDIR},
      {missingFolder, kit::kFileWrite, ENOENT},
      {std::string("a\0b", 3), kit::kFileRead, EINVAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Reset for each case, so that the code of the case before cannot meet the expectations.
    ResetKitError();
    EXPECT_EQ(kit::IFileOpen(c.path, c.mode), -1);
    EXPECT_EQ(LastKitError().code, 1);
    EXPECT_EQ(LastKitError().routine, "IFileOpen");
    EXPECT_EQ(kit::LastFileErrno(), c.error);
  }
  EXPECT_EQ(kit::IFileOpenReplacement(missingFolder), -1);
  EXPECT_EQ(LastKitError().code, 1);
  EXPECT_EQ(kit::IFileOpenReplacement(dir_.string()), -1);  // a folder is no file to replace
}

TEST_F(FileServices, ReadSeekAndBlanksAroundTheName) {
  Write("a.txt", "hello");
  const int h = kit::IFileOpen("  " + Path("a.txt") + "   ", kit::kFileRead);
  ASSERT_GE(h, 0);
  // Origin 2 counts from the end, so offset 0 yields the size, 5 for "hello"; origin 0 then
  // rewinds, without which the read would start at the end and return 0.
  EXPECT_EQ(kit::IFileSeek(h, 0, 2), 5);
  EXPECT_EQ(kit::IFileSeek(h, 0, 0), 0);
  char buf[16];
  EXPECT_EQ(kit::IFileReadChar(h, buf, 16), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  EXPECT_EQ(kit::IFileReadChar(h, buf, 16), 0);
  kit::CloseFileHandle(h);
  ResetKitError();
  EXPECT_EQ(kit::IFileSeek(h, 0, 2), -1);  // closed
  EXPECT_EQ(LastKitError().routine, "IFileSeek");
  EXPECT_LT(kit::IFileReadChar(h, buf, 1), 1);
  EXPECT_EQ(LastKitError().routine, "IFileReadChar");
}

TEST_F(FileServices, WriteModeTruncates) {
  // The old text is longer than the new one, so a write without truncation would leave its tail
  // behind "new".
  Write("a.txt", "a long old text");
  const int h = kit::IFileOpen(Path("a.txt"), kit::kFileWrite);
  ASSERT_GE(h, 0);
  EXPECT_EQ(kit::IFileWriteChar(h, "new", 3), 3);
  kit::CloseFileHandle(h);
  EXPECT_EQ(Read(Path("a.txt")), "new");
}

TEST_F(FileServices, ReplacementChangesTheFileOnlyOnCommit) {
  const std::string p = Write("a.csv", "old");
  ::chmod(p.c_str(), 0640);
  int h = kit::IFileOpenReplacement(p);
  ASSERT_GE(h, 0);
  EXPECT_EQ(kit::IFileWriteChar(h, "new bytes", 9), 9);
  // Read while the handle is still open: the written bytes must not show under the old name before
  // the commit.
  EXPECT_EQ(Read(p), "old");
  kit::CloseFileHandle(h);  // no commit: discarded
  EXPECT_EQ(Read(p), "old");
  EXPECT_EQ(Entries(), 1u);

  h = kit::IFileOpenReplacement(p);
  ASSERT_GE(h, 0);
  const std::string big(200000, 'x');  // larger than the write buffer
  EXPECT_EQ(kit::IFileWriteChar(h, "new", 3), 3);
  EXPECT_EQ(kit::IFileWriteChar(h, big.data(), static_cast<int>(big.size())), 200000);
  EXPECT_TRUE(kit::CommitFileHandle(h));
  EXPECT_EQ(Read(p), "new" + big);
  EXPECT_EQ(Entries(), 1u);
  struct stat st;
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);  // the replaced file's permissions
}

TEST_F(FileServices, ReplacementOfANewFileAndThroughALink) {
  const std::string p = Path("new.csv");
  int h = kit::IFileOpenReplacement(p);
  ASSERT_GE(h, 0);
  EXPECT_EQ(kit::IFileWriteChar(h, "x", 1), 1);
  EXPECT_TRUE(kit::CommitFileHandle(h));
  EXPECT_EQ(Read(p), "x");

  const std::string link = Path("link.csv");
  fs::create_symlink(p, link);
  h = kit::IFileOpenReplacement(link);
  ASSERT_GE(h, 0);
  EXPECT_EQ(kit::IFileWriteChar(h, "y", 1), 1);
  EXPECT_TRUE(kit::CommitFileHandle(h));
  // The commit must follow the link and replace its target. Replacing the link itself would turn
  // it into a regular file and leave "x" in new.csv.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(p), "y");
}

TEST_F(FileServices, ReadOnlyFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const std::string p = Write("ro.csv", "old");
  ::chmod(p.c_str(), 0444);
  ResetKitError();
  // A rename over a file needs write permission on the folder only, so the refusal has to come
  // from a check of the file itself when the replacement is opened.
  EXPECT_EQ(kit::IFileOpenReplacement(p), -1);
  EXPECT_EQ(LastKitError().code, 1);
  EXPECT_EQ(kit::LastFileErrno(), EACCES);
  EXPECT_EQ(Read(p), "old");
}

TEST_F(FileServices, FullDeviceFailsTheWriteOrTheCommit) {
  if (!fs::exists("/dev/full")) GTEST_SKIP();
  int h = kit::IFileOpenReplacement("/dev/full");  // no regular file: written in place
  ASSERT_GE(h, 0);
  EXPECT_EQ(kit::IFileWriteChar(h, "abc", 3), 3);  // buffered
  ResetKitError();
  EXPECT_FALSE(kit::CommitFileHandle(h));
  EXPECT_EQ(LastKitError().code, 2);
  EXPECT_EQ(kit::LastFileErrno(), ENOSPC);

  h = kit::IFileOpen("/dev/full", kit::kFileWrite);
  ASSERT_GE(h, 0);
  const std::string big(100000, 'x');
  // Far more than the three bytes above, so the device is reached during the write and the failure
  // shows there instead of at the commit.
  EXPECT_EQ(kit::IFileWriteChar(h, big.data(), static_cast<int>(big.size())), -1);
  EXPECT_EQ(LastKitError().routine, "IFileWriteChar");
  EXPECT_EQ(kit::IFileWriteChar(h, "a", 1), -1);  // and every later write
  kit::CloseFileHandle(h);
}

// A write beyond the file size limit fails as on a full disk.
TEST_F(FileServices, FailedWriteLeavesTheOldFile) {
  const std::string p = Write("a.csv", "old contents");
  bool ok;
  int err;
  {
    // The limit binds the whole process, so its scope ends before the expectations, whose output
    // may itself go to a file.
    testgrid::FileSizeLimit limit(100000);
    const int h = kit::IFileOpenReplacement(p);
    ok = h >= 0;
    const std::string chunk(1000, 'z');
    // Up to 200 chunks of 1000 bytes make 200,000, twice the limit; the loop stops at the first
    // chunk that is refused.
    for (int i = 0; ok && i < 200; ++i) ok = kit::IFileWriteChar(h, chunk.data(), 1000) == 1000;
    // Taken before the handle is ended, so that it is the errno of the failed write.
    err = kit::LastFileErrno();
    if (ok) ok = kit::CommitFileHandle(h);
    else kit::CloseFileHandle(h);
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(err, EFBIG);
  EXPECT_EQ(Read(p), "old contents");
  EXPECT_EQ(Entries(), 1u);
}

}  // namespace
