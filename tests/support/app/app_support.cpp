/*
 * Runs the program's code inside a test process without a screen. InstallHeadless supplies the
 * backend that a BoxAnswerer then polls from its own thread, typing one key for each message box
 * traced. TempDir moves the whole process into a fresh folder, so relative paths land there.
 */
#include "support/app/app_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "base/state.h"
#include "hb_platform.h"
#include "hb_testing.h"

hb::kernel::ResourceTable HueberryResources();

namespace apptest {

namespace fs = std::filesystem;

hb::backend::HeadlessBackend& InstallHeadless() {
  auto backend = std::make_unique<hb::backend::HeadlessBackend>();
  // Taken before the move, which leaves `backend` null.
  hb::backend::HeadlessBackend& ui = *backend;
  hb::backend::Install(std::move(backend));
  ui.Open(800, 600, "test");
  // The program's own strings and pictures, as RunProgram would install them.
  hb::kernel::InstallResources(HueberryResources());
  hb::kernel::SetProgramInstance(reinterpret_cast<HINSTANCE>(uintptr_t(0x400000)));
  hb::controls::RegisterSystemClasses();
  hInst = GetModuleHandleA(nullptr);
  return ui;
}

BoxAnswerer::BoxAnswerer(hb::backend::HeadlessBackend& ui, uint32_t key) : ui_(ui), key_(key) {
  thread_ = std::thread([this] {
    size_t answered = 0;
    while (!stop_) {
      std::lock_guard lock(busy_);
      // `answered` keeps a box already dealt with from being answered again. A wait that times out
      // releases `busy_` and lets the loop see `stop_`.
      if (!ui_.WaitTrace("messagebox", "", 50, answered)) continue;
      ++answered;
      ui_.Type(key_);
    }
  });
}

BoxAnswerer::~BoxAnswerer() {
  stop_ = true;
  thread_.join();
}

std::vector<std::string> BoxAnswerer::Boxes() const {
  std::vector<std::string> texts;
  for (const auto& line : ui_.Traces("messagebox")) texts.push_back(line.text);
  return texts;
}

TempDir::TempDir() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps test processes running side by side apart; a leftover folder of the same
  // name is emptied first.
  path_ = fs::temp_directory_path() /
          (std::string("hueberry-") + test->name() + "-" + std::to_string(getpid()));
  fs::remove_all(path_);
  fs::create_directories(path_);
  fs::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Steps out of the folder before deleting it; the error codes keep the destructor from throwing.
  fs::current_path(fs::temp_directory_path(), ignored);
  fs::remove_all(path_, ignored);
}

std::vector<unsigned char> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace apptest
