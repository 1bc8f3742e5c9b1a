// The heap's freed memory, given back to the system.
#pragma once

namespace hb::kernel {

// Gives the memory that the heap holds freed back to the system, when at
// least a megabyte more than at the last time lies freed; looks at most once
// a second. Start-up frees a good deal (decoding, the synthesizer's loading)
// that the allocator would otherwise keep resident for the whole run.
// Called where the main thread is about to wait.
void GiveBackFreedHeap();

}  // namespace hb::kernel
