// The system "button" class: push buttons drawn by the system, owner-drawn
// buttons that the parent draws on WM_DRAWITEM, and radio buttons, which lie
// on the parent's picture (the parent answers WM_CTLCOLORSTATIC for them) and
// keep the check the parent gives them; an automatic one checks itself and
// clears the rest of its group when clicked.
//
// Behaviour: a press captures the pointer and takes the focus; the button
// shows pushed exactly while the pointer is inside; releasing inside tells the
// parent BN_CLICKED after the button has been drawn up again. Space does the
// same from the keyboard. Every change of the pushed or focus state is drawn at
// once, through GetDC, so that it is seen even while the program is busy; a
// radio button's instead has the parent painted again beneath it.
#pragma once

#include "windows.h"

namespace hb::controls {

inline constexpr const char* kButtonClass = "button";

// The class's window extra bytes: the state bits and the font.
inline constexpr int kButtonExtraBytes = 2 * sizeof(LONG_PTR);

LRESULT CALLBACK ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace hb::controls
