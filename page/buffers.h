// The page pixels and the two work areas beside them: three fixed blocks
// allocated once at start-up and freed when the main window goes away. Their
// sizes bound the size of a page.
#pragma once

#include <windows.h>

constexpr DWORD PAGE_BUFFER_BYTES = 660 * 460;                // one page, one byte a pixel
constexpr DWORD PRINT_BUFFER_BYTES = (660 + 8) * (460 + 8);  // the page turned, with a margin

extern BYTE* lpDib;       // the page pixels, bottom row first
extern BYTE* lpDibClear;  // clear animation marks; the turned page when printing
extern BYTE* lpDibPrint;  // the print image

// Called with the requested size when an allocation fails; nonzero asks for another try.
using AllocFailHandler = int (*)(DWORD bytes);

AllocFailHandler SetAllocFailHandler(AllocFailHandler handler);
int CallAllocFailHandler(DWORD bytes);

// A zero-filled block that stays in place until FreeLocked, or null.
BYTE* AllocLocked(DWORD bytes);
void FreeLocked(BYTE* p);

int AllocPageBuffers();
