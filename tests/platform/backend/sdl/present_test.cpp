// What the display shows after a present: each case starts an X server of
// its own at a size, with or without the shared memory that the backend
// presents through when it can, and reads the screen back.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "backend/sdl/sdl_scaler.h"
#include "hb_backend.h"

namespace {
constexpr hb::backend::EventType kExposed = hb::backend::EventType::Expose;
}  // namespace

// Last: the window system's headers define names (None, Status) that others use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using hb::backend::ScreenArea;
using hb::backend::ScreenScaler;
using hb::backend::Surface;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 800, kHeight = 600;

// Xvfb on a display number it picks itself, gone with this object.
class VirtualDisplay {
 public:
  VirtualDisplay(int width, int height, bool sharedMemory) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      std::vector<const char*> args = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                                       "-nolisten", "tcp", "-noreset"};
      if (!sharedMemory) args.insert(args.end(), {"-extension", "MIT-SHM"});
      args.push_back(nullptr);
      execvp("Xvfb", const_cast<char* const*>(args.data()));
      _exit(127);
    }
    close(fds[1]);
    // The server names its number once it takes connections; a loaded
    // machine starts it slowly.
    std::string number;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    pollfd p{fds[0], POLLIN, 0};
    while (pid_ > 0 && Clock::now() < deadline) {
      if (poll(&p, 1, 100) <= 0) continue;
      char c;
      if (read(fds[0], &c, 1) != 1) break;
      if (c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

bool HaveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

// A picture whose every pixel differs from its neighbours, so that a pixel
// out of place shows.
Surface Pattern(int width = kWidth, int height = kHeight) {
  Surface s(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) s.Row(y)[x] = uint32_t(x * 0x10307 + y * 0x3011D) & 0xFFFFFF;
  return s;
}

// The screen as the display should show it: the scaler's picture in its
// letterbox of black.
std::vector<uint32_t> Expected(const Surface& screen, int width, int height) {
  ScreenScaler scaler;
  scaler.Configure(screen.width, screen.height, width, height);
  std::vector<uint32_t> out(size_t(width) * size_t(height), 0);
  const hb::backend::PixelRect p = scaler.Picture();
  scaler.Render(screen.pixels.data(), screen.width, p, out.data() + size_t(p.y) * size_t(width) + size_t(p.x), width);
  return out;
}

// The pixels of the root window that differ from `want`.
long Differences(Display* display, const std::vector<uint32_t>& want, int width, int height) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(width), unsigned(height), AllPlanes,
                            ZPixmap);
  if (!image) return long(want.size());
  long wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      wrong += (XGetPixel(image, x, y) & 0xFFFFFF) != want[size_t(y) * size_t(width) + size_t(x)];
  XDestroyImage(image);
  return wrong;
}

struct Case {
  int width, height;
  bool sharedMemory;
};

class Presenting : public ::testing::TestWithParam<Case> {};

TEST_P(Presenting, TheDisplayShowsTheScaledScreenWholeAndInParts) {
  if (!HaveXvfb()) GTEST_SKIP() << "no Xvfb";
  const Case c = GetParam();
  VirtualDisplay server(c.width, c.height, c.sharedMemory);
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  setenv("DISPLAY", server.Name().c_str(), 1);
  std::unique_ptr<hb::backend::Backend> backend = hb::backend::CreateSdlBackend(/*windowed=*/false);
  ASSERT_TRUE(backend);
  ASSERT_TRUE(backend->Open(kWidth, kHeight, "Present test"));
  backend->SetFullScreen(true);
  Display* reader = XOpenDisplay(server.Name().c_str());
  ASSERT_TRUE(reader);

  // The backend presents without waiting for the server; another client's
  // reading is not ordered with it, so the reading is repeated until the
  // screen shows what it should or a generous time has passed.
  auto shows = [&](const Surface& screen, bool presentOnExpose) {
    const std::vector<uint32_t> want = Expected(screen, c.width, c.height);
    long wrong = -1;
    for (const auto deadline = Clock::now() + std::chrono::seconds(20); Clock::now() < deadline;) {
      hb::backend::InputEvent ev;
      while (backend->PollEvent(&ev))
        if (ev.type == kExposed && presentOnExpose) backend->Present(screen, {});
      wrong = Differences(reader, want, c.width, c.height);
      if (wrong == 0) return 0L;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return wrong;
  };

  Surface screen = Pattern();
  backend->Present(screen, {});
  EXPECT_EQ(shows(screen, true), 0);

  // Parts, two of them overlapping, one at the screen's corner: only they
  // are presented, and the whole screen then shows what a whole present would.
  const std::vector<ScreenArea> parts = {{100, 100, 180, 150}, {160, 130, 260, 220}, {0, 0, 33, 17},
                                         {kWidth - 50, kHeight - 40, kWidth, kHeight}};
  auto change = [&](uint32_t (*to)(uint32_t), const std::vector<ScreenArea>& areas) {
    for (const ScreenArea& a : areas)
      for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x) screen.Row(y)[x] = to(screen.Row(y)[x]);
  };
  change([](uint32_t p) { return p ^ 0x00FF8040; }, parts);
  backend->Present(screen, parts);
  EXPECT_EQ(shows(screen, false), 0);

  // Presented again at once, before the server can have read the last:
  // what it shows is the newest.
  for (int round = 0; round < 3; ++round) {
    change([](uint32_t p) { return (p + 0x010203) & 0xFFFFFF; }, parts);
    backend->Present(screen, parts);
  }
  EXPECT_EQ(shows(screen, false), 0);

  // All of the screen changed, as going from one screen to the next.
  const std::vector<ScreenArea> all = {{0, 0, kWidth, kHeight}};
  change([](uint32_t p) { return p ^ 0x00305070; }, all);
  backend->Present(screen, all);
  EXPECT_EQ(shows(screen, false), 0);

  // A narrower screen: the letterbox widens over what the picture showed.
  const Surface narrow = Pattern(kWidth * 3 / 4, kHeight);
  backend->Present(narrow, {});
  EXPECT_EQ(shows(narrow, true), 0);

  XCloseDisplay(reader);
  backend.reset();
}

INSTANTIATE_TEST_SUITE_P(Sizes, Presenting,
                         ::testing::Values(Case{800, 600, true}, Case{1366, 768, true}, Case{1920, 1080, true},
                                           Case{1366, 768, false}),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           const Case& c = param.param;
                           return std::to_string(c.width) + "x" + std::to_string(c.height) +
                                  (c.sharedMemory ? "" : "_without_shared_memory");
                         });

}  // namespace
