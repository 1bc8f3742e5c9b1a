// The small interface between the platform layer and what stands under it: a
// driver, the real SDL2 one (backend/sdl) or the headless one that the tests
// drive (backend/headless). The layer sees only this interface and the driver
// installed; start-up picks which.
//
// Everything here is called on the program's main thread, except Wake(), which
// any thread may call to end a WaitForEvent early (a message posted from the
// music thread, a signal) and which never touches the display.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include <string>
#include <string_view>

#include "hb_spooler.h"
#include "hb_surface.h"

namespace hb::backend {

enum class EventType {
  MouseMove,    // x, y
  MouseButton,  // x, y, button (1 left, 2 middle, 3 right), down
  Key,          // vk, scancode, down, repeat, mods
  Quit,         // the desktop asked the program to close
  Activate,     // active: the program's window gained (true) or lost (false) the desktop's focus
  Expose,       // the screen must be presented again (window uncovered, resized)
  EndSession,   // the display failed a request: it cannot be relied on, and the program is asked to end
};

enum KeyMods : uint16_t { kModShift = 1, kModCtrl = 2, kModAlt = 4, kModCaps = 8 };

struct InputEvent {
  EventType type = EventType::MouseMove;
  int x = 0, y = 0;     // pointer position in screen (800 x 600) coordinates
  int button = 0;
  bool down = false;
  uint32_t vk = 0;        // Windows virtual-key code
  uint32_t scancode = 0;  // backend's scan code; TranslateKey reads it back
  bool repeat = false;
  uint16_t mods = 0;
  bool active = false;
  // When it happened: milliseconds of CLOCK_BOOTTIME, the clock that the
  // kernel's tick count reads, truncated to 32 bits.
  uint32_t time = 0;
};

// The clock an event's time is read on, as it reads now.
uint32_t EventTimeNow();

// A part of the screen that is no longer what the last Present showed, in
// screen pixels: left and top inclusive, right and bottom exclusive.
struct ScreenArea {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// A cursor picture: ARGB (0xAARRGGBB) pixels, top row first, and its hot spot.
// System cursors are named instead, so that the desktop's own can be used.
struct CursorImage {
  enum class System { None, Arrow, Wait, IBeam, Cross, Hand } system = System::None;
  int width = 0, height = 0, hotX = 0, hotY = 0;
  std::vector<uint32_t> argb;
};

// Sampled sound as the audio output takes it: interleaved PCM frames, 8-bit
// samples unsigned, 16-bit samples signed little-endian.
struct PcmSound {
  int rate = 0;      // frames a second
  int channels = 0;  // 1 or 2
  int bits = 0;      // 8 or 16
  const uint8_t* data = nullptr;
  size_t bytes = 0;  // a whole number of frames
};

// The sound effects' output: one voice, so a new sound replaces the one
// playing; a loop repeats without a gap until stopped or replaced. Play keeps
// a copy of what it needs: the caller's bytes may go once it returns.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Play(const PcmSound& sound, bool loop) = 0;
  virtual void Stop() = 0;
  virtual bool Playing() = 0;  // a sound is still sounding
  // How loud each side is, 0 silent to 0xFFFF full (where every output
  // starts): for the sound playing and every later one.
  virtual void SetVolume(uint16_t left, uint16_t right) {}
};

// One open MIDI output: a device or the built-in synthesizer. Closing it is
// destroying it. Any thread may send (the sequencer sends from the timer's).
class MidiPort {
 public:
  virtual ~MidiPort() = default;
  // A packed short message: status in bits 0-7, data bytes in 8-15 and 16-23.
  virtual void Send(uint32_t message) = 0;
  // Every note off on every channel (a device also gets its controllers reset).
  virtual void Reset() = 0;
};

// The MIDI seam: the external output devices in the system's order, and the
// built-in synthesizer (id -1).
class MidiOutput {
 public:
  static constexpr int kSynthesizer = -1;
  virtual ~MidiOutput() = default;
  virtual int Count() = 0;  // external devices
  // The device's product name; false when it cannot be read.
  virtual bool Name(int id, std::string* name) = 0;
  // Null when the device (or the synthesizer) cannot be opened.
  virtual std::unique_ptr<MidiPort> Open(int id) = 0;
  // How loud the output is on each side, 0 silent to 0xFFFF full (where it
  // starts), for what it plays now and after any later Open. False when it
  // has no loudness of its own (an external device: its own knob decides).
  virtual bool SetVolume(int id, uint16_t left, uint16_t right) { return false; }
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Opens the program's screen of the given size; false when there is no display.
  virtual bool Open(int width, int height, const char* title) = 0;
  virtual void Close() = 0;

  // Shows the composed screen. The surface has the size given to Open;
  // `changed` says which parts of it differ from the last Present (empty: all
  // of it, as after the desktop lost what the window showed), so that only
  // those need reach the display.
  virtual void Present(const Surface& screen, const std::vector<ScreenArea>& changed) = 0;

  // Takes the next pending input event, if any, without waiting.
  virtual bool PollEvent(InputEvent* ev) = 0;
  // Waits until an event is pending, Wake() is called, or timeoutMs passes
  // (-1: no limit). Spurious returns are allowed.
  virtual void WaitForEvent(int timeoutMs) = 0;
  virtual void Wake() = 0;

  // The character a key produces with the keyboard layout in force, or 0.
  virtual char32_t TranslateKey(uint32_t vk, uint32_t scancode, uint16_t mods) = 0;

  virtual void SetCursor(const CursorImage* cursor) = 0;  // null hides it
  virtual void GetPointer(int* x, int* y) = 0;            // last known, screen coordinates

  // The display-mode stand-in: full screen with the picture scaled to fit.
  virtual bool SetFullScreen(bool on) = 0;
  virtual void SetIcon(const uint32_t* argb, int width, int height) = 0;
  virtual void SetTitle(const char* title) = 0;  // what the desktop calls the program's window
  virtual void Raise() = 0;  // bring the program's window to the front
  // Whether the desktop shows the program's window minimised (iconified),
  // and bringing it back from there to where it was.
  virtual bool Minimized() = 0;
  virtual void Restore() = 0;
  virtual void Beep() = 0;
  // The audio output, or null when there is no audio device.
  virtual AudioOutput* Audio() { return nullptr; }
  // MIDI output, or null when the backend has none at all.
  virtual MidiOutput* MidiDevices() { return nullptr; }
  // The print system, or null when the backend has none.
  virtual print::Spooler* PrintSpooler() { return nullptr; }

  // Things the layer wants a test to be able to see (a message box shown, a
  // window created); the real backend ignores them.
  virtual void Trace(std::string_view category, std::string_view text) {}
};

// The backend in use. Installed once, before the program runs.
Backend* Current();
void Install(std::unique_ptr<Backend> backend);
// The process is ending (exit has been called): a backend destroyed now
// leaves the display to the process's end, so that nothing of the window
// system runs among the static destructors.
bool ProcessExiting();

// What ends the program when its display has gone for good (the X server
// ended, the connection was killed): run on the main thread, from inside
// whichever call of the backend met the loss, and it must not return, for
// nothing of the display can be used any more and the window system's
// library would end the process itself. From then on the backend touches the
// display no more. A loss met on another thread wakes the main thread, which
// runs the handler; that thread waits for the end. Without a handler the
// process ends with code 1.
using DisplayLostHandler = void (*)();
void SetDisplayLostHandler(DisplayLostHandler handler);
DisplayLostHandler CurrentDisplayLostHandler();

// The real driver (backend/sdl), or null when SDL cannot open a display.
// `windowed`: full screen is refused, so the window stays a window beside the
// others. The headless driver is HeadlessBackend (hb_headless.h).
std::unique_ptr<Backend> CreateSdlBackend(bool windowed);

}  // namespace hb::backend
