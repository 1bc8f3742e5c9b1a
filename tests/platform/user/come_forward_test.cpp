// Requests from later copies to come forward: answered only by the holder of
// the name, and run on the main thread while it retrieves messages.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "hb_platform.h"
#include "support/test_child.h"
#include "user/come_forward.h"
#include "user_fixture.h"

namespace {

using user_test::UserTest;

int comeForwardCalls = 0;
void CountComeForward() { ++comeForwardCalls; }

class ComeForward : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    // mkdtemp writes the final name over the Xs, so this has to be a writable array.
    char pattern[] = "/tmp/hb_forward_XXXXXX";
    runtime_ = mkdtemp(pattern);
    // The socket is made in this directory, so the test stays away from the user's real one.
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    comeForwardCalls = 0;
  }
  void TearDown() override {
    // Answering stops before the mutex is closed and the directory removed, as both are still in
    // use until then.
    hb::user::StopAnsweringComeForward();
    if (mutex_) CloseHandle(mutex_);
    std::filesystem::remove_all(runtime_);
    UserTest::TearDown();
  }
  std::string runtime_;
  HANDLE mutex_ = nullptr;
};

constexpr const char* kName = "ForwardTest";

TEST_F(ComeForward, OnlyTheNamesHolderAnswersAndTheAnswerRunsWhenMessagesAreRetrieved) {
  EXPECT_FALSE(hb::AnswerComeForward(kName, CountComeForward)) << "the name is not held";
  EXPECT_FALSE(hb::AskToComeForward(kName)) << "nobody answers yet";

  // The mutex is created without being owned: having the name open is enough to count as its
  // holder.
  mutex_ = CreateMutexA(nullptr, FALSE, kName);
  ASSERT_TRUE(hb::AnswerComeForward(kName, CountComeForward));
  EXPECT_TRUE(hb::AskToComeForward(kName));
  EXPECT_EQ(comeForwardCalls, 0) << "ran outside the main thread's message retrieval";
  Pump();
  EXPECT_EQ(comeForwardCalls, 1);

  // Another process of the same user, as a second copy is.
  pid_t pid = testsupport::ForkTestChild();
  // _exit skips the parent's exit handlers and test reporting in the child; the answer travels
  // back as the exit status.
  if (pid == 0) _exit(hb::AskToComeForward(kName) ? 0 : 1);
  int status = 0;
  // The main thread is blocked here, so the child's request has to be answered without it.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  MSG msg;
  // A peek that removes nothing is enough to run the waiting callback.
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(comeForwardCalls, 2);

  hb::user::StopAnsweringComeForward();
  EXPECT_FALSE(hb::AskToComeForward(kName));
  EXPECT_FALSE(std::filesystem::exists(runtime_ + "/" + kName + ".sock"));
}

}  // namespace
