#include "kernel/request_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace hb::kernel {

namespace {

constexpr char kTaken = 'k';
constexpr int kRequestTimeoutMs = 1000;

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

bool RequestListener::Start(const std::string& path, std::string request, std::function<void()> taken) {
  if (Listening() || request.empty()) return false;
  sockaddr_un addr;
  int dirFd;
  if (!Address(path, &addr, &dirFd)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  unlink(path.c_str());  // a socket left by a copy that died
  // Only this user may connect (the folder is private too).
  const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  CloseFolder(dirFd);
  if (!bound || chmod(path.c_str(), 0600) != 0 || listen(fd, 8) != 0) {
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

void RequestListener::Serve() {
  for (;;) {
    pollfd p[2] = {{listenFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p[1].revents) return;
    if (!(p[0].revents & POLLIN)) continue;
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Answer(fd);
    close(fd);
  }
}

void RequestListener::Answer(int fd) {
  ucred peer{};
  socklen_t len = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || len != sizeof peer || peer.uid != geteuid())
    return;
  // One byte more than the request: a longer message is not the request.
  std::string got(request_.size() + 1, '\0');
  got.resize(ReadSome(fd, got.data(), got.size(), kRequestTimeoutMs));
  if (got != request_) return;
  taken_();
  (void)!send(fd, &kTaken, 1, MSG_NOSIGNAL);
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
