#include "base/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "base/ending.h"
#include "base/state.h"

int32_t bLogEnabled;
int32_t dwLogStart;

namespace {
constexpr const char* kLogFile = "log.txt";
}  // namespace

void InitLogSwitch() {
  const char* value = std::getenv("HUEBERRY_LOG");
  bLogEnabled = value && std::strcmp(value, "1") == 0;
}

int WriteLog(const char* fmt, ...) {
  char stamp[20];
  std::snprintf(stamp, sizeof stamp, "%i:  ", int32_t(timeGetTime()) / 100 - dwLogStart);
  if (!bLogEnabled) return 1;

  // The sequencer's restart writes from the timer's thread: one line at a time.
  static std::mutex csLog;
  std::lock_guard<std::mutex> hold(csLog);
  // Opened and closed for every line, so that each line is on disk when we return.
  std::error_code error;
  const bool existed = std::filesystem::exists(kLogFile, error);
  FILE* log = std::fopen(kLogFile, "a+");
  if (!log) return 0;
  std::fseek(log, 0, SEEK_END);
  const long before = std::ftell(log);
  std::fputs(stamp, log);
  va_list args;
  va_start(args, fmt);
  std::vfprintf(log, fmt, args);
  va_end(args);
  std::fputc('\n', log);
  bool written = std::fflush(log) == 0 && !std::ferror(log);
  written = std::fclose(log) == 0 && written;
  if (written) return 1;
  // A line that did not fit (a full disk) is taken back whole: the log never
  // ends in half a line, and is not left behind empty by its first line.
  if (!existed)
    std::filesystem::remove(kLogFile, error);
  else if (before >= 0)
    std::filesystem::resize_file(kLogFile, std::uintmax_t(before), error);
  return 0;
}

void AssertBox(const char* expr, const char* file, unsigned line) {
  char text[256];
  std::snprintf(text, sizeof text, "at line %u in file %s: \"%s\": OK to continue.", line, file, expr);
  MessageBeep(0);
  int answer = MessageBoxA(hWndMain, text, "ASSERTION FAILURE", MB_OKCANCEL | MB_ICONERROR | MB_TASKMODAL);
  // Destroying the window here would free what the caller, or code further up
  // the stack, is still using; the main loop destroys it once they are done.
  if (answer != IDOK && hWndMain) DestroyFromMainLoop();
}
