// Runs the real program in-process on the headless backend: the program on a
// thread of its own (its main thread), the test on the other side, giving
// input as a child would and reading what reached the screen.
#pragma once

#include <windows.h>

#include <filesystem>
#include <future>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "backend/headless.h"

namespace scenario {

class ProgramRun {
 public:
  // A fresh folder holding the delivered page files and song, less `missing`,
  // made the current directory.
  explicit ProgramRun(std::initializer_list<const char*> missing = {},
                      std::initializer_list<std::pair<const char*, const char*>> env = {});
  ~ProgramRun();

  void Start();
  // Waits for the program to end and returns its exit code; fails the test
  // (and ends the process) when it does not end in time.
  int ExitCode(int timeoutMs = 15000);
  bool Running() const;

  hb::backend::HeadlessBackend& ui() { return *ui_; }
  const std::filesystem::path& dir() const { return dir_; }

  // Starts the program and takes it through the intro to the page screen.
  void StartToPageScreen();
  // Waits for the next message box and answers it with a key.
  std::string AnswerMessageBox(uint32_t vk = VK_RETURN, int timeoutMs = 5000);
  // The texts of all message boxes shown so far ("caption|text|buttons|icon").
  std::vector<std::string> MessageBoxes() const;

  // The screen as a PNG beside the test binary, kept as a test artifact.
  std::filesystem::path SaveScreen(const std::string& name) const;

 private:
  std::filesystem::path dir_;
  hb::backend::HeadlessBackend* ui_ = nullptr;
  std::unique_ptr<hb::backend::HeadlessBackend> owned_;
  std::thread thread_;
  std::promise<int> exitCode_;
  std::future<int> exitFuture_;
  size_t boxesAnswered_ = 0;
  bool started_ = false;
};

// The colour of one screen pixel as 0xRRGGBB.
uint32_t Pixel(const hb::gdi::Surface& screen, int x, int y);

}  // namespace scenario

namespace scenario {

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

// Whether the screen rectangle (x, y, w, h) shows the bitmap's pixels from (sx, sy).
bool ShowsBitmap(const hb::gdi::Surface& screen, int x, int y, int w, int h,
                 const ResourceBitmap& bitmap, int sx = 0, int sy = 0);

// The delivered (or saved) page file, decoded to the colors it shows in.
std::vector<uint32_t> PageColors(const std::filesystem::path& file);

}  // namespace scenario
