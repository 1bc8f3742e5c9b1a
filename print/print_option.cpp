/*
 * Carries the print method between the global PrintOption and a small file found by relative name,
 * so the current directory decides which file is used. Loading resets the global to the default
 * first, so any failed open leaves a valid method. Loading and saving share CreateMissing for an
 * absent file and WriteValue for the bytes.
 */
#include "print/print_option.h"

int32_t PrintOption = PRINT_DEFAULT;

namespace {

constexpr const char* kFileName = "printer.dta";

void ToBytes(int32_t value, unsigned char (&bytes)[4]) {
  const uint32_t v = uint32_t(value);
  // Shifting fixes the byte order whatever the machine's own: 2 becomes 2, 0, 0, 0.
  for (int i = 0; i < 4; ++i) bytes[i] = (unsigned char)(v >> (8 * i));
}

// Made only when missing, so that an existing file is never emptied, even by
// another copy that made it meanwhile.
HANDLE CreateMissing() {
  return CreateFileA(kFileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteValue(HANDLE file) {
  unsigned char bytes[4];
  ToBytes(PrintOption, bytes);
  DWORD written = 0;
  // A partial write counts as failure.
  return SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 &&
         WriteFile(file, bytes, sizeof bytes, &written, nullptr) && written == sizeof bytes;
}

}  // namespace

int LoadPrintOption() {
  PrintOption = PRINT_DEFAULT;
  const HFILE file = _lopen(kFileName, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) {
      HANDLE made = CreateMissing();
      if (made != INVALID_HANDLE_VALUE) {
        WriteValue(made);
        CloseHandle(made);
      }
    }
    return 1;
  }
  unsigned char bytes[4] = {};
  _llseek(file, 0, FILE_BEGIN);
  _lread(file, bytes, sizeof bytes);
  _lclose(file);
  // A shorter file sets only the low-order bytes it has.
  PrintOption = int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                        uint32_t(bytes[3]) << 24);
  return 1;
}

int SavePrintOption() {
  HANDLE file = CreateFileA(kFileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // If another copy creates the file between the two calls, CREATE_NEW fails and the save returns
  // 0.
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) file = CreateMissing();
  if (file == INVALID_HANDLE_VALUE) return 0;
  const bool ok = WriteValue(file);
  CloseHandle(file);
  return ok ? 1 : 0;
}
