#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/request_socket.h"
#include "platform/kernel/temp_dir.h"
#include "support/test_child.h"

namespace {

using hb::kernel::RequestListener;
using hb::kernel::SendRequest;

constexpr char kRequest[] = "come forward\n";

using Clock = std::chrono::steady_clock;

// A connection made by hand, which sends what the test says when it says it.
class Peer {
 public:
  explicit Peer(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    // A listener that stops accepting would hold the connect; this bounds it.
    timeval bound{10, 0};
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~Peer() { close(fd_); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool connected() const { return connected_; }
  bool Send(char c) { return send(fd_, &c, 1, MSG_NOSIGNAL) == 1; }
  void EndSending() { shutdown(fd_, SHUT_WR); }
  // Waits up to `ms` for the listener's word: 'k' for an answer, 0 for a
  // close without one, -1 for nothing yet.
  int Heard(int ms) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) != 1) return -1;
    char c = 0;
    return recv(fd_, &c, 1, 0) == 1 ? c : 0;
  }

 private:
  int fd_;
  bool connected_ = false;
};

class RequestSocketTest : public ::testing::Test {
 protected:
  void StartListening(int deadlineMs = RequestListener::kDeadlineMs) {
    ASSERT_TRUE(listener_.Start(path_, kRequest, [this] { ++taken_; }, deadlineMs));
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

// Idle connections, and a slow writer halfway through its request, hold up
// no real request: it is answered while they are all still open (their
// deadline is far off here), and the slow writer's request, once whole, is
// answered too. Beyond the connections held at once, the oldest give way.
TEST_F(RequestSocketTest, IdleAndSlowConnectionsHoldUpNoRequest) {
  const struct {
    size_t idle;
    bool allStayOpen;
  } cases[] = {{20, true}, {RequestListener::kMaxConnections + 36, false}};
  StartListening(60'000);
  int expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.idle);
    std::vector<std::unique_ptr<Peer>> idle;
    for (size_t i = 0; i < c.idle; ++i) {
      idle.push_back(std::make_unique<Peer>(path_));
      ASSERT_TRUE(idle.back()->connected()) << i;
    }
    Peer slow(path_);
    ASSERT_TRUE(slow.connected());
    ASSERT_TRUE(slow.Send(kRequest[0]));

    EXPECT_TRUE(SendRequest(path_, kRequest, 5000));
    EXPECT_EQ(taken_.load(), ++expected);

    for (const char* b = kRequest + 1; *b; ++b) ASSERT_TRUE(slow.Send(*b));
    slow.EndSending();
    EXPECT_EQ(slow.Heard(5000), 'k');
    EXPECT_EQ(taken_.load(), ++expected);
    if (c.allStayOpen) {
      for (auto& peer : idle) EXPECT_EQ(peer->Heard(0), -1) << "an idle connection was closed";
    }
  }
}

// Whatever a connection has not brought by its deadline ends it unanswered,
// a byte now and then not putting the deadline off; the listener goes on.
TEST_F(RequestSocketTest, ConnectionsEndAtTheirDeadline) {
  constexpr int kDeadline = RequestListener::kDeadlineMs;
  StartListening();
  const auto start = Clock::now();
  std::vector<std::unique_ptr<Peer>> idle;
  for (int i = 0; i < 20; ++i) {
    idle.push_back(std::make_unique<Peer>(path_));
    ASSERT_TRUE(idle.back()->connected());
  }
  // A byte of the request every quarter of the deadline, all but the last:
  // they would need three deadlines, and never make the whole request
  // however late the listener reads them.
  auto slow = std::async(std::launch::async, [&] {
    Peer peer(path_);
    if (!peer.connected()) return -2;
    for (size_t i = 0; i + 1 < std::strlen(kRequest); ++i) {
      if (!peer.Send(kRequest[i])) return 0;  // closed meanwhile
      const int heard = peer.Heard(kDeadline / 4);
      if (heard != -1) return heard;
    }
    return peer.Heard(10'000);
  });
  for (auto& peer : idle) EXPECT_EQ(peer->Heard(10'000), 0) << "not closed unanswered";
  EXPECT_EQ(slow.get(), 0) << "the slow writer was not closed unanswered";
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(kDeadline));
  EXPECT_EQ(taken_.load(), 0);
  EXPECT_TRUE(SendRequest(path_, kRequest, 5000));
  EXPECT_EQ(taken_.load(), 1);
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

// Without root no process of another user is at hand: the listener stands
// for another user instead, to whom this process is the stranger. Its own
// user's listener at the same place answers.
TEST_F(RequestSocketTest, AListenerOfAnotherUserRefusesThisOne) {
  {
    RequestListener theirs(geteuid() + 1);
    ASSERT_TRUE(theirs.Start(path_, kRequest, [this] { ++taken_; }));
    EXPECT_FALSE(SendRequest(path_, kRequest, 5000));
    EXPECT_EQ(taken_.load(), 0);
  }
  StartListening();
  EXPECT_TRUE(SendRequest(path_, kRequest, 5000));
  EXPECT_EQ(taken_.load(), 1);
}

// The folder and the socket are opened to everyone here, so that only the
// listener's check of the peer's credentials stands in the way.
TEST_F(RequestSocketTest, APeerOfAnotherUserIsRefused) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to speak as another user (AListenerOfAnotherUserRefusesThisOne "
                    "checks the refusal without)";
  chmod(dir_.path().c_str(), 0755);
  StartListening();
  chmod(path_.c_str(), 0666);
  pid_t pid = testsupport::ForkTestChild();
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
