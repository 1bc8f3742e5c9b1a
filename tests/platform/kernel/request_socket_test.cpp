#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "kernel/request_socket.h"
#include "platform/kernel/temp_dir.h"

namespace {

using hb::kernel::RequestListener;
using hb::kernel::SendRequest;

constexpr char kRequest[] = "come forward\n";

class RequestSocketTest : public ::testing::Test {
 protected:
  void StartListening() {
    ASSERT_TRUE(listener_.Start(path_, kRequest, [this] { ++taken_; }));
  }
  hb::test::TempDir dir_;
  std::string path_ = dir_.path() + "/x.sock";
  std::atomic<int> taken_{0};
  RequestListener listener_;
};

TEST_F(RequestSocketTest, OnlyTheOneRequestIsTaken) {
  StartListening();
  const struct {
    std::string sent;
    bool taken;
  } cases[] = {
      {kRequest, true},
      {"come forward", false},           // cut short
      {std::string(kRequest) + "x", false},  // more than the request
      {"close\n", false},
      {kRequest, true},  // each connection carries one
  };
  int expected = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(SendRequest(path_, c.sent, 5000), c.taken) << c.sent;
    expected += c.taken;
    EXPECT_EQ(taken_.load(), expected) << c.sent;
  }
}

// A folder deeper than a socket address can name is reached through its descriptor.
TEST_F(RequestSocketTest, ASocketInADeepFolderIsReachedAllTheSame) {
  const std::string deep = dir_.path() + "/" + std::string(60, 'd') + "/" + std::string(60, 'e');
  std::filesystem::create_directories(deep);
  path_ = deep + "/x.sock";
  StartListening();
  EXPECT_TRUE(std::filesystem::exists(path_));
  EXPECT_TRUE(SendRequest(path_, kRequest, 5000));
  EXPECT_EQ(taken_.load(), 1);
}

TEST_F(RequestSocketTest, TheSocketIsTheUsersAloneAndGoesWithTheListener) {
  std::ofstream(path_) << "left by a copy that died";
  StartListening();
  struct stat st;
  ASSERT_EQ(lstat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  listener_.Stop();
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_FALSE(SendRequest(path_, kRequest, 1000));
  EXPECT_EQ(taken_.load(), 0);
}

// The folder and the socket are opened to everyone here, so that only the
// listener's check of the peer's credentials stands in the way.
TEST_F(RequestSocketTest, APeerOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to speak as another user";
  chmod(dir_.path().c_str(), 0755);
  StartListening();
  chmod(path_.c_str(), 0666);
  pid_t pid = fork();
  if (pid == 0) {
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(3);
    _exit(SendRequest(path_, kRequest, 5000) ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: taken; 3: could not become another user";
  EXPECT_EQ(taken_.load(), 0);
  EXPECT_TRUE(SendRequest(path_, kRequest, 5000));  // and the owner is still answered
  EXPECT_EQ(taken_.load(), 1);
}

}  // namespace
