// Message boxes: modal windows of a private class, drawn by the system.
#pragma once

namespace hb::controls {

inline constexpr const char* kMessageBoxClass = "HbMessageBox";

// Registers the message box's window class; part of RegisterSystemClasses.
void RegisterMessageBoxClass();

}  // namespace hb::controls
