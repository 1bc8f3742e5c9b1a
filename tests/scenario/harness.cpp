/*
 * Runs the program's WinMain on a thread of its own over a headless backend, and drives and checks
 * it from the test's thread. The constructor lays out private folders and the environment, Start
 * gives the backend to the new thread, and the exit code comes back through a promise that the
 * waiting methods poll. Message boxes are tracked by comparing the backend's trace with
 * boxesClaimed_, so one that no test claimed becomes a failure. Code for the program's thread goes
 * through a hook on the main window, which therefore has to exist first. The functions after the
 * class decode bitmaps, page files and sounds into plain values to compare with the screen and the
 * audio record.
 */
#include "scenario/harness.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <strings.h>

#include "app/shell.h"
#include "hb_testing.h"
#include "base/state.h"
#include "base/strings.h"
#include "hb_platform.h"
#include "support/png_writer.h"

hb::kernel::ResourceTable HueberryResources();

namespace scenario {

namespace fs = std::filesystem;

namespace {

// The main window's procedure, wrapped so that a test can run code on the
// program's thread. One program runs in a test process, so one hook serves.
struct MainWindowHook {
  // The procedure that was there before the swap; every message the hook does not use up goes on
  // to it.
  WNDPROC program = nullptr;
  std::function<void()> run;    // for kRunMessage
  // Zero means that nothing is awaited.
  UINT before = 0;              // the message `beforeFn` waits for
  std::function<void()> beforeFn;
};

MainWindowHook& Hook() {
  static MainWindowHook hook;
  return hook;
}

// 0x8000 + 0x3A00 = 0xBA00, inside the range Windows leaves to applications, which ends at 0xBFFF.
constexpr UINT kRunMessage = WM_APP + 0x3A00;

LRESULT CALLBACK HookedMainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MainWindowHook& hook = Hook();
  if (msg == kRunMessage) {
    // Moved out before the call: `fn` may run a message loop of its own, and a further call can
    // then be stored without destroying the one still running.
    std::function<void()> fn = std::move(hook.run);
    hook.run = nullptr;
    if (fn) fn();
    return 0;
  }
  if (hook.before && msg == hook.before) {
    // Disarmed before the call, so that `fn` can arm the next step and the same message arriving
    // inside `fn` does not run it twice.
    hook.before = 0;
    std::function<void()> fn = std::move(hook.beforeFn);
    hook.beforeFn = nullptr;
    if (fn) fn();
  }
  return CallWindowProcA(hook.program, hwnd, msg, wParam, lParam);
}

}  // namespace

ProgramRun::ProgramRun(std::initializer_list<const char*> missing,
                       std::initializer_list<std::pair<const char*, const char*>> env)
    : owned_(std::make_unique<hb::backend::HeadlessBackend>()), exitFuture_(exitCode_.get_future()) {
  // Start moves owned_ away, so input and traces go through this plain pointer.
  ui_ = owned_.get();
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps tests running side by side apart. An id can come round again, so whatever
  // an earlier run left there is removed first.
  dir_ = fs::temp_directory_path() /
         (std::string("hueberry-") + test->test_suite_name() + "-" + test->name() + "-" +
          std::to_string(getpid()));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  for (const auto& entry : fs::directory_iterator(fs::path(HB_BINARY_DIR) / "data")) {
    const std::string name = entry.path().filename().string();
    bool skip = false;
    for (const char* m : missing) skip = skip || name == m;
    if (!skip) fs::copy_file(entry.path(), dir_ / name);
  }
  fs::current_path(dir_);
  // A runtime folder of its own: the program's single-copy lock would
  // otherwise meet the one of every other test running at the same time.
  const fs::path runtime = dir_.string() + "-runtime";
  fs::remove_all(runtime);
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  // The user's own settings and pictures folder are not the test's: a config
  // folder of its own, whose user-dirs.dirs puts the pictures beside the pages.
  fs::remove_all(config());
  // Removed but not made again: a run begins without a pictures folder.
  fs::remove_all(pictures());
  fs::create_directories(config());
  std::ofstream(config() / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures().string() << "\"\n";
  setenv("XDG_CONFIG_HOME", config().c_str(), 1);
  // English unless the test names a language, whatever the machine's locale.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
  // Set last, so a test's own values win over the folders and the cleared languages above.
  for (const auto& [key, value] : env) setenv(key, value, 1);
}

// The program must have ended before its folders go. After ExitCode the thread is already joined
// and the future is used up, so joinable() has to be asked before the future is touched.
ProgramRun::~ProgramRun() {
  if (started_ && thread_.joinable()) {
    if (exitFuture_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      AnswerUnexpectedBoxes();
      ui_->RequestQuit();
      // The close shows the ending screen, which waits for its OK.
      for (int tries = 0; tries < 5 && !WaitForEnd(200); ++tries) {
        ui_->WaitIdle();
        ui_->Type(VK_RETURN);
      }
      // A run that will not end cannot be joined; leave the process instead.
      if (!WaitForEnd(10000)) {
        std::cerr << "the program did not end\n";
        // _Exit runs no destructors, so the thread that cannot be joined does not call
        // std::terminate; the run's folders stay on disk.
        std::_Exit(1);
      }
    }
    thread_.join();
  }
  std::error_code ignored;
  // Steps out of the folder before deleting it. The error_code forms keep a failed cleanup from
  // throwing out of a destructor.
  fs::current_path(fs::temp_directory_path(), ignored);
  fs::remove_all(dir_, ignored);
  fs::remove_all(dir_.string() + "-runtime", ignored);
  fs::remove_all(config(), ignored);
  fs::remove_all(pictures(), ignored);
}

void ProgramRun::WriteSettings(const std::string& text) const {
  fs::create_directories(config() / "hueberry");
  std::ofstream(config() / "hueberry" / "settings.ini") << text;
}

void ProgramRun::TakeSignals() {
  // Blocked here, and so in every thread started from now on: only the
  // program's own watcher takes them, as in a process of its own.
  const sigset_t set = hb::user::CloseSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  takeSignals_ = true;
}

// May be called once, since the backend is moved into the program. The thread holds `this`, so the
// object must outlive it.
void ProgramRun::Start() {
  started_ = true;
  thread_ = std::thread([this] {
    hb::ProgramOptions options;
    options.resources = HueberryResources();
    options.handleSignals = takeSignals_;
    // The catalogs the build compiled; LANG and the others in the run's
    // environment choose among them, as the desktop's do.
    options.textDomain = kTextDomain;
    options.localeDir = std::string(HB_BINARY_DIR) + "/locale";
    exitCode_.set_value(hb::RunProgramOn(std::move(owned_), WinMain, std::move(options)));
  });
}

// Looks every 20 ms and answers unclaimed boxes in between, because a program waiting in a box
// would never reach its end.
bool ProgramRun::WaitForEnd(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (exitFuture_.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    if (ui_->TraceCount("messagebox") > boxesClaimed_) AnswerUnexpectedBoxes();
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
  return true;
}

int ProgramRun::ExitCode(int timeoutMs) {
  if (!WaitForEnd(timeoutMs)) {
    ADD_FAILURE() << "the program did not end within " << timeoutMs << " ms";
    std::cerr.flush();
    std::_Exit(1);
  }
  // Joined before the result is taken; get() empties the future, so the exit code can be fetched
  // once.
  thread_.join();
  return exitFuture_.get();
}

bool ProgramRun::WaitIdle(int timeoutMs) {
  const bool idle = ui_->WaitIdle(timeoutMs);
  AnswerUnexpectedBoxes();
  return idle;
}

// boxesClaimed_ is also the index of the next unclaimed box: with two shown and one claimed, entry
// 1 is reported and the count becomes 2.
void ProgramRun::AnswerUnexpectedBoxes() {
  while (ui_->TraceCount("messagebox") > boxesClaimed_) {
    ADD_FAILURE() << "a message box nobody waited for: " << ui_->Traces("messagebox")[boxesClaimed_].text;
    ++boxesClaimed_;
    ui_->WaitIdle();
    // More boxes than answers means one is still up. Without this check the Enter could land on
    // the program's own window.
    if (ui_->TraceCount("messagebox") > ui_->TraceCount("messagebox-answer")) {
      ui_->Type(VK_RETURN);
      ui_->WaitIdle();
    }
  }
}

bool ProgramRun::Running() const {
  return started_ && exitFuture_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void ProgramRun::StartToPageScreen() {
  Start();
  // A failed ASSERT leaves this function alone; the calling test carries on.
  ASSERT_TRUE(WaitIdle());
  ui_->Type(VK_RETURN);
  ASSERT_TRUE(WaitIdle());
}

void ProgramRun::PassEndingScreen() {
  ASSERT_TRUE(WaitIdle());
  const ResourceBitmap ending(LocalBitmap("EndingScrn").c_str());
  // An EXPECT, so that Enter is still sent after a mismatch and the program can end.
  EXPECT_TRUE(ShowsBitmap(ui_->Screen(), 0, 0, 800, 540, ending)) << "the ending screen is not shown";
  ui_->Type(VK_RETURN);
}

std::string ProgramRun::WaitMessageBox(int timeoutMs) {
  if (!ui_->WaitTrace("messagebox", "", timeoutMs, boxesClaimed_)) {
    ADD_FAILURE() << "no message box appeared";
    return {};
  }
  std::string text = ui_->Traces("messagebox")[boxesClaimed_].text;
  // Claimed while still up, so that a later WaitIdle does not report it as unexpected.
  ++boxesClaimed_;
  ui_->WaitIdle();
  return text;
}

std::string ProgramRun::AnswerMessageBox(uint32_t vk, int timeoutMs) {
  std::string text = WaitMessageBox(timeoutMs);
  // Empty after a timeout, already reported: no key is sent, as there is no box to take it.
  if (text.empty()) return text;
  ui_->Type(vk);
  ui_->WaitIdle();
  return text;
}

std::vector<std::string> ProgramRun::MessageBoxes() const {
  std::vector<std::string> texts;
  for (const auto& line : ui_->Traces("messagebox")) texts.push_back(line.text);
  return texts;
}

fs::path ProgramRun::SaveScreen(const std::string& name) const {
  hb::backend::Surface screen = ui_->Screen();
  fs::path out = fs::path(HB_BINARY_DIR) / "tests" / "artifacts" / (name + ".png");
  fs::create_directories(out.parent_path());
  hb::testing::WritePng(out.string(), screen.pixels.data(), screen.width, screen.height);
  return out;
}

// Must swap once per window: a second swap would store the hook as its own `program`, and it would
// call itself without end.
void ProgramRun::HookMainWindow() {
  // Also from inside a hooked call, on the program's thread.
  if (hooked_) return;
  // Swapped on the program's own thread: even while it waits for input, a
  // timer or a worker's post may have it dispatch to the window at any time.
  const bool swapped = ui_->RunOnProgramThread([] {
    Hook().program = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWndMain, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HookedMainWndProc)));
  });
  if (!swapped) {
    ADD_FAILURE() << "the program did not look for input to take the hook";
    std::cerr.flush();
    std::_Exit(1);
  }
  hooked_ = true;
  ui_->WaitIdle();
}

void ProgramRun::OnProgramThread(const std::function<void()>& fn) {
  HookMainWindow();
  // Shared with the program's thread, which may still be inside `fn` (in a
  // loop of its own) when this returns.
  auto started = std::make_shared<std::atomic<bool>>(false);
  auto done = std::make_shared<std::atomic<bool>>(false);
  // Stored before the message is posted, since the hook reads it when that message arrives. `fn`
  // is copied because the caller's may be gone while the program is still inside it.
  Hook().run = [fn, started, done] {
    started->store(true);
    fn();
    done->store(true);
  };
  PostMessageA(hWndMain, kRunMessage, 0, 0);
  // Done, or waiting for input inside `fn`: a message box, for instance.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // If `fn` opens a message box, `started` is true and `done` false; the idle program then ends
  // the wait with the box still up. Idleness before `started` proves nothing, so it is not asked
  // for.
  while (!done->load() && !(started->load() && ui_->WaitIdle(20))) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the program did not take the call";
      std::cerr.flush();
      std::_Exit(1);
    }
    if (!started->load()) std::this_thread::yield();
  }
  ui_->WaitIdle();
}

// Holds one pending call; a new one replaces it.
void ProgramRun::BeforeNextMessage(UINT message, std::function<void()> fn) {
  HookMainWindow();
  // Set where the hook reads it, at every message: on the program's thread.
  auto set = [&] {
    Hook().beforeFn = std::move(fn);
    Hook().before = message;
  };
  // From inside a hooked call this already is the program's thread, which cannot wait for itself,
  // so the values are set directly.
  if (std::this_thread::get_id() == thread_.get_id()) {
    set();
  } else if (!ui_->RunOnProgramThread(set)) {
    ADD_FAILURE() << "the program did not look for input to take the call";
    std::cerr.flush();
    std::_Exit(1);
  }
}

uint32_t Pixel(const hb::backend::Surface& screen, int x, int y) {
  // Drops the top byte, so that colors compare equal whatever it holds.
  return screen.At(x, y) & 0xFFFFFFu;
}

}  // namespace scenario

namespace scenario {

namespace {

const hb::kernel::ResourceEntry* FindBitmap(const char* name) {
  const hb::kernel::ResourceTable table = HueberryResources();
  for (size_t i = 0; i < table.count; ++i) {
    const auto& e = table.entries[i];
    if (std::string(e.type) != "BITMAP") continue;
    // "#12" matches a nameless entry with id 12; other names match named entries, ignoring case.
    if (name[0] == '#' ? (!e.name && e.id == std::atoi(name + 1))
                       : (e.name && strcasecmp(e.name, name) == 0))
      return &e;
  }
  return nullptr;
}

}  // namespace

bool HasBitmap(const char* name) { return FindBitmap(name) != nullptr; }

std::string LocalBitmap(const std::string& name) {
  const std::string& language = hb::kernel::UiLanguage();
  const std::string local = name + "." + language;
  return !language.empty() && HasBitmap(local.c_str()) ? local : name;
}

namespace {

// Little-endian: 0x90 0x02 0 0 gives 0x290, or 656. The last byte is widened first, as shifting it
// as an int could reach the sign bit.
uint32_t Read32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t Read16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

// Reads a bitmap that starts at its info header, with no file header before it. An unknown name
// leaves the size 0 by 0, which ShowsBitmap answers with false.
ResourceBitmap::ResourceBitmap(const char* name) {
  const hb::kernel::ResourceEntry* e = FindBitmap(name);
  if (!e) {
    ADD_FAILURE() << "no bitmap resource " << name;
    return;
  }
  const unsigned char* d = e->data;
  const uint32_t headerSize = Read32(d);
  width_ = int(Read32(d + 4));
  // A negative height marks rows stored from the top down; otherwise the bottom row comes first.
  const int32_t h = int32_t(Read32(d + 8));
  height_ = h < 0 ? -h : h;
  const int bits = Read16(d + 14);
  uint32_t colors = Read32(d + 32);
  // A count of zero stands for the full palette: 4 bits give 16 colors.
  if (bits <= 8 && colors == 0) colors = 1u << bits;
  const unsigned char* table = d + headerSize;
  const unsigned char* rows = table + 4 * (bits <= 8 ? colors : 0);
  // Rows are padded to whole 4-byte units: 10 pixels at 4 bits are 40 bits, which take 8 bytes.
  const size_t stride = (size_t(width_) * size_t(bits) + 31) / 32 * 4;
  pixels_.resize(size_t(width_) * size_t(height_));
  for (int y = 0; y < height_; ++y) {
    const unsigned char* row = rows + stride * size_t(h < 0 ? y : height_ - 1 - y);
    for (int x = 0; x < width_; ++x) {
      uint32_t rgb = 0;
      if (bits == 24 || bits == 32) {
        const unsigned char* p = row + size_t(x) * size_t(bits / 8);
        rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      } else {
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0, both from byte 0.
        unsigned index = bits == 8 ? row[x]
                                   : (row[size_t(x) * size_t(bits) / 8] >> (8 - bits - (x * bits) % 8)) &
                                         ((1u << bits) - 1);
        const unsigned char* q = table + 4 * index;
        rgb = uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
      }
      pixels_[size_t(y) * size_t(width_) + size_t(x)] = rgb;
    }
  }
}

// Not range-checked: x and y must lie inside the bitmap.
uint32_t ResourceBitmap::At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }

bool ShowsBitmap(const hb::backend::Surface& screen, int x, int y, int w, int h, const ResourceBitmap& bitmap,
                 int sx, int sy) {
  // An empty screen or bitmap counts as not shown, and has no pixels to read.
  if (screen.width == 0 || bitmap.width() == 0) return false;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (Pixel(screen, x + i, y + j) != bitmap.At(sx + i, sy + j)) return false;
  return true;
}

std::vector<uint32_t> PageColors(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The info header follows a 14-byte file header, so the width at its offset 4 is at 18 here. The
  // file must be complete, with its rows bottom up.
  const int w = int(Read32(&b[18])), h = int(Read32(&b[22]));
  const int bits = Read16(&b[28]);
  const uint32_t offset = Read32(&b[10]);
  std::vector<uint32_t> colors(size_t(w) * size_t(h));
  // At 1 bit, 660 pixels take 21 units of 4 bytes, 84 in all. At 8 bits the width must be a
  // multiple of 4, as 660 is, because no padding is added.
  const size_t stride = bits == 1 ? size_t((w + 31) / 32 * 4) : size_t(w);
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = &b[offset + stride * size_t(h - 1 - y)];
    for (int x = 0; x < w; ++x) {
      uint32_t rgb;
      if (bits == 1) {
        // One-bit pages get these two fixed colors; their palette is not read.
        rgb = (row[x / 8] & (0x80 >> (x % 8))) ? 0xEFEFEFu : 0x000000u;
      } else {
        // The palette begins after both headers, 14 + 40 = 54 bytes, with 4 bytes a color in blue,
        // green, red order.
        const unsigned char* q = &b[54 + 4 * size_t(row[x])];
        rgb = uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
      }
      colors[size_t(y) * size_t(w) + size_t(x)] = rgb;
    }
  }
  return colors;
}

uint64_t HashOfSound(int id) {
  const hb::kernel::ResourceTable table = HueberryResources();
  for (size_t i = 0; i < table.count; ++i) {
    const hb::kernel::ResourceEntry& e = table.entries[i];
    if (e.name || e.id != id || std::strcmp(e.type, "WAVE") != 0) continue;
    hb::backend::PcmSound pcm;
    // Hashes the decoded samples with the recorder's own function, so the values can be compared.
    // An entry that does not parse is passed over.
    if (hb::mm::ParseWave(e.data, e.size, &pcm)) return hb::backend::HeadlessAudio::HashOf(pcm.data, pcm.bytes);
  }
  ADD_FAILURE() << "no WAVE #" << id;
  return 0;
}

}  // namespace scenario
