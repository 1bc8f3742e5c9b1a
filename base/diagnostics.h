// The line log (log.txt, switched on by HUEBERRY_LOG=1) and the assertion box.
#pragma once

#include <windows.h>

extern int32_t bLogEnabled;
extern int32_t dwLogStart;

// Reads the log switch from the environment; called once at start.
void InitLogSwitch();

// Appends one time-stamped line to log.txt while the log is on. 1 when the log
// is off or the line was written, 0 when log.txt cannot be opened.
int WriteLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Reports a failed internal check; Cancel ends the program once the caller
// has returned to the message loop. Called through HB_ASSERT_BOX, so that the
// box names the file and line where the check stands.
void AssertBox(const char* expr, const char* file, unsigned line);

// The box for a check that failed here: the text of what was expected, with
// this file's name (without its folders) and this line.
#define HB_ASSERT_BOX(expr) AssertBox((expr), __FILE_NAME__, __LINE__)
