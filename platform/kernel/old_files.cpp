// The old-style file calls, as thin forms of the handle-based ones: an HFILE
// is the file's HANDLE value.
#include "win_kernel.h"

namespace {

HANDLE AsHandle(HFILE hFile) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(hFile)); }

HFILE AsHFile(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? HFILE_ERROR : static_cast<HFILE>(reinterpret_cast<intptr_t>(handle));
}

// The share mode an OF_SHARE_* value stands for. Compatibility mode lets
// anyone in, which is how it behaves where files are opened this way.
bool ShareModeFor(int iReadWrite, DWORD* share) {
  switch (iReadWrite & 0x70) {
    case OF_SHARE_COMPAT: *share = FILE_SHARE_READ | FILE_SHARE_WRITE; return true;
    case OF_SHARE_EXCLUSIVE: *share = 0; return true;
    case OF_SHARE_DENY_WRITE: *share = FILE_SHARE_READ; return true;
    case OF_SHARE_DENY_READ: *share = FILE_SHARE_WRITE; return true;
    case OF_SHARE_DENY_NONE: *share = FILE_SHARE_READ | FILE_SHARE_WRITE; return true;
    default: return false;
  }
}

}  // namespace

HFILE _lopen(LPCSTR lpPathName, int iReadWrite) {
  static constexpr DWORD kAccess[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
  DWORD share = 0;
  if ((iReadWrite & 3) > OF_READWRITE || (iReadWrite & ~0x73) || !ShareModeFor(iReadWrite, &share)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  return AsHFile(CreateFileA(lpPathName, kAccess[iReadWrite & 3], share, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
}

HFILE _lcreat(LPCSTR lpPathName, int iAttribute) {
  // 0 normal, 1 read-only, 2 hidden, 4 system; only read-only means anything here.
  if (iAttribute & ~7) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  DWORD attributes = (iAttribute & 1) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  return AsHFile(CreateFileA(lpPathName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, CREATE_ALWAYS, attributes, nullptr));
}

UINT _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes) {
  DWORD done = 0;
  if (!ReadFile(AsHandle(hFile), lpBuffer, uBytes, &done, nullptr)) return static_cast<UINT>(HFILE_ERROR);
  return done;
}

UINT _lwrite(HFILE hFile, LPCCH lpBuffer, UINT uBytes) {
  DWORD done = 0;
  if (!WriteFile(AsHandle(hFile), lpBuffer, uBytes, &done, nullptr)) return static_cast<UINT>(HFILE_ERROR);
  return done;
}

LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin) {
  DWORD position = SetFilePointer(AsHandle(hFile), lOffset, nullptr, static_cast<DWORD>(iOrigin));
  if (position == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) return HFILE_ERROR;
  return static_cast<LONG>(position);
}

HFILE _lclose(HFILE hFile) { return CloseHandle(AsHandle(hFile)) ? 0 : HFILE_ERROR; }
