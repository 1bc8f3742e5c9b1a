/*
 * Exercises the Windows file calls on a POSIX file system: opening, sharing, reading, replacing
 * and the current directory. Tests work in a temporary folder that is also the current directory,
 * so they use short relative names. They check the result of a call together with the last error
 * and often the file's content afterwards, since a refused call must leave the file alone. The
 * last error has to be read before another call can change it. Sharing is tried within one process
 * and, through a fork, between two.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/file_object.h"
#include "platform/kernel/temp_dir.h"
#include "support/test_child.h"
#include "windows.h"

namespace {

using hb::test::ReadText;
using hb::test::TempDir;
using hb::test::WriteText;

// The defaults suit the share mode tests, which open one existing file again and again.
HANDLE Open(DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING, const char* name = "f.txt") {
  return CreateFileA(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SD = FILE_SHARE_DELETE;

struct SharePair {
  DWORD firstAccess, firstShare, secondAccess, secondShare;
  bool admitted;
};

// The second open succeeds when its access is within the first one's sharing and the first one's
// access is within its own. A writer sharing reading and a reader sharing both pass; a writer
// sharing both and then a reader sharing only reading fail, because the reader denies the writing
// already going on.
TEST(ShareModes, SecondOpenIsAdmittedOnlyWhenBothShareWhatTheOtherDoes) {
  const SharePair cases[] = {
      {R, SR, R, SR, true},            // two readers that deny writing
      {R, SR, W, SR | SW, false},      // a writer after a reader denying writes
      {R, SR, RW, SR | SW, false},
      {W, SR | SW, R, SR, false},      // a reader denying writes after a writer
      {R, SR | SW, W, SR | SW, true},  // everyone shares everything
      {R, 0, R, SR | SW, false},       // exclusive
      {R, SR | SW, R, 0, false},       // wanting exclusive while open
      {W, SR, R, SR | SW, true},       // writer sharing reading, reader sharing writing
      {W, SR, W, SR | SW, false},
      {R, SW, R, SR | SW, false},      // denying reading
      {0, 0, RW, 0, true},             // an open that neither reads nor writes takes no part
      {RW, 0, 0, 0, true},
  };
  TempDir dir;
  WriteText("f.txt", "x");
  for (const SharePair& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.firstAccess << "/" << c.firstShare << " then "
                                    << c.secondAccess << "/" << c.secondShare);
    HANDLE first = Open(c.firstAccess, c.firstShare);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = Open(c.secondAccess, c.secondShare);
    if (c.admitted) {
      EXPECT_NE(second, INVALID_HANDLE_VALUE);
      CloseHandle(second);
    } else {
      EXPECT_EQ(second, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    // Ends the first open's hold on the file, so the next case starts with nothing open.
    CloseHandle(first);
  }
}

TEST(ShareModes, HoldAcrossNamesAndEndWithTheHandle) {
  TempDir dir;
  WriteText("f.txt", "x");
  HFILE reader = _lopen("f.txt", OF_READ | OF_SHARE_DENY_WRITE);
  ASSERT_NE(reader, HFILE_ERROR);
  // The path is spelled differently but means the same file, so the reader's denial must still
  // apply.
  EXPECT_EQ(_lopen("./f.txt", OF_WRITE), HFILE_ERROR);
  EXPECT_EQ(_lcreat(".\\f.txt", 0), HFILE_ERROR) << "truncating is writing";
  // The refused _lcreat must not have emptied the file before it failed.
  EXPECT_EQ(ReadText("f.txt"), "x");
  // The reader does not share deleting, so the file cannot be removed under it.
  EXPECT_FALSE(DeleteFileA("f.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(_lclose(reader), 0);
  HFILE writer = _lopen("f.txt", OF_WRITE);
  EXPECT_NE(writer, HFILE_ERROR);
  _lclose(writer);
}

TEST(ShareModes, AnotherProcessWritingIsKeptOutByTheAdvisoryLock) {
  TempDir dir;
  WriteText("f.txt", "x");
  HFILE reader = _lopen("f.txt", OF_READ | OF_SHARE_DENY_WRITE);
  ASSERT_NE(reader, HFILE_ERROR);
  // The child reports through its exit code and leaves with _exit, so it does not go on to run the
  // rest of the test program. Code 0 means the open was refused with the expected error.
  pid_t child = testsupport::ForkTestChild();
  if (child == 0) {
    // Dropping the copy of the parent's open empties the child's share table
    // (the parent's descriptor still holds the lock): only the lock can refuse.
    _lclose(reader);
    HFILE writer = _lopen("f.txt", OF_WRITE);
    _exit(writer == HFILE_ERROR && GetLastError() == ERROR_SHARING_VIOLATION ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(OldFileCalls, OpeningAMissingFileFails) {
  TempDir dir;
  EXPECT_EQ(_lopen("missing.col", OF_READ | OF_SHARE_DENY_WRITE), HFILE_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A missing folder on the way gives a different error from a missing file at the end of the
  // path.
  EXPECT_EQ(_lopen("no_such_folder\\missing.col", OF_READ), HFILE_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(OldFileCalls, CreateTruncatesAnExistingFile) {
  TempDir dir;
  WriteText("page.col", "a long old page");
  HFILE f = _lcreat("page.col", 0);
  ASSERT_NE(f, HFILE_ERROR);
  // Without truncation the file would read "newong old page".
  EXPECT_EQ(_lwrite(f, "new", 3), 3u);
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(ReadText("page.col"), "new");
}

TEST(OldFileCalls, ShortReadsReturnTheCountReadAndSeekingMoves) {
  TempDir dir;
  WriteText("f.bin", "0123456789");
  HFILE f = _lopen("f.bin", OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  char buffer[16] = {};
  EXPECT_EQ(_llseek(f, 6, FILE_BEGIN), 6);
  // Four of the ten bytes remain after position 6, so a request for 16 returns 4, and the next
  // read returns 0 for the end of the file.
  EXPECT_EQ(_lread(f, buffer, sizeof buffer), 4u);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(_lread(f, buffer, sizeof buffer), 0u);
  EXPECT_EQ(_llseek(f, 0, FILE_END), 10);
  // From position 10 this would land at -1, before the start of the file.
  EXPECT_EQ(_llseek(f, -11, FILE_CURRENT), HFILE_ERROR);
  EXPECT_EQ(_lwrite(f, "x", 1), static_cast<UINT>(HFILE_ERROR)) << "opened for reading only";
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(_lclose(f), HFILE_ERROR);
}

// One row of the table: whether the file exists beforehand, whether the open succeeds, and the
// last error afterwards. That error can be set on success too, as ERROR_ALREADY_EXISTS is.
struct Disposition {
  DWORD disposition;
  bool exists;
  bool opens;
  DWORD error;
  const char* contentAfter;  // null: no file
};

TEST(CreateFile, DispositionsCreateOpenAndTruncateAsWindowsDoes) {
  const Disposition cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  TempDir dir;
  for (const Disposition& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << (c.exists ? " on a file" : " on nothing"));
    // Clears what the previous case left. It may fail because there is no file, and that does not
    // matter.
    DeleteFileA("f.txt");
    if (c.exists) WriteText("f.txt", "old");
    // A marker value, so that a successful open must itself set the last error to ERROR_SUCCESS
    // and not just leave it untouched.
    SetLastError(12345);
    HANDLE h = Open(RW, 0, c.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    CloseHandle(h);
    if (c.contentAfter) {
      EXPECT_EQ(ReadText("f.txt"), c.contentAfter);
    } else {
      EXPECT_EQ(GetFileAttributesA("f.txt"), INVALID_FILE_ATTRIBUTES);
    }
  }
}

// Every way the program opens a file by name, each as an open that holds
// the file until closed: the handle, or nothing when it failed.
struct Opener {
  std::string how;
  std::function<HANDLE(const char*)> open;
};

// The old calls return an int that also works as a handle once widened, so CloseHandle can end
// either kind of open. Failure is translated explicitly.
HANDLE FromHFile(HFILE f) { return f == HFILE_ERROR ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(INT_PTR(f)); }

std::vector<Opener> Openers() {
  std::vector<Opener> openers = {
      {"_lopen read", [](const char* n) { return FromHFile(_lopen(n, OF_READ | OF_SHARE_DENY_WRITE)); }},
      {"_lopen write", [](const char* n) { return FromHFile(_lopen(n, OF_WRITE)); }},
      {"_lopen read-write", [](const char* n) { return FromHFile(_lopen(n, OF_READWRITE)); }},
      {"_lcreat", [](const char* n) { return FromHFile(_lcreat(n, 0)); }},
  };
  for (DWORD access : {R, W, RW}) {
    for (DWORD disposition : {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS, TRUNCATE_EXISTING}) {
      // Truncating needs write access, so this pair is left out. That makes eleven CreateFileA
      // openers beside the four above. CREATE_NEW is absent because it fails on a name that
      // exists.
      if (disposition == TRUNCATE_EXISTING && access == R) continue;
      // The shift turns the access bits into a short label: 8 for reading, 4 for writing, 12 for
      // both. The lambda copies access and disposition, as it is called after the loops have
      // ended.
      openers.push_back({"CreateFileA access " + std::to_string(access >> 28) + " disposition " +
                             std::to_string(disposition),
                         [=](const char* n) { return Open(access, SR, disposition, n); }});
    }
  }
  return openers;
}

// A pipe, a folder or a device where a file is expected is refused as a file
// that cannot be opened, at once and left as it was: a blocking open of a
// FIFO would hold the calling thread until a writer came.
TEST(CreateFile, OnlyARegularFileOpensAndNothingElseIsWaitedFor) {
  TempDir dir;
  ASSERT_EQ(mkfifo("pipe.dta", 0600), 0);
  std::filesystem::create_directory("folder.col");
  // A link to a device must be judged by what it points to.
  std::filesystem::create_symlink("/dev/zero", "device.mid");
  WriteText("page.col", "page");
  const char* refused[] = {"pipe.dta", "folder.col", "device.mid"};
  const std::vector<Opener> openers = Openers();

  // The opens run on another thread so that this one can notice when they hang. Findings come back
  // as strings and are reported from the test's own thread.
  auto results = std::async(std::launch::async, [&] {
    std::vector<std::string> wrong;
    for (const char* name : refused) {
      for (const Opener& o : openers) {
        // Resets the error so that a value left by the previous opener cannot pass for this one's.
        SetLastError(ERROR_SUCCESS);
        HANDLE h = o.open(name);
        const DWORD error = GetLastError();
        if (h != INVALID_HANDLE_VALUE || error != ERROR_ACCESS_DENIED)
          wrong.push_back(o.how + " " + name + ": error " + std::to_string(error));
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
      }
    }
    return wrong;
  });
  if (results.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    // Both ends held here release the blocked open and any after it, so
    // the test can end.
    const int ends = open("pipe.dta", O_RDWR | O_NONBLOCK);
    ADD_FAILURE() << "an open waited on the FIFO";
    // The task uses local variables by reference and needs the FIFO ends to stay open, so it must
    // finish before they are closed.
    results.wait();
    close(ends);
  }
  for (const std::string& w : results.get()) ADD_FAILURE() << w;
  struct stat st;
  // lstat looks at the name itself, so this shows that the creating openers did not replace the
  // FIFO with a regular file.
  ASSERT_EQ(lstat("pipe.dta", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(std::filesystem::is_directory("folder.col"));
  // CREATE_NEW complains that the name is taken, whatever kind of thing has it.
  EXPECT_EQ(CreateFileA("pipe.dta", RW, SR, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));

  // A regular file opens by every road, and its descriptor blocks again as
  // any file's does.
  for (const Opener& o : openers) {
    SCOPED_TRACE(o.how);
    HANDLE h = o.open("page.col");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    auto file = hb::kernel::HandleObject<hb::kernel::FileObject>(h);
    ASSERT_TRUE(file);
    EXPECT_EQ(fcntl(file->Descriptor(), F_GETFL) & O_NONBLOCK, 0);
    // Some openers empty the file, so the writers put the same four bytes back. A read-only
    // CREATE_ALWAYS leaves it empty until the next writer; the last opener can write, so the final
    // content is "page".
    if (file->CanWrite()) {
      DWORD n = 0;
      EXPECT_TRUE(WriteFile(h, "page", 4, &n, nullptr));
      EXPECT_EQ(n, 4u);
    }
    CloseHandle(h);
  }
  EXPECT_EQ(ReadText("page.col"), "page");
}

TEST(CreateFile, HandlesReadWriteSeekAndMeasure) {
  TempDir dir;
  HANDLE h = Open(RW, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  EXPECT_EQ(GetFileSize(h, nullptr), 11u);
  LONG high = 0;
  EXPECT_EQ(SetFilePointer(h, 6, &high, FILE_BEGIN), 6u);
  char buffer[8] = {};
  // From position 6 five of the eleven bytes are left, so n is 5 although 8 were asked for.
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
  EXPECT_EQ(std::string(buffer, n), "world");
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));
  // The closed handle must be refused, not reach whatever descriptor might have taken its number.
  EXPECT_FALSE(ReadFile(h, buffer, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetFileAttributesA("f.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA("."), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}

TEST(MoveFile, RefusesToReplaceUnlessAskedAndMovesOnlyWhatSharesDeleting) {
  TempDir dir;
  WriteText("new.tmp", "new");
  WriteText("page.col", "old");
  EXPECT_FALSE(MoveFileExA("new.tmp", "page.col", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

  // This open shares reading but not deleting, and replacing a file counts as deleting it.
  HFILE reading = _lopen("page.col", OF_READ | OF_SHARE_DENY_WRITE);
  EXPECT_FALSE(MoveFileExA("new.tmp", "page.col", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  _lclose(reading);
  EXPECT_EQ(ReadText("page.col"), "old");

  EXPECT_TRUE(MoveFileExA("new.tmp", "page.col", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(ReadText("page.col"), "new");
  EXPECT_EQ(GetFileAttributesA("new.tmp"), INVALID_FILE_ATTRIBUTES);
}

// A read-only file stays as it is, even for root, whom the folder's
// permission would let rename() replace it.
TEST(MoveFile, RefusesToReplaceAReadOnlyFile) {
  TempDir dir;
  WriteText("new.tmp", "new");
  WriteText("page.col", "old");
  ASSERT_EQ(chmod("page.col", 0444), 0);
  EXPECT_EQ(GetFileAttributesA("page.col"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(MoveFileExA("new.tmp", "page.col", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadText("page.col"), "old");
  EXPECT_EQ(ReadText("new.tmp"), "new");

  // The same move works once the write permission is back, which ties the refusal to the
  // permission alone.
  ASSERT_EQ(chmod("page.col", 0644), 0);
  EXPECT_TRUE(MoveFileExA("new.tmp", "page.col", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadText("page.col"), "new");
}

TEST(MoveFile, AReaderSeesTheOldFileOrTheNewOneNeverAHalf) {
  TempDir dir;
  // The two contents differ in length and letter, so a cut or mixed read matches neither. The
  // reader's buffer of 128 KiB is larger than both, so one read can take a whole file.
  const std::string contents[2] = {std::string(64 * 1024, 'a'), std::string(96 * 1024, 'b')};
  WriteText("page.col", contents[0]);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0}, reads{0};
  std::thread reader([&] {
    std::string buffer(128 * 1024, '\0');
    // Keeps going until at least one read has been made, even if the moves are finished before
    // this thread gets started.
    while (!done || reads == 0) {
      // Sharing deletion lets the file be replaced while it is being read; without it the moves
      // would be refused.
      HANDLE h = Open(R, SR | SW | SD, OPEN_EXISTING, "page.col");
      if (h == INVALID_HANDLE_VALUE) {
        ++torn;  // the name must never be missing
        continue;
      }
      DWORD n = 0;
      ReadFile(h, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr);
      CloseHandle(h);
      std::string seen = buffer.substr(0, n);
      if (seen != contents[0] && seen != contents[1]) ++torn;
      ++reads;
    }
  });
  for (int i = 1; i <= 200; ++i) {
    // Round 1 writes the second content and round 200 the first, which is why the file must end as
    // contents[0].
    WriteText("page.tmp", contents[i % 2]);
    ASSERT_TRUE(MoveFileExA("page.tmp", "page.col", MOVEFILE_REPLACE_EXISTING)) << GetLastError();
  }
  done = true;
  reader.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(ReadText("page.col"), contents[0]);
}

TEST(CurrentDirectory, ReportsTheSizeItNeedsAndChanges) {
  TempDir dir;
  std::filesystem::create_directory("sub");
  ASSERT_TRUE(SetCurrentDirectoryA("sub"));
  // Resolves links in the temporary path, since the current directory is reported in its resolved
  // form.
  const std::string expected = std::filesystem::canonical(dir.path() + "/sub").string();
  DWORD needed = GetCurrentDirectoryA(0, nullptr);
  EXPECT_EQ(needed, expected.size() + 1);
  std::string buffer(needed, '?');
  // A buffer that is too small gets the needed size including the terminator, while success
  // returns the length without it. For a path of 10 characters that is 11, then 10.
  EXPECT_EQ(GetCurrentDirectoryA(needed - 1, buffer.data()), needed) << "too small: left alone";
  EXPECT_EQ(buffer[0], '?');
  EXPECT_EQ(GetCurrentDirectoryA(needed, buffer.data()), needed - 1);
  EXPECT_STREQ(buffer.c_str(), expected.c_str());
  EXPECT_FALSE(SetCurrentDirectoryA("missing"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(CurrentDirectory, PathsBuiltOnItKeepTheBackslashesOfItsNames) {
  TempDir dir;
  // The folder "a\b" beside the folder "a" holding "b": which one a path
  // means shows in the file that opens.
  std::filesystem::create_directories("a\\b");
  std::filesystem::create_directories("a/b");
  WriteText("a\\b/f.txt", "literal");
  WriteText("a/b/f.txt", "separated");
  WriteText("a/b/g.txt", "separated");
  // Goes through the Windows call, where the backslash separates, and so enters "b" inside "a".
  ASSERT_TRUE(SetCurrentDirectoryA("a\\b")) << "the program's own backslash separates";
  ASSERT_TRUE(SetCurrentDirectoryA(dir.path().c_str()));
  // The standard library takes the backslash as part of the name here, so this enters the single
  // folder whose name contains it.
  std::filesystem::current_path("a\\b");
  std::string cwd(GetCurrentDirectoryA(0, nullptr), '\0');
  ASSERT_EQ(GetCurrentDirectoryA(DWORD(cwd.size()), cwd.data()), cwd.size() - 1);
  // Drops the terminator counted in the size, so that names can be appended.
  cwd.pop_back();
  auto Read = [](const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::string("(none)");
    char text[16] = {};
    DWORD got = 0;
    ReadFile(h, text, sizeof text - 1, &got, nullptr);
    CloseHandle(h);
    return std::string(text, got);
  };
  // The leading part equal to the current directory keeps its backslash as part of a name, and the
  // one added after it separates. Turning them all into slashes would open the file with
  // "separated".
  EXPECT_EQ(Read(cwd + "\\f.txt"), "literal");
  EXPECT_EQ(Read(cwd + "/f.txt"), "literal");
  // Past the current directory every backslash is the program's.
  EXPECT_EQ(Read(dir.path() + "\\a\\b\\g.txt"), "separated");
  // The text begins with the current directory but goes on with "x" before a separator, so the
  // match must stop at a whole name.
  EXPECT_EQ(Read(cwd + "x\\f.txt"), "(none)") << "a longer name is not the current directory";
}

}  // namespace
