// The pacing that the fill and the clear animation share: at most one screen
// update per change of the tick count, a looping sound once an animation has
// run 450 ms, and one waiting message handled between steps so that the rest
// of the program (paints, timers, the music's messages) stays alive.
#pragma once

#include <windows.h>

extern DWORD dwLastTick;     // the tick count at the last screen update, or at the start
extern DWORD dwNowTick;      // the tick count last read
extern DWORD dwLoopSoundAt;  // the start tick + 450
extern int32_t bLoopSound;   // the loop sound was started during this animation

// The clock starts, and sound `idLoopSound` becomes due 450 ms from now. The
// screen is taken to show the page as it is now.
void StartAnimation(int idLoopSound);
// Returns once the tick count differs from the last update's; sleeps a
// millisecond between readings, which keeps the pace and spares the core.
void WaitNextTick();
// Starts the loop sound at the first update later than 450 ms after the start.
void StartLoopSoundWhenDue();
// The page, drawn straight on the main window: during an animation only the
// parts changed since the last update (MarkPageChanged), else all of it.
void ShowPage();
// Handles one waiting message of the thread, if any. A WM_QUIT taken here is
// posted again and no further message is taken until the animation ends, so
// that the main loop sees it and ends the program.
void PumpOneMessage();
// The final state on the screen, and the loop sound stopped if it ran.
void EndAnimation();
