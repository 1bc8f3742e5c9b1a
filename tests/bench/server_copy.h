#pragma once

// Milliseconds the X server on $DISPLAY takes, on average over `rounds`, to
// copy a whole screen from shared memory to a window; -1 when it
// offers no shared memory.
double ServerCopyMs(int rounds);
