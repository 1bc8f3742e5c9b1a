// The headless driver, the dummy beside the real one, and what a test reads
// of it: its recorders of the screen, of sound, of MIDI and of print jobs.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hb_backend.h"
#include "hb_spooler.h"

// The headless backend's audio output: plays nothing, records every sound
// asked for (what it was, looped or not, when it began and how it ended) so
// that a test can see what would have been heard.
namespace hb::backend {

class HeadlessAudio final : public AudioOutput {
 public:
  using Clock = std::chrono::steady_clock;
  enum class End { None, Stopped, Replaced };

  struct Sound {
    int serial = 0;          // 1 for the first sound played, 2 for the next...
    uint64_t hash = 0;       // HashOf the PCM bytes
    size_t bytes = 0;
    int rate = 0, channels = 0, bits = 0;
    std::vector<uint8_t> head;  // the first bytes (up to 16) of the PCM
    bool loop = false;
    Clock::time_point started{}, ended{};  // ended: meaningful when `end` is not None
    End end = End::None;

    Clock::duration Length() const;  // of one pass
    // Ended by a stop or a new sound before one pass had played.
    bool CutOff() const { return end != End::None && ended - started < Length(); }
  };

  // --- AudioOutput (the program's main thread) ---
  void Play(const PcmSound& sound, bool loop) override;
  void Stop() override;
  bool Playing() override;
  void SetVolume(uint16_t left, uint16_t right) override;

  // --- Test side (any thread) ---
  std::vector<Sound> Sounds() const;
  // Every volume set, packed as waveOutSetVolume takes it (left in the low word).
  std::vector<uint32_t> Volumes() const;
  int Stops() const;  // Stop calls, also those with nothing playing
  // Waits until `count` sounds in all have been started. False on timeout.
  bool WaitSounds(size_t count, int timeoutMs = 5000) const;
  // FNV-1a of the bytes: what a test compares with the sound it expects.
  static uint64_t HashOf(const void* data, size_t bytes);

 private:
  bool PlayingLocked(Clock::time_point now) const;
  void EndLocked(End how, Clock::time_point now);

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Sound> sounds_;
  int stops_ = 0;
  std::vector<uint32_t> volumes_;
};

}  // namespace hb::backend

// The headless backend's MIDI output: sends nothing anywhere, records every
// open, message, reset and close with its time, so that a test can compare
// what the program sent with a table. The devices it offers are set by the
// test (none by default: only the synthesizer, id -1).
namespace hb::backend {

class HeadlessMidi final : public MidiOutput {
 public:
  enum class Kind { Open, Short, Reset, Close, Volume };
  struct Event {
    Kind kind = Kind::Short;
    int device = 0;         // the id it was opened with (-1: the synthesizer)
    int port = 0;           // 1 for the first port opened, 2 for the next... (0: Volume)
    uint32_t message = 0;   // Short; Volume: left in the low word, right in the high
    uint32_t time = 0;      // ms, the layer's clock (timeGetTime, EventTimeNow)
  };

  // --- MidiOutput (any thread) ---
  int Count() override;
  bool Name(int id, std::string* name) override;
  std::unique_ptr<MidiPort> Open(int id) override;
  // Recorded; only the synthesizer has a volume, as with the real driver.
  bool SetVolume(int id, uint16_t left, uint16_t right) override;

  // --- Test side (any thread) ---
  void SetDevices(std::vector<std::string> names);
  // The device's capabilities cannot be read (it is still counted).
  void SetUnreadable(int id, bool unreadable = true);
  // Opening this id (-1: the synthesizer) fails.
  void SetRefused(int id, bool refused = true);
  std::vector<Event> Events() const;
  // Only the short messages, packed, in the order sent.
  std::vector<uint32_t> Messages() const;
  void Clear();
  // Waits until `count` events in all have been recorded. False on timeout.
  bool WaitEvents(size_t count, int timeoutMs = 5000) const;
  // Ports open now.
  int OpenPorts() const;

 private:
  class Port;
  void Record(Kind kind, int device, int port, uint32_t message);

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::string> names_;
  std::set<int> unreadable_, refused_;
  std::vector<Event> events_;
  int ports_ = 0, open_ = 0;
};

}  // namespace hb::backend

// A spooler that prints nothing and keeps every job it is given: its PDF,
// options and how it ended. Tests set its destinations and, to see failures
// handled, which step of a job fails. Safe to read from any thread.
namespace hb::print {

class RecordingSpooler final : public Spooler {
 public:
  enum class State { Open, Finished, Cancelled };
  enum class Failure { None, Create, Page, Send, Finish };

  struct RecordedDestination {
    std::string name;
    bool isDefault = false;
    MediaInfo media;
  };

  struct Job {
    int id = 0;
    std::string destination, title;
    JobOptions options;
    int pages = 0;
    int chunks = 0;  // chunks of the PDF taken
    std::vector<uint8_t> pdf;
    State state = State::Open;

    // The value of option `name`, empty when it was not given.
    std::string Option(const std::string& name) const;
  };

  // One default destination, "Recorder": US letter ("na_letter_8.5x11in"),
  // quarter-inch margins, 300 dpi.
  RecordingSpooler();

  // --- Test side ---
  void SetDestinations(std::vector<RecordedDestination> destinations);  // empty: none set up
  // The step of every later job that fails (None: all succeed).
  void SetFailure(Failure failure);
  std::vector<Job> Jobs() const;
  int OpenJobs() const;
  // Waits until `count` jobs have ended (finished or cancelled). False on timeout.
  bool WaitJobsEnded(size_t count, int timeoutMs = 5000) const;
  void Clear();  // forgets the jobs

  // --- Spooler ---
  std::vector<Destination> Destinations() override;
  bool Media(const std::string& destination, MediaInfo* out) override;
  std::unique_ptr<SpoolJob> CreateJob(const std::string& destination, const std::string& title,
                                      const JobOptions& options) override;

  // Used by the recorder's jobs.
  bool AddPage(int id);
  bool Take(int id, const uint8_t* data, size_t bytes);
  bool Finish(int id);
  void Cancel(int id);

 private:
  Job* Find(int id);
  size_t EndedLocked() const;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<RecordedDestination> destinations_;
  std::vector<Job> jobs_;
  Failure failure_ = Failure::None;
  int nextId_ = 1;
};

}  // namespace hb::print

// The headless backend: no display, input scripted by a test, the presented
// screen kept for reading. The program runs on its own thread (the program's
// "main thread"); a test drives it from another one through this interface.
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
  print::Spooler* PrintSpooler() override { return &prints_; }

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
  // Runs `fn` on the program's thread, the next time it looks for input, and
  // waits for it to have run: for what only the program's thread may touch
  // (its windows). False, and never run, when the program did not look within
  // the time or has closed the backend; one already under way is waited for.
  bool RunOnProgramThread(std::function<void()> fn, int timeoutMs = 5000);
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
  // The print jobs sent, and the destinations offered (one default
  // "Recorder", US letter at 300 dpi, unless the test sets others).
  print::RecordingSpooler& Prints() { return prints_; }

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
  std::deque<std::pair<uint64_t, std::function<void()>>> calls_;  // for the program's thread
  uint64_t callsAsked_ = 0, callsDone_ = 0;  // the last ticket given, and the last one run
  uint64_t taken_ = 0, given_ = 0;  // events injected and events the program took
  std::optional<uint32_t> inputTime_;

  void Inject(const InputEvent& ev);

  HeadlessAudio audio_;
  HeadlessMidi midi_;
  print::RecordingSpooler prints_;
};

}  // namespace hb::backend
