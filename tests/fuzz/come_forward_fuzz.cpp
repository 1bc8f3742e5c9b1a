// The running copy's request socket, as a later copy's request reaches it.
// Whatever a connection sends, in whatever pieces, the listener takes the
// request and answers it exactly when the bytes are the request, and else
// closes the connection unanswered; it goes on serving either way.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "kernel/request_socket.h"

namespace {

// What a later copy sends (platform/user/come_forward.cpp).
constexpr std::string_view kRequest = "come forward\n";

hb::kernel::RequestListener Listener;
std::atomic<int> Taken{0};
std::string SocketPath;

int Connect() {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  FUZZ_CHECK(fd >= 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, SocketPath.data(), SocketPath.size());
  FUZZ_CHECK(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SocketPath = fuzz::WorkFile("request");
  FUZZ_CHECK(SocketPath.size() < sizeof(sockaddr_un::sun_path));
  FUZZ_CHECK(Listener.Start(SocketPath, std::string(kRequest), [] { ++Taken; }));
  return 0;
}

// The first byte says where the rest is cut into the pieces sent one by one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t cutEvery = size ? 1 + data[0] % 16 : 1;
  const std::string_view message =
      size ? std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string_view();
  const int before = Taken.load();

  const int fd = Connect();
  bool sentAll = true;
  for (size_t at = 0; at < message.size() && sentAll; at += cutEvery) {
    const size_t n = std::min(cutEvery, message.size() - at);
    // The listener may close as soon as the bytes can no longer be the request.
    sentAll = send(fd, message.data() + at, n, MSG_NOSIGNAL) == ssize_t(n);
  }
  shutdown(fd, SHUT_WR);
  char answer[2] = {};
  ssize_t got = 0;
  for (ssize_t r; (r = read(fd, answer + got, sizeof answer - size_t(got))) > 0;) got += r;
  close(fd);

  const bool isRequest = message == kRequest;
  FUZZ_CHECK(got == (isRequest ? 1 : 0));
  if (isRequest) FUZZ_CHECK(answer[0] == 'k');
  FUZZ_CHECK(Taken.load() == before + (isRequest ? 1 : 0));
  FUZZ_CHECK(Listener.Listening());
  return 0;
}
