// Support for tests that call the program's functions directly on the test
// thread: a headless backend, and a helper that answers the message boxes the
// code under test shows, the way a person would.
#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hb_headless.h"

namespace apptest {

hb::backend::HeadlessBackend& InstallHeadless();

class BoxAnswerer {
 public:
  explicit BoxAnswerer(hb::backend::HeadlessBackend& ui, uint32_t key = VK_RETURN);
  ~BoxAnswerer();
  // "caption|text|buttons|icon" of every box answered so far.
  std::vector<std::string> Boxes() const;
  // Keeps the answering thread out of the backend while the lock is held:
  // a fork made meanwhile finds no lock of the backend's taken by a thread
  // that the child will not have.
  std::unique_lock<std::mutex> Hold() { return std::unique_lock(busy_); }

 private:
  hb::backend::HeadlessBackend& ui_;
  uint32_t key_;
  std::mutex busy_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A temporary folder made the current directory for one test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::vector<unsigned char> ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

}  // namespace apptest
