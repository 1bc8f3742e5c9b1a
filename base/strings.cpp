/*
 * Loads string-table texts into fixed slots; reloading a slot overwrites its text.
 */
#include "base/strings.h"

#include "base/state.h"

char szText[2][512];

const char* LoadStr(UINT id, int slot) {
  LoadStringA(hInst, id, szText[slot], 511);
  return szText[slot];
}
