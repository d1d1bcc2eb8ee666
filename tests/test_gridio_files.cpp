// The kit's file services, above all the replacement that a save writes
// through: the file it replaces changes only when every byte is written.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/core.h"
#include "platform/kit/files.h"
#include "platform/kit/kit.h"
#include "test_failing_writes.h"
#include "test_gridio_grid.h"

namespace {

namespace fs = std::filesystem;
using testgrid::GridTest;

class FileServices : public GridTest {
 protected:
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  // Writes `bytes` as the replacement of `path`: 0, or the system's error
  // number of the open, the write or the commit that failed. The open and
  // the write run under a file size limit of `writeLimit` bytes, the commit
  // under one of `commitLimit` (0: none).
  static int Replace(const std::string& path, const std::string& bytes, rlim_t writeLimit = 0,
                     rlim_t commitLimit = 0) {
    std::optional<testgrid::FileSizeLimit> limit;
    if (writeLimit > 0) limit.emplace(writeLimit);
    const int h = kit::IFileOpenReplacement(path);
    if (h < 0) return kit::LastFileErrno();
    if (kit::IFileWriteChar(h, bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size())) {
      const int err = kit::LastFileErrno();
      kit::CloseFileHandle(h);
      return err;
    }
    limit.reset();
    if (commitLimit > 0) limit.emplace(commitLimit);
    return kit::CommitFileHandle(h) ? 0 : kit::LastFileErrno();
  }

  // Runs `body` in a child process as a user without privileges (root
  // becomes nobody, since permissions do not bind root): its exit status,
  // or kNoUser when the child could not become that user.
  static constexpr int kNoUser = 200;
  static constexpr uid_t kNobody = 65534;
  static int AsUser(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                               ::setresuid(kNobody, kNobody, kNobody) != 0))
        ::_exit(kNoUser);
      ::_exit(body());
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : kNoUser + 1;
  }

  // The ways a write in place ends: a write of the content fails half-way,
  // there is no room for the content at the commit, or all goes well. The
  // content is 200000 bytes; a file size limit stands in for a full disk.
  struct InPlaceCase {
    const char* what;
    rlim_t writeLimit, commitLimit;
    int error;
  };
  static constexpr InPlaceCase kInPlaceCases[] = {
      {"a write fails half-way", 100000, 0, EFBIG},
      {"no room for the new content", 0, 100000, EFBIG},
      {"complete", 0, 0, 0},
  };

  static struct stat Status(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
  }

  static ino_t Inode(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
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

// The longest names a folder takes: the new file beside the target has a
// short name of its own.
TEST_F(FileServices, ReplacementOfTheLongestNames) {
  const struct {
    std::size_t length;
    bool exists;
    int error;
  } cases[] = {
      {250, false, 0},
      {250, true, 0},
      {255, true, 0},
      {256, false, ENAMETOOLONG},  // beyond what the folder takes: refused at the open
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + (c.exists ? " existing" : " new"));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string p = Path(std::string(c.length - 4, 'n') + ".csv");
    if (c.exists) Write(fs::path(p).filename().string(), "old");
    EXPECT_EQ(Replace(p, "new"), c.error);
    if (c.error == 0) {
      EXPECT_EQ(Read(p), "new");
    }
    EXPECT_EQ(Entries(), c.error == 0 ? 1u : 0u);
  }
}

// A link to a file that is not there yet: the file is created where the
// link points, a relative link read from the link's own folder, and the
// links stay links.
TEST_F(FileServices, ReplacementThroughALinkToNoFileYet) {
  fs::create_directories(dir_ / "sub");
  const std::string absolute = Path("abs.csv");
  fs::create_symlink(Path("sub/target.csv"), absolute);
  EXPECT_EQ(Replace(absolute, "one"), 0);
  EXPECT_TRUE(fs::is_symlink(absolute));
  EXPECT_EQ(Read(Path("sub/target.csv")), "one");

  // first.csv -> sub/second.csv -> ../third.csv (beside first.csv)
  fs::create_symlink("sub/second.csv", dir_ / "first.csv");
  fs::create_symlink("../third.csv", dir_ / "sub" / "second.csv");
  EXPECT_EQ(Replace(Path("first.csv"), "two"), 0);
  EXPECT_TRUE(fs::is_symlink(dir_ / "first.csv"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "sub" / "second.csv"));
  EXPECT_EQ(Read(Path("third.csv")), "two");
  EXPECT_EQ(Replace(Path("first.csv"), "three"), 0);  // now there: replaced through the chain
  EXPECT_TRUE(fs::is_symlink(dir_ / "first.csv"));
  EXPECT_EQ(Read(Path("third.csv")), "three");

  // A link that leads back to itself names no file: nothing is written.
  fs::create_symlink("loop.csv", dir_ / "loop.csv");
  ResetKitError();
  EXPECT_EQ(Replace(Path("loop.csv"), "four"), ELOOP);
  EXPECT_EQ(LastKitError().code, 1);
  EXPECT_TRUE(fs::is_symlink(dir_ / "loop.csv"));
  EXPECT_EQ(Entries(), 5u);  // sub, abs, first, third, loop
}

// The replaced file keeps its owner and group: as root any of them, as
// another user a group of the user's own.
TEST_F(FileServices, ReplacementKeepsOwnerAndGroup) {
  const std::string p = Write("a.csv", "old");
  uid_t owner = ::geteuid();
  gid_t group = ::getegid();
  if (owner == 0) {
    owner = 1234;
    group = 5678;
  } else {
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    for (gid_t g : groups)
      if (g != group) {
        group = g;
        break;
      }
    if (group == ::getegid()) GTEST_SKIP() << "the user has no second group";
  }
  ASSERT_EQ(::chown(p.c_str(), owner, group), 0);
  ASSERT_EQ(::chmod(p.c_str(), 0664), 0);
  EXPECT_EQ(Replace(p, "new"), 0);
  EXPECT_EQ(Read(p), "new");
  struct stat st;
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_gid, group);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
}

// A file with other names is written over in place, so that every name
// gives the new bytes.
TEST_F(FileServices, HardLinkedFileIsWrittenInPlace) {
  const std::string p = Write("a.csv", "old contents");
  const std::string other = Path("other.csv");
  fs::create_hard_link(p, other);
  const ino_t inode = Inode(p);
  EXPECT_EQ(Replace(p, "new"), 0);
  EXPECT_EQ(Read(p), "new");
  EXPECT_EQ(Read(other), "new");
  EXPECT_EQ(Inode(p), inode);
  EXPECT_EQ(fs::hard_link_count(p), 2u);
  EXPECT_EQ(Entries(), 2u);
}

// Written in place, the file keeps every old byte until the new content is
// complete and the room for it reserved: until the commit, and when a write
// or the reservation fails (the size limit stands in for a full disk).
TEST_F(FileServices, InPlaceTheOldBytesStayUntilTheNewOnesAreWhole) {
  const std::string old = "old contents";
  const std::string big(200000, 'z');
  const std::string p = Path("a.csv");
  const std::string other = Path("other.csv");
  const auto fresh = [&] {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Write("a.csv", old);
    fs::create_hard_link(p, other);
  };

  fresh();
  const int h = kit::IFileOpenReplacement(p);
  ASSERT_GE(h, 0);
  EXPECT_EQ(kit::IFileWriteChar(h, big.data(), static_cast<int>(big.size())), 200000);
  EXPECT_EQ(Read(p), old);
  EXPECT_EQ(Read(other), old);
  kit::CloseFileHandle(h);  // no commit: nothing changes
  EXPECT_EQ(Read(other), old);
  EXPECT_EQ(Entries(), 2u);

  for (const auto& c : kInPlaceCases) {
    SCOPED_TRACE(c.what);
    fresh();
    const ino_t inode = Inode(p);
    EXPECT_EQ(Replace(p, big, c.writeLimit, c.commitLimit), c.error);
    EXPECT_TRUE(kit::LastKeptFile().empty());
    EXPECT_TRUE(Read(p) == (c.error == 0 ? big : old));
    EXPECT_TRUE(Read(other) == Read(p));
    EXPECT_EQ(Inode(p), inode);
    EXPECT_EQ(Entries(), 2u);  // nothing left behind
  }
}

// A write that fails once old bytes were written over (an I/O error after
// the room was reserved): the file may be damaged, and the complete new
// content stays in a file of its own, which the commit names.
TEST_F(FileServices, InPlaceFailureAfterTheRoomWasReservedKeepsTheNewContent) {
  const std::string p = Write("a.csv", "old contents");
  fs::create_hard_link(p, Path("other.csv"));
  const std::string big(200000, 'z');
  ResetKitError();
  int err;
  {
    testfault::FailingPwrite failing;
    err = Replace(p, big);
  }
  EXPECT_EQ(err, EIO);
  EXPECT_EQ(LastKitError().code, 2);
  EXPECT_EQ(LastKitError().routine, "CloseFileHandle");
  const std::string kept = kit::LastKeptFile();
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(fs::path(kept).parent_path(), dir_);  // beside the file
  EXPECT_TRUE(Read(kept) == big);
  EXPECT_EQ(Entries(), 3u);
  EXPECT_EQ(Replace(p, "new"), 0);  // a later save names nothing
  EXPECT_TRUE(kit::LastKeptFile().empty());
  EXPECT_EQ(Read(Path("other.csv")), "new");
}

// Another user's file that the user may write, in a folder shared by all:
// written in place, so that it stays its owner's, and as safely as any.
TEST_F(FileServices, AnotherUsersFileStaysItsOwners) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  constexpr uid_t kOwner = 1234;
  const fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 01777);
  const std::string p = (shared / "a.csv").string();
  const std::string big(200000, 'z');
  for (const auto& c : kInPlaceCases) {
    SCOPED_TRACE(c.what);
    std::ofstream(p, std::ios::binary) << "old contents";
    ASSERT_EQ(::chown(p.c_str(), kOwner, kOwner), 0);
    ASSERT_EQ(::chmod(p.c_str(), 0666), 0);
    const ino_t inode = Inode(p);
    const int status = AsUser([&] { return Replace(p, big, c.writeLimit, c.commitLimit); });
    ASSERT_NE(status, kNoUser);
    EXPECT_EQ(status, c.error);
    EXPECT_TRUE(Read(p) == (c.error == 0 ? big : "old contents"));
    const struct stat st = Status(p);
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(st.st_uid, kOwner);
    EXPECT_EQ(st.st_gid, kOwner);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}), 1);
  }
}

// A writable file in a folder that takes no new file is written over in
// place; the new content waits in the temporary folder meanwhile.
TEST_F(FileServices, FileInAFolderThatTakesNoNewFile) {
  const std::string p = Write("a.csv", "old contents");
  const fs::path temp = dir_ / "temp";
  fs::create_directory(temp);
  ::chmod(temp.c_str(), 0777);
  ::chmod(p.c_str(), 0666);
  const std::string big(200000, 'z');
  for (const auto& c : kInPlaceCases) {
    SCOPED_TRACE(c.what);
    ::chmod(dir_.c_str(), 0555);
    const int status = AsUser([&] {
      if (::access(dir_.c_str(), W_OK) == 0 || ::access(p.c_str(), W_OK) != 0) return kNoUser;
      ::setenv("TMPDIR", temp.c_str(), 1);
      return Replace(p, big, c.writeLimit, c.commitLimit);
    });
    ::chmod(dir_.c_str(), 0755);
    if (status == kNoUser) GTEST_SKIP() << "no user whom the folder refuses a new file";
    EXPECT_EQ(status, c.error);
    EXPECT_TRUE(Read(p) == (c.error == 0 ? big : "old contents"));
    EXPECT_EQ(Entries(), 2u);  // the file and the temporary folder
    EXPECT_TRUE(fs::is_empty(temp));
  }
}

// While fs.protected_symlinks is on.
class ProtectedSymlinks {
 public:
  ProtectedSymlinks() {
    std::ifstream in(kSwitch);
    if (!std::getline(in, old_)) return;
    std::ofstream out(kSwitch);
    on_ = static_cast<bool>(out << "1\n" << std::flush);
  }
  ~ProtectedSymlinks() {
    if (!old_.empty()) std::ofstream(kSwitch) << old_ << "\n";
  }
  bool on() const { return on_; }
  ProtectedSymlinks(const ProtectedSymlinks&) = delete;
  ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;

 private:
  static constexpr const char* kSwitch = "/proc/sys/fs/protected_symlinks";
  std::string old_;
  bool on_ = false;
};

// The links of a folder that all may write and none may clear of another's
// files: another user's link there is refused, as the system refuses it,
// and nothing is written where it points; the user's own link is followed.
TEST_F(FileServices, SaveThroughAnotherUsersLinkInASharedFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  const ProtectedSymlinks protectedLinks;
  if (!protectedLinks.on()) GTEST_SKIP() << "fs.protected_symlinks cannot be switched on";
  constexpr uid_t kOther = 1234;
  const fs::path shared = dir_ / "shared";
  const fs::path own = dir_ / "own";
  fs::create_directory(shared);
  fs::create_directory(own);
  ::chmod(shared.c_str(), 01777);
  ASSERT_EQ(::chown(own.c_str(), kNobody, kNobody), 0);
  const std::string file = (own / "file.csv").string();
  std::ofstream(file, std::ios::binary) << "old contents";
  ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
  const struct {
    const char* link;
    std::string target;
    uid_t owner;
    int error;
  } cases[] = {
      {"out.csv", file, kOther, EACCES},
      {"new.csv", (own / "new.csv").string(), kOther, EACCES},
      {"mine.csv", (own / "mine.csv").string(), kNobody, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string link = (shared / c.link).string();
    fs::create_symlink(c.target, link);
    ASSERT_EQ(::lchown(link.c_str(), c.owner, c.owner), 0);
    const int status = AsUser([&] { return Replace(link, "new"); });
    ASSERT_NE(status, kNoUser);
    EXPECT_EQ(status, c.error);
    EXPECT_TRUE(fs::is_symlink(link));
  }
  EXPECT_EQ(Read(file), "old contents");
  EXPECT_FALSE(fs::exists(own / "new.csv"));
  EXPECT_EQ(Read((own / "mine.csv").string()), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(own), {}), 2);
  EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}), 3);
}

// A link put in the file's place after the open is not followed: a new file
// takes the name, or the file opened is the one written in place.
TEST_F(FileServices, LinkSwappedInAfterTheOpenIsNotFollowed) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "written in place" : "replaced");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string p = Write("a.csv", "old contents");
    const std::string elsewhere = Write("elsewhere.csv", "not to be written");
    if (linked) fs::create_hard_link(p, Path("other.csv"));
    const int h = kit::IFileOpenReplacement(p);
    ASSERT_GE(h, 0);
    fs::rename(p, Path("moved.csv"));
    fs::create_symlink(elsewhere, p);
    EXPECT_EQ(kit::IFileWriteChar(h, "new", 3), 3);
    EXPECT_TRUE(kit::CommitFileHandle(h));
    EXPECT_EQ(Read(elsewhere), "not to be written");
    EXPECT_EQ(Read(linked ? Path("other.csv") : p), "new");
    EXPECT_EQ(fs::is_symlink(p), linked);
  }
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
