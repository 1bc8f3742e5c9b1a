// The headless backend as the tests of the rest of the layer use it: a program
// thread pumping events, a test thread injecting them and waiting for idle.
#include "hb_headless.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using hb::backend::EventType;
using hb::backend::HeadlessBackend;
using hb::backend::InputEvent;

namespace {

// A stand-in for the program's message loop: takes every pending event, then
// blocks until more arrive, as GetMessageA does. Each event can be held up by
// a gate, to play a program busy handling it.
class ProgramThread {
 public:
  explicit ProgramThread(HeadlessBackend& backend) : backend_(backend) {
    thread_ = std::thread([this] { Run(); });
  }
  ~ProgramThread() {
    stop_ = true;
    backend_.Wake();
    thread_.join();
  }

  void HoldNextEvent(std::shared_future<void> gate) {
    std::lock_guard lock(mutex_);
    gate_ = gate;
  }
  std::vector<InputEvent> Taken() {
    std::lock_guard lock(mutex_);
    return taken_;
  }

 private:
  void Run() {
    while (!stop_) {
      InputEvent ev;
      while (backend_.PollEvent(&ev)) {
        std::shared_future<void> gate;
        {
          std::lock_guard lock(mutex_);
          gate = std::exchange(gate_, {});
        }
        if (gate.valid()) gate.wait();
        std::lock_guard lock(mutex_);
        taken_.push_back(ev);
      }
      backend_.WaitForEvent(-1);
    }
  }

  HeadlessBackend& backend_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::shared_future<void> gate_;
  std::vector<InputEvent> taken_;
  std::thread thread_;
};

TEST(HeadlessBackend, WaitIdleReturnsOnlyAfterEveryInjectedEventIsHandled) {
  HeadlessBackend backend;
  backend.Open(800, 600, "test");
  ProgramThread program(backend);
  ASSERT_TRUE(backend.WaitIdle());

  // The program sits idle from before each injection: a stale idle state
  // would let WaitIdle return before the new events are taken.
  size_t expected = 0;
  for (int i = 0; i < 200; ++i) {
    backend.Click(i, 2 * i);
    expected += 3;
    ASSERT_TRUE(backend.WaitIdle());
    ASSERT_EQ(program.Taken().size(), expected) << "round " << i;
  }
  auto taken = program.Taken();
  EXPECT_EQ(taken[0].type, EventType::MouseMove);
  EXPECT_EQ(taken[1].type, EventType::MouseButton);
  EXPECT_TRUE(taken[1].down);
  EXPECT_FALSE(taken[2].down);
  EXPECT_EQ(taken.back().x, 199);
  EXPECT_EQ(taken.back().y, 398);
}

TEST(HeadlessBackend, WaitIdleIsFalseWhileTheProgramIsBusy) {
  HeadlessBackend backend;
  backend.Open(800, 600, "test");
  ProgramThread program(backend);
  ASSERT_TRUE(backend.WaitIdle());

  std::promise<void> release;
  program.HoldNextEvent(release.get_future().share());
  backend.Type('A');
  EXPECT_FALSE(backend.WaitIdle(100));
  release.set_value();
  EXPECT_TRUE(backend.WaitIdle());
  EXPECT_EQ(program.Taken().size(), 2u);
}

TEST(HeadlessBackend, WaitIdleIsTrueOnceClosed) {
  HeadlessBackend backend;
  backend.Open(800, 600, "test");
  EXPECT_FALSE(backend.WaitIdle(50));  // nobody is waiting for events
  backend.Close();
  EXPECT_TRUE(backend.WaitIdle(0));
  backend.WaitForEvent(-1);  // a closed backend never blocks
}

TEST(HeadlessBackend, ACallForTheProgramsThreadRunsThereOrNeverAtAll) {
  HeadlessBackend backend;
  backend.Open(800, 600, "test");
  // Nobody looks for input: the call is given up, and stays given up.
  bool ranUnlooked = false;
  EXPECT_FALSE(backend.RunOnProgramThread([&] { ranUnlooked = true; }, 50));

  ProgramThread program(backend);
  ASSERT_TRUE(backend.WaitIdle());
  std::thread::id ranOn;
  EXPECT_TRUE(backend.RunOnProgramThread([&] { ranOn = std::this_thread::get_id(); }));
  EXPECT_NE(ranOn, std::thread::id());
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(ranUnlooked);
  backend.Close();
  EXPECT_FALSE(backend.RunOnProgramThread([] {}));
}

TEST(HeadlessBackend, WakeEndsAWaitFromAnotherThread) {
  HeadlessBackend backend;
  backend.Open(800, 600, "test");
  std::thread waker([&] {
    ASSERT_TRUE(backend.WaitIdle());
    backend.Wake();
  });
  backend.WaitForEvent(-1);
  waker.join();
  InputEvent ev;
  EXPECT_FALSE(backend.PollEvent(&ev));  // a wake is not an event
}

TEST(HeadlessBackend, InjectedInputCarriesWhatTheProgramNeeds) {
  HeadlessBackend backend;
  backend.Open(800, 600, "test");
  backend.MoveMouse(10, 20);
  backend.PressMouse(30, 40, 3);
  backend.KeyDown(0x26 /* VK_UP */, hb::backend::kModShift, true);
  backend.SetActive(false);
  backend.RequestQuit();

  int x = 0, y = 0;
  backend.GetPointer(&x, &y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);

  InputEvent ev;
  ASSERT_TRUE(backend.PollEvent(&ev));
  EXPECT_EQ(ev.type, EventType::MouseMove);
  ASSERT_TRUE(backend.PollEvent(&ev));
  EXPECT_EQ(ev.button, 3);
  ASSERT_TRUE(backend.PollEvent(&ev));
  EXPECT_EQ(ev.type, EventType::Key);
  EXPECT_EQ(ev.vk, 0x26u);
  EXPECT_TRUE(ev.down);
  EXPECT_TRUE(ev.repeat);
  EXPECT_EQ(ev.mods, hb::backend::kModShift);
  ASSERT_TRUE(backend.PollEvent(&ev));
  EXPECT_EQ(ev.type, EventType::Activate);
  EXPECT_FALSE(ev.active);
  ASSERT_TRUE(backend.PollEvent(&ev));
  EXPECT_EQ(ev.type, EventType::Quit);
  EXPECT_FALSE(backend.PollEvent(&ev));
}

TEST(HeadlessBackend, KeepsWhatTheProgramShowed) {
  HeadlessBackend backend;
  backend.Open(800, 600, "test");
  EXPECT_EQ(backend.Screen().width, 0);

  hb::backend::Surface screen(4, 3, 0x112233);
  backend.Present(screen, {});
  screen.pixels[0] = 0xFFFFFF;  // the backend kept its own copy
  EXPECT_EQ(backend.Screen().At(0, 0), 0x112233u);
  EXPECT_EQ(backend.PresentCount(), 1);

  hb::backend::CursorImage wait;
  wait.system = hb::backend::CursorImage::System::Wait;
  backend.SetCursor(&wait);
  EXPECT_EQ(backend.CursorSystem(), hb::backend::CursorImage::System::Wait);
  hb::backend::CursorImage picture;
  picture.width = picture.height = 1;
  picture.argb = {0xFF000000};
  backend.SetCursor(&picture);
  EXPECT_TRUE(backend.CursorIsPicture());
  backend.SetCursor(nullptr);
  EXPECT_FALSE(backend.CursorIsPicture());
  EXPECT_EQ(backend.CursorSystem(), hb::backend::CursorImage::System::None);

  EXPECT_TRUE(backend.SetFullScreen(true));
  EXPECT_TRUE(backend.FullScreen());
  backend.RefuseFullScreen(true);
  EXPECT_TRUE(backend.SetFullScreen(false));
  EXPECT_FALSE(backend.SetFullScreen(true));
  EXPECT_FALSE(backend.FullScreen());

  backend.Beep();
  backend.Beep();
  EXPECT_EQ(backend.Beeps(), 2);
}

TEST(HeadlessBackend, WaitTraceFindsLinesOfACategory) {
  HeadlessBackend backend;
  backend.Trace("window", "created main");
  std::thread program([&] {
    backend.Trace("window", "created dialog");
    backend.Trace("messagebox", "Cannot open the page");
  });
  EXPECT_TRUE(backend.WaitTrace("messagebox", "open the page"));
  program.join();

  EXPECT_TRUE(backend.WaitTrace("window", "main", 0));  // recorded before the wait
  EXPECT_TRUE(backend.WaitTrace("window", "dialog", 0, 1));
  EXPECT_FALSE(backend.WaitTrace("window", "main", 0, 1));  // only lines from the second on
  EXPECT_FALSE(backend.WaitTrace("messagebox", "Print", 50));
  EXPECT_FALSE(backend.WaitTrace("sound", "", 0));
  EXPECT_EQ(backend.TraceCount("window"), 2u);
  ASSERT_EQ(backend.Traces("messagebox").size(), 1u);
  EXPECT_EQ(backend.Traces("messagebox")[0].text, "Cannot open the page");
  EXPECT_EQ(backend.Traces().size(), 3u);
}

}  // namespace
