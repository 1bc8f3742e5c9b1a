#include "kernel/request_socket.h"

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

bool Address(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.data(), path.size());
  return true;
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
  if (!Address(path, &addr)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  unlink(path.c_str());  // a socket left by a copy that died
  // Only this user may connect (the folder is private too).
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || chmod(path.c_str(), 0600) != 0 ||
      listen(fd, 8) != 0) {
    close(fd);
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
  if (!Address(path, &addr)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool taken = false;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
    shutdown(fd, SHUT_WR);  // the request is whole
    char answer = 0;
    taken = ReadSome(fd, &answer, 1, timeoutMs) == 1 && answer == kTaken;
  }
  close(fd);
  return taken;
}

}  // namespace hb::kernel
