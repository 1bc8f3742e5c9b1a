// A local socket through which another process of the same user asks this
// one for one thing. The listener answers only a peer whose credentials
// (SO_PEERCRED) name this process's user, and only the one request it was
// made for: anything else, or no whole request by the connection's deadline,
// closes the connection unanswered. Each connection carries one request, and
// the connections are served side by side, so that idle or slow ones hold
// up no other.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace hb::kernel {

class RequestListener {
 public:
  // Hears the processes of `user` alone: this process's own user, unless a
  // test stands for another one.
  explicit RequestListener(uid_t user = geteuid()) : user_(user) {}
  RequestListener(const RequestListener&) = delete;
  RequestListener& operator=(const RequestListener&) = delete;
  ~RequestListener() { Stop(); }

  // How long a connection has, from being accepted, to bring its request:
  // a short line, sent in one piece right after connecting.
  static constexpr int kDeadlineMs = 500;
  // Connections held at once; a new one beyond them ends the oldest.
  static constexpr size_t kMaxConnections = 64;

  // Listens at `path` for `request`; `taken` runs on the listener's own thread
  // for each one received, before its answer goes back. Whatever is at `path`
  // already is replaced, so only the process that holds the name the socket
  // belongs to may start a listener there.
  bool Start(const std::string& path, std::string request, std::function<void()> taken,
             int deadlineMs = kDeadlineMs);
  // Stops listening and removes the socket.
  void Stop();
  bool Listening() const { return thread_.joinable(); }

 private:
  struct Connection;
  void Serve();
  bool Admit(int fd);
  bool Receive(Connection& c);
  void Finish(Connection& c);

  uid_t user_;
  std::string path_, request_;
  std::function<void()> taken_;
  int deadlineMs_ = kDeadlineMs;
  int listenFd_ = -1, stopFd_ = -1;
  std::thread thread_;
};

// Sends `request` to the listener at `path` and waits up to `timeoutMs` for
// its answer: true when the request was taken.
bool SendRequest(const std::string& path, std::string_view request, int timeoutMs);

}  // namespace hb::kernel
