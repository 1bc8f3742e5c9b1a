// Runs the real program in-process on the headless backend: the program on a
// thread of its own (its main thread), the test on the other side, giving
// input as a child would and reading what reached the screen.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <future>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "hb_headless.h"

namespace scenario {

class ProgramRun {
 public:
  // A fresh folder holding the delivered page files and song, less `missing`,
  // made the current directory.
  explicit ProgramRun(std::initializer_list<const char*> missing = {},
                      std::initializer_list<std::pair<const char*, const char*>> env = {});
  ~ProgramRun();

  // SIGTERM and SIGINT sent to the process reach the program as they would a
  // program of its own. Before Start.
  void TakeSignals();
  void Start();
  // Waits for the program to end and returns its exit code; fails the test
  // (and ends the process) when it does not end in time.
  int ExitCode(int timeoutMs = 15000);
  bool Running() const;
  // Waits until the program has taken all input and waits for more. A message
  // box nobody waits for fails the test and is answered, so that a fault
  // shows at once instead of as a hang. The limit is generous: a full-page
  // fill under the sanitizers on a loaded machine takes several seconds, and
  // an idle program answers at once anyway.
  bool WaitIdle(int timeoutMs = 20000);

  hb::backend::HeadlessBackend& ui() { return *ui_; }
  // The print jobs the program sent, and the destinations it is offered
  // (one default "Recorder", US letter at 300 dpi, unless the test sets others).
  hb::print::RecordingSpooler& Prints() { return ui_->Prints(); }
  const std::filesystem::path& dir() const { return dir_; }
  // The config folder the program looks in (XDG_CONFIG_HOME: its
  // hueberry/settings.ini) and the pictures folder it is told of there.
  // Both lie beside dir(), which holds only the program's files.
  std::filesystem::path config() const { return dir_.string() + "-config"; }
  std::filesystem::path pictures() const { return dir_.string() + "-pictures"; }
  // Writes hueberry/settings.ini in config(). Before Start.
  void WriteSettings(const std::string& text) const;

  // Starts the program and takes it through the intro to the page screen.
  void StartToPageScreen();
  // Waits for the ending screen that a close shows, checks that it is shown,
  // and answers it with Enter.
  void PassEndingScreen();
  // Waits for the next message box and answers it with a key.
  std::string AnswerMessageBox(uint32_t vk = VK_RETURN, int timeoutMs = 5000);
  // Waits for the next message box and leaves it up, for the test to answer.
  std::string WaitMessageBox(int timeoutMs = 5000);
  // The texts of all message boxes shown so far ("caption|text|buttons|icon").
  std::vector<std::string> MessageBoxes() const;

  // The screen as a PNG beside the test binary, kept as a test artifact.
  std::filesystem::path SaveScreen(const std::string& name) const;

  // Runs `fn` on the program's thread, between two messages of whatever loop
  // is running, and returns when it is done.
  void OnProgramThread(const std::function<void()>& fn);
  // Runs `fn` on the program's thread when `message` next reaches the main
  // window, before the program sees it. May be called from such an `fn`, to
  // chain one step to the next.
  void BeforeNextMessage(UINT message, std::function<void()> fn);

 private:
  // Message boxes shown that no test waits for: each fails the test and is answered.
  void AnswerUnexpectedBoxes();
  bool WaitForEnd(int timeoutMs);
  void HookMainWindow();

  std::filesystem::path dir_;
  hb::backend::HeadlessBackend* ui_ = nullptr;
  std::unique_ptr<hb::backend::HeadlessBackend> owned_;
  std::thread thread_;
  std::promise<int> exitCode_;
  std::future<int> exitFuture_;
  size_t boxesClaimed_ = 0;  // boxes a test waited for, or found unexpected
  bool started_ = false;
  bool takeSignals_ = false;
  bool hooked_ = false;
};

// The colour of one screen pixel as 0xRRGGBB.
uint32_t Pixel(const hb::backend::Surface& screen, int x, int y);

}  // namespace scenario

namespace scenario {

// What the headless audio recorder keeps of the embedded WAVE sound `id`
// (its hash), so that a test can tell which sound was played.
uint64_t HashOfSound(int id);

// Pixels of the program's own bitmap resources, read straight from the
// embedded table, so that what reached the screen can be checked against them.
class ResourceBitmap {
 public:
  explicit ResourceBitmap(const char* name);  // a name, or "#123" for a numbered resource
  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t At(int x, int y) const;  // 0xRRGGBB, y = 0 the top row

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};

// Whether the program carries a bitmap of exactly that name ("QuitBtn.de").
bool HasBitmap(const char* name);
// The name of the bitmap the running program shows for `name` in its
// language: "QuitBtn.de" where the build drew one, else `name`.
std::string LocalBitmap(const std::string& name);

// Whether the screen rectangle (x, y, w, h) shows the bitmap's pixels from (sx, sy).
bool ShowsBitmap(const hb::backend::Surface& screen, int x, int y, int w, int h,
                 const ResourceBitmap& bitmap, int sx = 0, int sy = 0);

// The delivered (or saved) page file, decoded to the colors it shows in.
std::vector<uint32_t> PageColors(const std::filesystem::path& file);

}  // namespace scenario
