/*
 * Checks that a named mutex is visible across processes for as long as a handle that took the name
 * is open, through a lock file in the user's runtime folder. MutexTest points XDG_RUNTIME_DIR at a
 * fresh folder before each test, and forked children inherit that setting, so they compete for the
 * same names. The plain tests at the end cover the two parts beneath: turning an object name into
 * a file name, and choosing the runtime folder.
 */
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "kernel/runtime_dir.h"
#include "platform/kernel/temp_dir.h"
#include "support/test_child.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;

// A private runtime folder for the test, so that its names meet no one else's.
class MutexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_ = dir_.path() + "/runtime";
    // The mode matters: a folder open to others is passed over for the fallback under /tmp, and
    // the lock files would then not appear in runtime_.
    mkdir(runtime_.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  // What CreateMutexA answers for `name` in another process, as its last error.
  static DWORD ErrorInChild(const char* name) {
    pid_t pid = testsupport::ForkTestChild();
    if (pid == 0) {
      HANDLE h = CreateMutexA(nullptr, TRUE, name);
      // Read before CloseHandle, which may set the last error itself.
      const DWORD error = GetLastError();
      if (h) CloseHandle(h);  // as a copy that ends does
      // An exit status carries only 8 bits, hence the mask; 183 for ERROR_ALREADY_EXISTS fits, and
      // 255 stands for no handle at all. _exit skips the exit handlers and stream buffers copied
      // from the parent.
      _exit(h ? int(error & 0xFF) : 255);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives DWORD(-1), which no masked exit status can equal.
    return WIFEXITED(status) ? DWORD(WEXITSTATUS(status)) : DWORD(-1);
  }

  hb::test::TempDir dir_;
  std::string runtime_;
};

constexpr const char* kName = "HUEBERRYWIN1S-4c6e1d27-85b3-4a9f-b0e2-93d7f5a8c14b";
// Masked in the same way as the child's exit status, so that the two can be compared.
constexpr DWORD kExists = ERROR_ALREADY_EXISTS & 0xFF;

TEST_F(MutexTest, NameExistsExactlyWhileAHandleThatTookItIsOpen) {
  EXPECT_EQ(ErrorInChild(kName), ERROR_SUCCESS);  // the child's handle went with it

  HANDLE first = CreateMutexA(nullptr, TRUE, kName);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
  EXPECT_TRUE(fs::exists(runtime_ + "/" + kName + ".lock"));
  EXPECT_EQ(ErrorInChild(kName), kExists);

  // The same process opens the same mutex.
  HANDLE second = CreateMutexA(nullptr, TRUE, kName);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));

  EXPECT_TRUE(CloseHandle(first));
  EXPECT_EQ(ErrorInChild(kName), kExists);  // the second handle keeps it
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_EQ(ErrorInChild(kName), ERROR_SUCCESS);
  EXPECT_FALSE(fs::exists(runtime_ + "/" + kName + ".lock"));
}

TEST_F(MutexTest, TheSystemLetsGoOfTheNameWhenItsHolderIsKilled) {
  int ready[2];
  // The pipe makes the parent wait until the child has the mutex; without it the parent might
  // create the name first.
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = testsupport::ForkTestChild();
  if (pid == 0) {
    CreateMutexA(nullptr, TRUE, kName);
    (void)!write(ready[1], "x", 1);
    // The child never closes its handle, so only its death can give up the name.
    for (;;) pause();
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  HANDLE h = CreateMutexA(nullptr, TRUE, kName);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  ASSERT_NE(h, nullptr);  // a handle, but not one that keeps the name
  CloseHandle(h);
  kill(pid, SIGKILL);
  // Waiting for the child ensures that its descriptors are gone before the name is tried again.
  waitpid(pid, nullptr, 0);
  close(ready[0]);
  close(ready[1]);

  h = CreateMutexA(nullptr, TRUE, kName);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(ErrorInChild(kName), kExists);
  CloseHandle(h);
}

TEST_F(MutexTest, OwnershipIsTheCreatingThreadsAndGivenUpOnce) {
  HANDLE owned = CreateMutexA(nullptr, TRUE, kName);
  HANDLE opened = CreateMutexA(nullptr, TRUE, kName);  // initial ownership ignored: it existed
  HANDLE unnamed = CreateMutexA(nullptr, FALSE, nullptr);
  ASSERT_TRUE(owned && opened && unnamed);

  BOOL fromOtherThread = TRUE;
  DWORD otherError = 0;
  // The last error belongs to the thread, so it is read inside the lambda; join makes both results
  // ready before they are checked.
  std::thread([&] {
    fromOtherThread = ReleaseMutex(owned);
    otherError = GetLastError();
  }).join();
  EXPECT_FALSE(fromOtherThread);
  EXPECT_EQ(otherError, DWORD(ERROR_NOT_OWNER));

  // One release is enough: asking for ownership through the second handle added none, so the loop
  // below finds all three mutexes unowned.
  EXPECT_TRUE(ReleaseMutex(owned));
  for (HANDLE h : {owned, opened, unnamed}) {
    // Cleared so that the code left by the previous pass cannot satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(ReleaseMutex(h));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_OWNER));
  }
  for (HANDLE h : {owned, opened, unnamed}) EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(ReleaseMutex(owned));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(MutexTest, UnnamedMutexesAreApartFromEachOther) {
  HANDLE a = CreateMutexA(nullptr, TRUE, nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
  HANDLE b = CreateMutexA(nullptr, TRUE, "");
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
  EXPECT_TRUE(ReleaseMutex(a));
  EXPECT_TRUE(ReleaseMutex(b));
  CloseHandle(a);
  CloseHandle(b);
  // Mutexes without a name leave no lock file behind.
  EXPECT_TRUE(fs::is_empty(runtime_));
}

TEST(ObjectNames, StandForFileNamesThatCannotLeaveTheFolder) {
  // A leading "Local\" is dropped, while a backslash elsewhere refuses the name. Awkward bytes
  // become % and two hex digits, so "a/b" gives "a%2Fb" and stays a single path component; for
  // ".." escaping the first dot is enough.
  struct Case {
    const char* name;
    const char* file;  // "" refused
  } cases[] = {
      {kName, kName},
      {"Local\\one", "one"},
      {"a/b", "a%2Fb"},
      {"..", "%2E."},
      {"a b\xE9", "a%20b%E9"},
      {"a\\b", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(hb::kernel::ObjectFileName(c.name), c.file) << c.name;
  // 300 characters exceed the usual 255-byte limit on a file name.
  EXPECT_EQ(hb::kernel::ObjectFileName(std::string(300, 'x').c_str()), "");
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILENAME_EXCED_RANGE));
}

TEST(RuntimeFolder, OnlyAPrivateFolderOfOursIsTaken) {
  hb::test::TempDir dir;
  const std::string priv = dir.path() + "/private", open = dir.path() + "/open", link = dir.path() + "/link";
  mkdir(priv.c_str(), 0700);
  mkdir(open.c_str(), 0755);
  // mkdir's mode is reduced by the umask; chmod makes sure the folder really is open to others.
  chmod(open.c_str(), 0755);
  symlink(priv.c_str(), link.c_str());
  const std::string fallback = "/tmp/hb-" + std::to_string(geteuid());
  const struct {
    // The link is refused although its target is the private folder accepted in the first case.
    const char* value;
    std::string expected;
  } cases[] = {{priv.c_str(), priv}, {open.c_str(), fallback}, {link.c_str(), fallback}, {"relative", fallback}};
  for (const auto& c : cases) {
    setenv("XDG_RUNTIME_DIR", c.value, 1);
    EXPECT_EQ(hb::kernel::UserRuntimeDir(), c.expected) << c.value;
  }
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(hb::kernel::UserRuntimeDir(), fallback);
  struct stat st;
  // lstat does not follow links, so a symbolic link at the fallback path would fail the directory
  // check.
  ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);
}

}  // namespace
