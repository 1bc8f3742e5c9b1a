// What the fuzz targets share: a private folder for the files they write,
// and a check that stops the run with a message, as a crash would, so that
// libFuzzer keeps the input that broke a property.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

// A folder of this process's own, removed when the process ends normally.
// libFuzzer ends some runs without the exit handlers (one on a crash, one
// on a few given files): the folders of processes gone are removed when the
// next one starts.
inline const std::filesystem::path& WorkFolder() {
  static const std::filesystem::path folder = [] {
    namespace fs = std::filesystem;
    // scripts/fuzz names one it removes after the run; else one in memory
    // where there is such a folder, since the savers flush every file they write.
    const char* given = std::getenv("HB_FUZZ_WORK");
    const fs::path base = given && given[0] ? fs::path(given)
                          : fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                         : fs::temp_directory_path();
    const std::string prefix = "hueberry-fuzz-";
    std::error_code error;
    for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() ||
          name.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
        continue;
      const pid_t pid = pid_t(std::stol(name.substr(prefix.size())));
      if (kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(it->path(), error);
    }
    const fs::path p = base / (prefix + std::to_string(getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(WorkFolder(), ignored);
    });
    return p;
  }();
  return folder;
}

// The work folder as the current directory for one input, for the readers
// that look for their file there; libFuzzer's own paths are relative to the
// directory it was started in, which comes back after.
class InWorkFolder {
 public:
  InWorkFolder() : before_(std::filesystem::current_path()) { std::filesystem::current_path(WorkFolder()); }
  ~InWorkFolder() { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

inline std::string WorkFile(const char* name) { return (WorkFolder() / name).string(); }

inline void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
  std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(cond) \
  do {                   \
    if (!(cond)) ::fuzz::Fail(#cond, __FILE__, __LINE__); \
  } while (0)
