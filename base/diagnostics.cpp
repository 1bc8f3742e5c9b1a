#include "base/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/ending.h"
#include "base/state.h"

int32_t bLogEnabled;
int32_t dwLogStart;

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
  FILE* log = std::fopen("log.txt", "a+");
  if (!log) return 0;
  std::fputs(stamp, log);
  va_list args;
  va_start(args, fmt);
  std::vfprintf(log, fmt, args);
  va_end(args);
  std::fputc('\n', log);
  std::fclose(log);
  return 1;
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
