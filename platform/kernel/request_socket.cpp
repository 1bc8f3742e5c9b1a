#include "kernel/request_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <deque>
#include <vector>

namespace hb::kernel {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kTaken = 'k';
// After a failed accept that is not merely "none waiting" (out of
// descriptors, say), the listener looks again only after this.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

// The address of `path`. A path too long for a socket address is reached
// through its folder, opened here and named by its descriptor: *dirFd is that
// descriptor (to be closed once bound or connected), or -1.
bool Address(const std::string& path, sockaddr_un* addr, int* dirFd) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  *dirFd = -1;
  std::string name = path;
  if (path.size() >= sizeof addr->sun_path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return false;
    *dirFd = open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (*dirFd < 0) return false;
    name = "/proc/self/fd/" + std::to_string(*dirFd) + path.substr(slash);
  }
  if (name.empty() || name.size() >= sizeof addr->sun_path) {
    if (*dirFd >= 0) close(*dirFd);
    *dirFd = -1;
    return false;
  }
  std::memcpy(addr->sun_path, name.data(), name.size());
  return true;
}

void CloseFolder(int dirFd) {
  if (dirFd >= 0) close(dirFd);
}

// Reads exactly `n` bytes unless the peer stops, errs or `timeoutMs` passes.
size_t ReadSome(int fd, char* buf, size_t n, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  size_t got = 0;
  while (got < n) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    int ready = poll(&p, 1, int(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    ssize_t r = read(fd, buf + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += size_t(r);
  }
  return got;
}

}  // namespace

struct RequestListener::Connection {
  int fd;
  Clock::time_point deadline;
  std::string got;
};

bool RequestListener::Start(const std::string& path, std::string request, std::function<void()> taken,
                            int deadlineMs) {
  if (Listening() || request.empty() || deadlineMs <= 0) return false;
  sockaddr_un addr;
  int dirFd;
  if (!Address(path, &addr, &dirFd)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  unlink(path.c_str());  // a socket left by a copy that died
  // Only this user may connect (the folder is private too).
  const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  CloseFolder(dirFd);
  if (!bound || chmod(path.c_str(), 0600) != 0 || listen(fd, int(kMaxConnections)) != 0) {
    if (fd >= 0) close(fd);
    if (bound) unlink(path.c_str());
    return false;
  }
  stopFd_ = eventfd(0, EFD_CLOEXEC);
  if (stopFd_ < 0) {
    close(fd);
    unlink(path.c_str());
    return false;
  }
  listenFd_ = fd;
  path_ = path;
  request_ = std::move(request);
  taken_ = std::move(taken);
  deadlineMs_ = deadlineMs;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void RequestListener::Stop() {
  if (!Listening()) return;
  const uint64_t one = 1;
  (void)!write(stopFd_, &one, sizeof one);
  thread_.join();
  close(listenFd_);
  close(stopFd_);
  unlink(path_.c_str());
  listenFd_ = stopFd_ = -1;
}

// One thread serves every connection at once, none of them ever waited on
// alone: a connection that sends nothing, or a byte now and then, only runs
// out its own deadline while the others are answered.
void RequestListener::Serve() {
  std::deque<Connection> open;  // in the order accepted, so the nearest deadline first
  Clock::time_point acceptAgain{};
  std::vector<pollfd> p;
  auto endOldest = [&] {
    Finish(open.front());
    open.pop_front();
  };
  for (;;) {
    const auto now = Clock::now();
    while (!open.empty() && open.front().deadline <= now) endOldest();
    const bool accepting = now >= acceptAgain;
    p.assign({{stopFd_, POLLIN, 0}, {accepting ? listenFd_ : -1, POLLIN, 0}});
    for (const Connection& c : open) p.push_back({c.fd, POLLIN, 0});
    auto until = open.empty() ? Clock::time_point::max() : open.front().deadline;
    if (!accepting) until = std::min(until, acceptAgain);
    int timeoutMs = -1;
    if (until != Clock::time_point::max())
      timeoutMs = int(std::clamp<int64_t>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count(), 0, INT_MAX));
    if (poll(p.data(), p.size(), timeoutMs) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (p[0].revents) break;

    // What the connections brought is taken before new ones may end the oldest.
    size_t i = 2;
    for (auto it = open.begin(); it != open.end(); ++i) {
      if (p[i].revents && !Receive(*it)) {
        it = open.erase(it);
      } else {
        ++it;
      }
    }

    if (!(p[1].revents & POLLIN)) continue;
    // At most a full set per round, so that a stream of connections cannot
    // keep the listener from the ones it holds.
    for (size_t accepted = 0; accepted < kMaxConnections;) {
      int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        // Out of descriptors: the oldest connection makes room if there is
        // one; otherwise the listener looks again a little later rather than
        // spinning on a socket it cannot accept from.
        if ((errno == EMFILE || errno == ENFILE) && !open.empty()) {
          endOldest();
          continue;
        }
        acceptAgain = Clock::now() + kAcceptPause;
        break;
      }
      ++accepted;
      if (!Admit(fd)) continue;
      if (open.size() >= kMaxConnections) endOldest();
      open.push_back({fd, Clock::now() + std::chrono::milliseconds(deadlineMs_), {}});
    }
  }
  for (Connection& c : open) close(c.fd);
}

// Only a peer of the listener's user is heard; any other is closed at once.
bool RequestListener::Admit(int fd) {
  ucred peer{};
  socklen_t len = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || len != sizeof peer || peer.uid != user_) {
    close(fd);
    return false;
  }
  return true;
}

// Reads what has arrived. False once the connection is over (and closed):
// its sender has finished, or it has sent what can no longer become the
// request.
bool RequestListener::Receive(Connection& c) {
  for (;;) {
    // One byte more than the request: a longer message is not the request.
    char buf[64];
    const size_t want = std::min(request_.size() + 1 - c.got.size(), sizeof buf);
    const ssize_t r = read(c.fd, buf, want);
    if (r > 0) {
      c.got.append(buf, size_t(r));
      if (c.got.size() > request_.size() || request_.compare(0, c.got.size(), c.got) != 0) {
        close(c.fd);
        return false;
      }
      continue;
    }
    if (r == 0) {
      Finish(c);
      return false;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    close(c.fd);
    return false;
  }
}

// Answers the connection if it holds the request, and closes it.
void RequestListener::Finish(Connection& c) {
  if (c.got == request_) {
    taken_();
    (void)!send(c.fd, &kTaken, 1, MSG_NOSIGNAL);
  }
  close(c.fd);
}

bool SendRequest(const std::string& path, std::string_view request, int timeoutMs) {
  sockaddr_un addr;
  int dirFd;
  if (!Address(path, &addr, &dirFd)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool connected = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  CloseFolder(dirFd);
  if (fd < 0) return false;
  bool taken = false;
  if (connected &&
      send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
    shutdown(fd, SHUT_WR);  // the request is whole
    char answer = 0;
    taken = ReadSome(fd, &answer, 1, timeoutMs) == 1 && answer == kTaken;
  }
  close(fd);
  return taken;
}

}  // namespace hb::kernel
