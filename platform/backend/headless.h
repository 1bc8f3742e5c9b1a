// The headless backend: no display, input scripted by a test, the presented
// screen kept for reading. The program runs on its own thread (the program's
// "main thread"); a test drives it from another one through this interface.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "backend/headless_audio.h"
#include "backend/headless_midi.h"

namespace hb::backend {

class HeadlessBackend : public Backend {
 public:
  struct TraceLine {
    std::string category, text;
  };

  HeadlessBackend();
  ~HeadlessBackend() override;

  // --- Backend ---
  bool Open(int width, int height, const char* title) override;
  void Close() override;
  void Present(const Surface& screen, const std::vector<ScreenArea>& changed) override;
  bool PollEvent(InputEvent* ev) override;
  void WaitForEvent(int timeoutMs) override;
  void Wake() override;
  char32_t TranslateKey(uint32_t vk, uint32_t scancode, uint16_t mods) override;
  void SetCursor(const CursorImage* cursor) override;
  void GetPointer(int* x, int* y) override;
  bool SetFullScreen(bool on) override;
  void SetIcon(const uint32_t* argb, int width, int height) override;
  void SetTitle(const char* title) override;
  void Raise() override;
  bool Minimized() override;
  void Restore() override;
  void Beep() override;
  void Trace(std::string_view category, std::string_view text) override;
  AudioOutput* Audio() override { return &audio_; }
  MidiOutput* MidiDevices() override { return &midi_; }

  // --- Test side (any thread) ---
  // Input as a person would give it. Keys take a US layout: vk 'A' with
  // kModShift types "A".
  void MoveMouse(int x, int y);
  void PressMouse(int x, int y, int button = 1);
  void ReleaseMouse(int x, int y, int button = 1);
  void Click(int x, int y);  // move, press, release
  void KeyDown(uint32_t vk, uint16_t mods = 0, bool repeat = false);
  void KeyUp(uint32_t vk, uint16_t mods = 0);
  void Type(uint32_t vk, uint16_t mods = 0);  // down then up
  void RequestQuit();                         // the desktop's close request
  void FailDisplay();                         // the display failed a request
  void SetActive(bool active);
  // The desktop minimises the window (true) or brings it back (false).
  void SetMinimized(bool minimized);
  // Events injected from now on happened at this time (milliseconds of the
  // boot clock, as InputEvent::time); nullopt: when they are injected.
  void SetInputTime(std::optional<uint32_t> time);

  // Waits until the program has taken every injected event and is blocked
  // waiting for more (or has closed the backend). False on timeout.
  bool WaitIdle(int timeoutMs = 5000);
  // Waits for a trace line of the category whose text contains `needle`
  // (empty: any), looking at the lines of that category from the `from`-th on
  // (0: all of them, also those recorded before the call). False on timeout.
  bool WaitTrace(const std::string& category, const std::string& needle = "", int timeoutMs = 5000,
                 size_t from = 0);
  // Makes SetFullScreen(true) fail, as a display that refuses the mode would.
  void RefuseFullScreen(bool refuse);

  Surface Screen() const;         // the last presented screen (empty before the first)
  // Keeps this part of every screen presented from now on, so that a test can
  // see what was shown only for a moment (a button's flash).
  void WatchRegion(int x, int y, int width, int height);
  std::vector<Surface> WatchedFrames() const;
  int PresentCount() const;
  // The `changed` areas of every present so far, in order (an empty list: all
  // of the screen).
  std::vector<std::vector<ScreenArea>> ChangedAreas() const;
  std::vector<TraceLine> Traces() const;
  std::vector<TraceLine> Traces(const std::string& category) const;
  size_t TraceCount(const std::string& category) const;
  CursorImage::System CursorSystem() const;  // None for a picture cursor or none at all
  bool CursorIsPicture() const;
  bool FullScreen() const;
  bool Closed() const;
  bool Raised() const;  // Raise() was called since the backend was opened
  int Beeps() const;
  std::string Title() const;  // as last given to Open or SetTitle
  HeadlessAudio& Sounds() { return audio_; }  // what was played
  HeadlessMidi& Midi() { return midi_; }  // MIDI devices offered, and what was sent

 private:
  void MouseButton(int x, int y, int button, bool down);
  void Key(uint32_t vk, uint16_t mods, bool down, bool repeat);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<InputEvent> events_;
  Surface screen_;
  int presents_ = 0;
  std::vector<std::vector<ScreenArea>> changedAreas_;
  struct { int left = 0, top = 0, right = 0, bottom = 0; } watch_;
  std::vector<Surface> watched_;
  std::vector<TraceLine> traces_;
  CursorImage cursor_{};
  bool hasCursor_ = false;
  bool fullScreen_ = false;
  bool refuseFullScreen_ = false;
  bool raised_ = false;
  bool minimized_ = false;
  std::string title_;
  bool open_ = false;
  bool closed_ = false;
  bool waiting_ = false;  // blocked in WaitForEvent with nothing pending
  bool woken_ = false;
  int beeps_ = 0;
  int pointerX_ = 0, pointerY_ = 0;
  uint64_t taken_ = 0, given_ = 0;  // events injected and events the program took
  std::optional<uint32_t> inputTime_;

  void Inject(const InputEvent& ev);

  HeadlessAudio audio_;
  HeadlessMidi midi_;
};

}  // namespace hb::backend
