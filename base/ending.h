// An ending asked for by code that cannot carry it out where it stands: the
// assertion box's Cancel, deep inside whatever check failed. The main loop
// carries it out once that code has returned.
#pragma once

// Has the main window destroyed once the main loop is back in control, not
// while code further up the stack still uses what its end releases.
void DestroyFromMainLoop();
// Whether a destruction was asked for since the last call; the request is
// taken with the answer.
bool TakeDestroyRequest();
