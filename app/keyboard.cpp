#include "app/keyboard.h"

#include "base/state.h"
#include "page/page_image.h"
#include "ui/buttons.h"

namespace {

constexpr DWORD FLASH_MS = 125;

struct Shortcut {
  WPARAM key;
  int id;
};

constexpr Shortcut kCharShortcuts[] = {
    {'C', IDC_CLEAR}, {'c', IDC_CLEAR}, {'I', IDC_INFO}, {'i', IDC_INFO},
    {'P', IDC_PRINT}, {'p', IDC_PRINT}, {'Q', IDC_QUIT}, {'q', IDC_QUIT},
    // Backspace, and Ctrl+Z, which types the control character 26
    {'\b', IDC_UNDO}, {0x1A, IDC_UNDO},
};

// The button shows its down face for a moment; the state changes repaint at
// once, which is why the wait may keep the thread to itself.
void FlashButton(int id) {
  HWND button = MainButtonWindow(id);
  SendMessageA(button, BM_SETSTATE, TRUE, 0);
  WaitTicks(FLASH_MS);
  SendMessageA(button, BM_SETSTATE, FALSE, 0);
}

void PostCommand(HWND hwnd, int id) { PostMessageA(hwnd, WM_COMMAND, WPARAM(id), 0); }

}  // namespace

LRESULT OnChar(HWND hwnd, WPARAM ch) {
  if (nScreenState == SCREEN_PAGE) {
    for (const Shortcut& shortcut : kCharShortcuts) {
      if (shortcut.key != ch) continue;
      // A button a parent has switched off takes no key either.
      if (!IsWindowEnabled(MainButtonWindow(shortcut.id))) break;
      FlashButton(shortcut.id);
      if (shortcut.id == IDC_QUIT) WaitTicks(FLASH_MS);
      PostCommand(hwnd, shortcut.id);
      break;
    }
  }
  SetFocus(hwnd);
  return 0;
}

LRESULT OnKeyDown(HWND hwnd, WPARAM vk) {
  int id = 0;
  if (nScreenState != SCREEN_PAGE) {
    if (vk == VK_RETURN || vk == VK_SPACE) id = IDC_INTRO_OK;
  } else if (vk == VK_PRIOR || vk == VK_UP) {
    id = IDC_UP;
  } else if (vk == VK_NEXT || vk == VK_DOWN) {
    id = IDC_DOWN;
  }
  if (id) {
    FlashButton(id);
    PostCommand(hwnd, id);
  }
  return 0;
}

LRESULT OnMouseMove(LPARAM lParam) {
  if (nScreenState != SCREEN_PAGE) return 0;
  const int x = LOWORD(lParam), y = HIWORD(lParam);
  ptMouse = {x, y};
  const bool overPage = x >= PAGE_LEFT && x < PAGE_LEFT + PAGE_WIDTH && y >= PAGE_TOP &&
                        y < PAGE_TOP + PAGE_HEIGHT;
  hCurCursor = overPage ? hEditCursor : hArrowCursor;
  SetCursor(hCurCursor);
  return 0;
}

void WaitTicks(DWORD ms) {
  const DWORD start = GetTickCount();
  // The time passed, not the time reached, so that the count wrapping round
  // after 49.7 days neither ends the wait early nor makes it endless.
  // Sleeping a little between reads costs nothing in accuracy at 64 ticks a second.
  while (GetTickCount() - start < ms) Sleep(1);
}
