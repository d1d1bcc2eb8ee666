// Single-instance guard and the named mutexes below it: existence across
// processes, within one process, after a crash, and names that cannot leave
// the folder of lock files.
#include "util/instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/win/mutex.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own runtime folder, so its names meet no one else's.
class Mutexes : public testing::Test {
 protected:
  // An ASSERT that fails in here also skips the test body, so no test runs against the user's real
  // runtime folder.
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
    // array, not a pointer to a literal.
    char pattern[] = "/tmp/quelmar-instance-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    runtime_ = pattern;
    // getenv returns a pointer into the environment, which the setenv below may invalidate. The
    // old value is therefore copied into old_ first.
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  void TearDown() override {
    // An unset variable and an empty one are different states, so hadOld_ decides between setting
    // and unsetting instead of testing old_ for emptiness.
    if (hadOld_) {
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    // With an error_code, remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ec;
    fs::remove_all(runtime_, ec);
  }

  // Builds the path without creating anything. The folder appears when the code under test makes a
  // named mutex, or when a test creates it by hand.
  fs::path LockFolder() const { return runtime_ / "quelmar-mutex"; }

  fs::path runtime_;
  bool hadOld_ = false;
  std::string old_;
};

// Runs `body` in a child process and returns its exit status (0 to 255).
int InChild(const std::function<int()>& body) {
  // The child starts as a copy of this process, including whatever the guard remembers at that
  // moment. It leaves through _exit, so neither the test framework's exit handlers nor buffered
  // output run a second time. A child ended by a signal gives 255, which callers can tell from
  // their own 0 and 1.
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// Whether another process finds the name held.
bool HeldElsewhere(const char* name) {
  // The probe tries to make the mutex itself. If the name was free, the child becomes its holder
  // for a moment and lets go by exiting, so asking leaves the name free. A null handle counts as
  // not held, because the && is evaluated before the conditional operator.
  return InChild([name] {
    HANDLE h = CreateMutexA(nullptr, 0, name);
    return h != nullptr && GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0;
  }) == 1;
}

TEST_F(Mutexes, GuardSeenByASecondProcess) {
  // False means that no other holder was found, and from here on this process holds the name. The
  // children below are forked while it does.
  EXPECT_FALSE(SingleInstanceGuard("app-one"));
  EXPECT_EQ(InChild([] { return SingleInstanceGuard("app-one") ? 1 : 0; }), 1);
  EXPECT_EQ(InChild([] { return SingleInstanceGuard("app-two") ? 1 : 0; }), 0);
  // Trailing blanks do not count, in either process.
  EXPECT_EQ(InChild([] { return SingleInstanceGuard("app-one   ") ? 1 : 0; }), 1);
  // A call without a name closes the handle kept by the guard. That handle belongs to the process,
  // not to the fixture, so leaving it open would let it reach the tests that follow.
  EXPECT_TRUE(SingleInstanceGuard());
}

TEST_F(Mutexes, GuardTwiceInOneProcess) {
  // The name is given with trailing blanks here and without them on the next line; both calls have
  // to meet at one mutex.
  EXPECT_FALSE(SingleInstanceGuard("same   "));
  EXPECT_TRUE(SingleInstanceGuard("same"));  // the first handle is still open
  EXPECT_TRUE(SingleInstanceGuard());        // closes the second handle only
  // Two handles were opened and one was closed, so another process must still find the name.
  EXPECT_TRUE(HeldElsewhere("same"));
  EXPECT_TRUE(SingleInstanceGuard("same"));
  EXPECT_TRUE(SingleInstanceGuard());
}

TEST_F(Mutexes, GuardReleasedAndTakenAgain) {
  // The rows run in order and each depends on the state left by the one before. An empty optional
  // stands for the call without a name, which returns true only if there was a handle to close.
  const struct {
    std::optional<std::string_view> name;
    bool result;
  } steps[] = {
      {"cycle", false}, {{}, true},   // made, then closed
      {{}, false},                    // nothing left to close
      {"cycle", false},               // no process holds it any more
      {{}, true},       {{}, false},
  };
  for (const auto& s : steps) EXPECT_EQ(SingleInstanceGuard(s.name), s.result) << (s.name ? *s.name : "(none)");
  EXPECT_FALSE(HeldElsewhere("cycle"));
}

TEST_F(Mutexes, GuardWithoutNameAtFirstIsFalse) {
  // When all tests share one process, this holds only if the tests before it closed the handle the
  // guard had kept.
  EXPECT_FALSE(SingleInstanceGuard());
}

TEST_F(Mutexes, AllBlankNameIsAMutexWithoutName) {
  // Once the trailing blanks are dropped nothing remains of the name. Three calls in a row give
  // false because a mutex without a name cannot be found by a later call.
  EXPECT_FALSE(SingleInstanceGuard("   "));
  EXPECT_FALSE(SingleInstanceGuard(""));
  EXPECT_FALSE(SingleInstanceGuard("   "));
  EXPECT_TRUE(SingleInstanceGuard());
  // A mutex without a name must leave no lock file, whether or not the folder itself was created.
  EXPECT_TRUE(!fs::exists(LockFolder()) || fs::is_empty(LockFolder()));
}

TEST_F(Mutexes, ACrashedHolderLeavesNoMutex) {
  // The first pipe tells the parent that the child holds the name; without it the parent could ask
  // too early. Nothing is written to the second, and its write end stays open in both processes,
  // so the child blocks there until it is killed.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    const char flag = SingleInstanceGuard("crash") ? 'T' : 'F';
    (void)!write(ready[1], &flag, 1);
    char c;
    (void)!read(release[0], &c, 1);  // never answered: killed while holding
    _exit(0);
  }
  char flag = 0;
  ASSERT_EQ(read(ready[0], &flag, 1), 1);
  EXPECT_EQ(flag, 'F');
  EXPECT_TRUE(SingleInstanceGuard("crash"));
  // The call above gave the parent a handle of its own. It must go before the child is killed, or
  // the parent would keep the name alive and the check after the crash would prove nothing.
  EXPECT_TRUE(SingleInstanceGuard());
  // SIGKILL lets the child run no cleanup, so the name can only come free through what the system
  // does when a process ends. waitpid makes sure that has happened, since kill merely sends the
  // signal.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_FALSE(SingleInstanceGuard("crash"));
  EXPECT_TRUE(SingleInstanceGuard());
  for (const int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

// Processes that reach a free name at the same moment: exactly one of them
// makes the mutex, every other one finds it.
TEST_F(Mutexes, ExactlyOneOfRacingProcessesMakesTheName) {
  constexpr int kProcesses = 8;
  // A new name per round means that every race starts from a name nobody has used.
  for (int round = 0; round < 20; ++round) {
    const std::string name = "race-" + std::to_string(round);
    int start[2], results[2], release[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(results), 0);
    ASSERT_EQ(pipe(release), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        // A read on a pipe reports its end only after the last write end is closed. Each child
        // must drop its own copies, or it would wait for itself forever.
        close(start[1]);
        close(release[1]);
        char c;
        (void)!read(start[0], &c, 1);  // all start when the parent closes the pipe
        HANDLE h = CreateMutexA(nullptr, 0, name.c_str());
        // X means no handle, E an existing mutex, C a newly made one.
        const char r = h == nullptr ? 'X' : GetLastError() == ERROR_ALREADY_EXISTS ? 'E' : 'C';
        (void)!write(results[1], &r, 1);
        (void)!read(release[0], &c, 1);  // hold the name until all have answered
        _exit(0);
      }
      children.push_back(pid);
    }
    close(start[0]);
    close(start[1]);
    std::string answers;
    // The answers arrive in any order, so they are counted, not compared by position. One C and
    // seven E make up all eight answers, which leaves no room for an X.
    for (int i = 0; i < kProcesses; ++i) {
      char r;
      ASSERT_EQ(read(results[0], &r, 1), 1);
      answers += r;
    }
    // Only now may the children exit. Had the maker left earlier, the name would have been free
    // again and a slower child could have made it a second time.
    close(release[1]);
    for (const pid_t pid : children) waitpid(pid, nullptr, 0);
    for (const int fd : {results[0], results[1], release[0]}) close(fd);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), 'C'), 1) << answers;
    EXPECT_EQ(std::count(answers.begin(), answers.end(), 'E'), kProcesses - 1) << answers;
  }
}

TEST_F(Mutexes, HandlesAreNotInheritedByAChild) {
  HANDLE h = CreateMutexA(nullptr, 0, "parent");
  ASSERT_NE(h, nullptr);
  int release[2], ready[2];
  ASSERT_EQ(pipe(release), 0);
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(release[1]);
    close(ready[0]);
    const int closed = CloseHandle(h);  // the parent's handle is not the child's
    (void)!write(ready[1], "r", 1);
    char c;
    (void)!read(release[0], &c, 1);
    _exit(closed == 0 && GetLastError() == ERROR_INVALID_HANDLE ? 0 : 1);
  }
  close(release[0]);
  close(ready[1]);
  // Once the child runs its own code, what the fork gave it is let go.
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  // The child still runs, yet once the parent lets go nobody holds the name.
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(HeldElsewhere("parent"));
  close(release[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(Mutexes, NameHeldUntilItsLastHandleCloses) {
  HANDLE first = CreateMutexA(nullptr, 0, "shared");
  // A successful creation must also set the error code, to ERROR_SUCCESS. That is how a caller
  // tells a new mutex from an existing one, as both return a usable handle.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE second = CreateMutexA(nullptr, 0, "shared");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Opening the same name twice gives two handles, and each needs its own CloseHandle.
  EXPECT_NE(first, second);
  EXPECT_TRUE(CloseHandle(first));
  EXPECT_TRUE(HeldElsewhere("shared"));
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_FALSE(HeldElsewhere("shared"));
}

TEST_F(Mutexes, HandlesFitInThirtyTwoBits) {
  std::vector<HANDLE> handles;
  // Odd turns share the name "fit" and even turns have none, so 25 handles to one mutex and 25
  // separate mutexes must all differ in value.
  for (int i = 0; i < 50; ++i) handles.push_back(CreateMutexA(nullptr, 0, i % 2 ? "fit" : nullptr));
  std::set<std::intptr_t> values;
  for (HANDLE h : handles) {
    const auto v = reinterpret_cast<std::intptr_t>(h);
    // Values above zero stay clear of both null and INVALID_HANDLE_VALUE, which is -1.
    EXPECT_GT(v, 0);
    EXPECT_LE(v, INT32_MAX);
    values.insert(v);
  }
  EXPECT_EQ(values.size(), handles.size());
  for (HANDLE h : handles) EXPECT_TRUE(CloseHandle(h));
}

TEST_F(Mutexes, InvalidHandlesFailToClose) {
  HANDLE h = CreateMutexA(nullptr, 0, "once");
  ASSERT_TRUE(CloseHandle(h));
  // The first entry was valid until the line above, so this also covers closing a handle twice.
  // The casts give the list one common element type.
  for (HANDLE bad : {h, static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE,
                     reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x7FFFFFF0))}) {
    EXPECT_FALSE(CloseHandle(bad));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
}

TEST_F(Mutexes, MutexesWithoutNameAreAlwaysNew) {
  std::set<HANDLE> handles;
  for (const char* name : {static_cast<const char*>(nullptr), "", static_cast<const char*>(nullptr), ""}) {
    handles.insert(CreateMutexA(nullptr, 0, name));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  }
  // Four entries in a set mean four different handles, so the empty string gives a new mutex each
  // time just as null does.
  EXPECT_EQ(handles.size(), 4u);
  EXPECT_EQ(handles.count(nullptr), 0u);
  for (HANDLE h : handles) EXPECT_TRUE(CloseHandle(h));
}

TEST_F(Mutexes, NamesStayInsideTheLockFolder) {
  // Every name is its own mutex, and none makes a file elsewhere.
  const std::vector<std::string> names = {
      "../escape", "../../tmp/x", "a/b", ".", "..", "%2E%2E", "%", "x\\y", "A", "a",
      "with space", "tab\tname", "名字", "-lead", "_", std::string(255, 'n'), std::string(256, 'n'),
      std::string(100, '%'), std::string(90, '/'), std::string(258, '.'),
  };
  std::vector<HANDLE> handles;
  for (const auto& n : names) {
    handles.push_back(CreateMutexA(nullptr, 0, n.c_str()));
    EXPECT_NE(handles.back(), nullptr) << n;
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << n;
  }
  std::vector<fs::path> outside;
  for (const auto& e : fs::recursive_directory_iterator(runtime_)) {
    if (e.path().parent_path() != LockFolder() && e.path() != LockFolder()) outside.push_back(e.path());
  }
  EXPECT_TRUE(outside.empty()) << outside.size() << " entries outside, first " << outside.front();
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(LockFolder())) {
    ++files;
    EXPECT_TRUE(e.is_regular_file()) << e.path();
    const std::string file = e.path().filename().string();
    EXPECT_EQ(file.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-%"),
              std::string::npos)
        << file;
  }
  EXPECT_EQ(files, names.size());
  for (HANDLE h : handles) CloseHandle(h);
}

// Every name of up to 260 bytes gets a lock file of its own: the readable
// encoding while it fits in a file name, past that the name's SHA-256.
TEST_F(Mutexes, LongNamesHaveLockFilesOfTheirOwn) {
  std::string chinese29, chinese28;
  for (int i = 0; i < 29; ++i) chinese29 += "名";
  chinese28 = chinese29.substr(3);
  const struct {
    std::string name;
    std::string file;  // "" for the readable encoding
  } cases[] = {
      {std::string(255, 'z'), ""},
      {std::string(85, '/'), ""},  // 255 bytes once encoded
      {chinese28, ""},             // 252
      {std::string(256, 'a'), "%%02d7160d77e18c6447be80c2e355c7ed4388545271702c50253b0914c65ce5fe"},
      {chinese29, "%%9daf81c2cf08ac38704761cf7c0a8376e13f9e3b7fb5b36426e10fe6060f8159"},
      {std::string(86, '.'), "%%6d2e1b262a9aee883cc33f0fbbbacc8748df3ed680ed7b9156f17f8b42aacb12"},
      {std::string(86, '/'), "%%"},
      {std::string(259, 'z') + "1", "%%"},
      {std::string(259, 'z') + "2", "%%"},
      {std::string(260, 'z'), "%%"},
  };
  std::set<std::string> files;
  for (const auto& c : cases) {
    std::set<std::string> before;
    if (fs::exists(LockFolder()))
      for (const auto& e : fs::directory_iterator(LockFolder())) before.insert(e.path().filename().string());
    HANDLE h = CreateMutexA(nullptr, 0, c.name.c_str());
    ASSERT_NE(h, nullptr) << c.name;
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << c.name;
    std::vector<std::string> made;
    for (const auto& e : fs::directory_iterator(LockFolder()))
      if (!before.count(e.path().filename().string())) made.push_back(e.path().filename().string());
    ASSERT_EQ(made.size(), 1u) << c.name;
    if (c.file.empty()) {
      EXPECT_EQ(made[0].find("%%"), std::string::npos) << made[0];
    } else if (c.file == "%%") {
      EXPECT_EQ(made[0].size(), 66u) << made[0];
      EXPECT_EQ(made[0].substr(0, 2), "%%");
    } else {
      EXPECT_EQ(made[0], c.file);
    }
    files.insert(made[0]);
    // Held by this process until closed, and seen so by another one.
    EXPECT_TRUE(HeldElsewhere(c.name.c_str())) << c.name;
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(HeldElsewhere(c.name.c_str())) << c.name;
  }
  EXPECT_EQ(files.size(), std::size(cases));

  // Past 260 bytes a name is refused, as Windows refuses it, "Local\" included.
  for (const std::string& name : {std::string(261, 'z'), "Local\\" + std::string(255, 'z')}) {
    EXPECT_EQ(CreateMutexA(nullptr, 0, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  }
  EXPECT_FALSE(SingleInstanceGuard(std::string(300, 'q')));  // a failure reads as no other instance
}

TEST_F(Mutexes, GuardWithALongNameSeenByASecondProcess) {
  std::string chinese;
  for (int i = 0; i < 40; ++i) chinese += "磁";
  for (const std::string& name : {std::string(256, 'L'), std::string(86, '.'), chinese}) {
    EXPECT_FALSE(SingleInstanceGuard(name + "  "));
    EXPECT_EQ(InChild([&] { return SingleInstanceGuard(name) ? 1 : 0; }), 1) << name;
    // A name one byte apart is another mutex.
    EXPECT_EQ(InChild([&] { return SingleInstanceGuard(name.substr(1)) ? 1 : 0; }), 0) << name;
    EXPECT_EQ(InChild([&] { return SingleInstanceGuard(name + "x") ? 1 : 0; }), 0) << name;
    EXPECT_TRUE(SingleInstanceGuard());
    EXPECT_EQ(InChild([&] { return SingleInstanceGuard(name) ? 1 : 0; }), 0) << name;
  }
}

TEST_F(Mutexes, LocalPrefixNamesTheSameMutex) {
  const std::string longName(254, 'p');  // 260 bytes with the prefix
  for (const std::string& name : {std::string("local-app"), longName}) {
    const std::string local = "Local\\" + name;
    EXPECT_FALSE(SingleInstanceGuard(local));
    EXPECT_TRUE(HeldElsewhere(name.c_str()));
    EXPECT_TRUE(HeldElsewhere(local.c_str()));
    HANDLE same = CreateMutexA(nullptr, 0, name.c_str());  // in this process too
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CloseHandle(same));
    EXPECT_TRUE(SingleInstanceGuard());
    EXPECT_FALSE(HeldElsewhere(name.c_str()));
  }
  // Held without the prefix, found with it.
  HANDLE h = CreateMutexA(nullptr, 0, "plain");
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(HeldElsewhere("Local\\plain"));
  EXPECT_FALSE(HeldElsewhere("Local\\plain2"));
  CloseHandle(h);
  // One lock file per mutex, whichever way it was named.
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(LockFolder())) {
    ++files;
    EXPECT_EQ(e.path().filename().string().find("Local"), std::string::npos) << e.path();
  }
  EXPECT_EQ(files, 4u);  // local-app, the long one, plain, plain2

  // The prefix is taken off once: "Local\Local\plain" is the mutex
  // "Local\plain", not "plain".
  h = CreateMutexA(nullptr, 0, "plain");
  EXPECT_FALSE(HeldElsewhere("Local\\Local\\plain"));
  CloseHandle(h);
  h = CreateMutexA(nullptr, 0, "Local\\Local\\plain");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(HeldElsewhere("Local\\Local\\plain"));
  EXPECT_FALSE(HeldElsewhere("Local\\plain"));
  EXPECT_FALSE(HeldElsewhere("plain"));
  CloseHandle(h);
}

TEST_F(Mutexes, LockFolderMustBeTheUsersOwn) {
  // A symbolic link in its place is not followed.
  const fs::path target = runtime_ / "elsewhere";
  // This has to come before any named mutex in this test, because the link needs the place where
  // the lock folder would be created.
  fs::create_directory(target);
  fs::create_directory_symlink(target, LockFolder());
  EXPECT_EQ(CreateMutexA(nullptr, 0, "linked"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(fs::is_empty(target));
  // remove deletes the link and not its target, which frees the path for a real folder.
  fs::remove(LockFolder());

  // A folder open to others is closed to them.
  fs::create_directory(LockFolder());
  fs::permissions(LockFolder(), fs::perms::all);
  HANDLE h = CreateMutexA(nullptr, 0, "open");
  EXPECT_NE(h, nullptr);
  // Masking with perms::all leaves the nine access bits, and of these only the owner's three may
  // remain.
  EXPECT_EQ(fs::status(LockFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
  CloseHandle(h);

  // Someone else's folder is refused (only root can make one to test).
  if (geteuid() == 0) {
    // The owner must be the current user, so the folder is refused even though root could write to
    // it.
    ASSERT_EQ(chown(LockFolder().c_str(), 65534, 65534), 0);
    EXPECT_EQ(CreateMutexA(nullptr, 0, "foreign"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  }
}

TEST_F(Mutexes, WithoutRuntimeFolderAPrivateOneInTmp) {
  // This folder lies outside runtime_, so the teardown does not delete it and it can already exist
  // when the test starts.
  const fs::path fallback = "/tmp/quelmar-mutex-" + std::to_string(geteuid());
  // Unset, empty and relative values must all lead to the fallback. A relative one must not be
  // resolved against the working directory, hence the later check that "relative" does not exist.
  for (const char* value : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    if (value) {
      setenv("XDG_RUNTIME_DIR", value, 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    HANDLE h = CreateMutexA(nullptr, 0, "fallback-check");
    ASSERT_NE(h, nullptr) << (value ? value : "(unset)");
    struct stat st;
    // lstat does not follow a symbolic link, so a link to a folder would fail the S_ISDIR check.
    ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::exists(fallback / "fallback-check"));
    EXPECT_FALSE(fs::exists("relative"));
    CloseHandle(h);
  }
}

}  // namespace
