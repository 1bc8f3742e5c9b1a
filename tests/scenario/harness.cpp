#include "scenario/harness.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "app/shell.h"
#include "hb_platform.h"

hb::kernel::ResourceTable HueberryResources();

namespace scenario {

namespace fs = std::filesystem;

ProgramRun::ProgramRun(std::initializer_list<const char*> missing,
                       std::initializer_list<std::pair<const char*, const char*>> env)
    : owned_(std::make_unique<hb::backend::HeadlessBackend>()), exitFuture_(exitCode_.get_future()) {
  ui_ = owned_.get();
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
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
  for (const auto& [key, value] : env) setenv(key, value, 1);
}

ProgramRun::~ProgramRun() {
  if (started_ && thread_.joinable()) {
    if (exitFuture_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ui_->RequestQuit();
      // A run that will not end cannot be joined; leave the process instead.
      if (exitFuture_.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        std::cerr << "the program did not end\n";
        std::_Exit(1);
      }
    }
    thread_.join();
  }
  std::error_code ignored;
  fs::current_path(fs::temp_directory_path(), ignored);
  fs::remove_all(dir_, ignored);
}

void ProgramRun::Start() {
  started_ = true;
  thread_ = std::thread([this] {
    hb::ProgramOptions options;
    options.resources = HueberryResources();
    options.backend = std::move(owned_);
    options.handleSignals = false;
    exitCode_.set_value(hb::RunProgram(WinMain, std::move(options)));
  });
}

int ProgramRun::ExitCode(int timeoutMs) {
  if (exitFuture_.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
    ADD_FAILURE() << "the program did not end within " << timeoutMs << " ms";
    std::cerr.flush();
    std::_Exit(1);
  }
  thread_.join();
  return exitFuture_.get();
}

bool ProgramRun::Running() const {
  return started_ && exitFuture_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void ProgramRun::StartToPageScreen() {
  Start();
  ASSERT_TRUE(ui_->WaitIdle());
  ui_->Type(VK_RETURN);
  ASSERT_TRUE(ui_->WaitIdle());
}

std::string ProgramRun::AnswerMessageBox(uint32_t vk, int timeoutMs) {
  if (!ui_->WaitTrace("messagebox", "", timeoutMs, boxesAnswered_)) {
    ADD_FAILURE() << "no message box appeared";
    return {};
  }
  std::string text = ui_->Traces("messagebox")[boxesAnswered_].text;
  ++boxesAnswered_;
  ui_->WaitIdle();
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
  hb::gdi::Surface screen = ui_->Screen();
  fs::path out = fs::path(HB_BINARY_DIR) / "tests" / "artifacts" / (name + ".png");
  fs::create_directories(out.parent_path());
  cairo_surface_t* png = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(screen.pixels.data()), CAIRO_FORMAT_RGB24, screen.width,
      screen.height, screen.width * 4);
  cairo_surface_write_to_png(png, out.c_str());
  cairo_surface_destroy(png);
  return out;
}

uint32_t Pixel(const hb::gdi::Surface& screen, int x, int y) {
  return screen.At(x, y) & 0xFFFFFFu;
}

}  // namespace scenario
