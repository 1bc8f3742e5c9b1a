// The MIDI output device: which one, opening it to a known state, closing it.
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "base/diagnostics.h"
#include "music/midi_messages.h"

namespace {

// A device just opened is brought to program 0 on every channel, one channel
// every 10 ms as the device needs. The first change goes out at once; the
// others from a timer of their own, so that opening does not hold its caller
// (at start-up, the first screen) for the 160 ms they take. The song waits
// for them: it plays only once the device has settled.
constexpr int kProgramSpacingUs = 10000;

struct Opening {
  HMIDIOUT hMidiOut = nullptr;
  UINT uTimerId = 0;
  // The timer's thread only, but for the start, made before the timer runs.
  BYTE next = 1;  // the channel of the next program change
  std::chrono::steady_clock::time_point last;
  std::atomic<bool> settled{false};  // all sixteen out, and 10 ms since the last
};

// The openings under way or done, one per open handle. The lock is never held
// while a timer is killed, so a program-change callback never waits for it.
std::mutex csOpenings;
std::vector<std::unique_ptr<Opening>>& Openings() {
  static std::vector<std::unique_ptr<Opening>> list;
  return list;
}

// Every period of 10 ms. A period that comes early after a late one lets its
// turn go, so that two changes are never closer than the device needs.
void CALLBACK SendNextProgram(UINT uTimerId, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* o = reinterpret_cast<Opening*>(user);
  const auto now = std::chrono::steady_clock::now();
  if (now - o->last < std::chrono::microseconds(kProgramSpacingUs)) return;
  if (o->next < 16) {
    SendProgramChange(o->hMidiOut, o->next++, 0);
    o->last = now;
    return;
  }
  o->settled = true;
  timeKillEvent(uTimerId);
}

// Takes the opening of `hMidiOut` off the list and stops its timer.
void EndOpening(HMIDIOUT hMidiOut) {
  std::unique_ptr<Opening> gone;
  {
    std::lock_guard<std::mutex> hold(csOpenings);
    auto& list = Openings();
    for (auto it = list.begin(); it != list.end(); ++it) {
      if ((*it)->hMidiOut != hMidiOut) continue;
      gone = std::move(*it);
      list.erase(it);
      break;
    }
  }
  if (gone && !gone->settled) timeKillEvent(gone->uTimerId);  // waits for a change under way
}

}  // namespace

bool MidiDeviceSettled(HMIDIOUT hMidiOut) {
  if (!hMidiOut) return true;
  std::lock_guard<std::mutex> hold(csOpenings);
  for (const auto& o : Openings())
    if (o->hMidiOut == hMidiOut) return o->settled;
  return true;
}

void MIDIMESSAGES::User_Opendevice(HWND hWnd) {
  WriteLog("MIDIMESSAGES::User_Opendevice objFile.hMidiOut %i",
           int(reinterpret_cast<intptr_t>(objFile.hMidiOut)));
  if (objFile.hMidiOut) return;
  SelectDevice();
  // A song playing silently meanwhile goes on.
  HMIDIOUT opened = OpenMidiDevice(UINT(iDevice));
  if (!opened) iDevice = -2;
  std::unique_lock<std::mutex> load = HoldLoads();
  std::unique_lock<std::mutex> song = HoldSong();
  objFile.hWnd = hWnd;
  objFile.hMidiOut = opened;
}

void MIDIMESSAGES::SelectDevice() {
  const UINT count = midiOutGetNumDevs();
  for (UINT i = 0; i < count; ++i) {
    MIDIOUTCAPSA caps{};
    if (midiOutGetDevCapsA(i, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
    char name[sizeof caps.szPname + 1] = {};
    std::memcpy(name, caps.szPname, sizeof caps.szPname);
    if (!std::strstr(name, "401")) {
      iDevice = int32_t(i);
      return;
    }
  }
  iDevice = -1;
}

HMIDIOUT OpenMidiDevice(UINT uDeviceId) {
  HMIDIOUT hMidiOut = nullptr;
  if (midiOutOpen(&hMidiOut, uDeviceId, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return nullptr;
  midiOutReset(hMidiOut);
  EndOpening(hMidiOut);  // a handle closed without CloseDevice may come back
  auto o = std::make_unique<Opening>();
  o->hMidiOut = hMidiOut;
  SendProgramChange(hMidiOut, 0, 0);
  o->last = std::chrono::steady_clock::now();
  o->uTimerId = timeSetEvent(kProgramSpacingUs / 1000, 0, SendNextProgram, reinterpret_cast<DWORD_PTR>(o.get()),
                             TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  if (!o->uTimerId) {
    // No timer to be had: the changes go out here, as the device needs them.
    for (BYTE channel = 1; channel < 16; ++channel) {
      Sleep(kProgramSpacingUs / 1000);
      SendProgramChange(hMidiOut, channel, 0);
    }
    Sleep(kProgramSpacingUs / 1000);
    return hMidiOut;
  }
  std::lock_guard<std::mutex> hold(csOpenings);
  Openings().push_back(std::move(o));
  return hMidiOut;
}

// The song is stopped whether or not a device is open, so that a song
// playing silently keeps no timer past the end of the program.
void MIDIMESSAGES::CloseDevice() {
  std::unique_lock<std::mutex> load = HoldLoads();
  std::unique_lock<std::mutex> song = HoldSong();
  const bool bWasPlaying = objFile.bTimerActive;
  StopPlayback(&objFile);
  if (objFile.hMidiOut) {
    // Stopping the song resets the device; without a song, the reset here
    // still ends whatever an outside synthesizer holds.
    if (!bWasPlaying) midiOutReset(objFile.hMidiOut);
    EndOpening(objFile.hMidiOut);
    midiOutClose(objFile.hMidiOut);
  }
  FreeMidiFile(&objFile);
  objFile.hMidiOut = nullptr;
}

MMRESULT SendShortMsg(HMIDIOUT hMidiOut, DWORD dwMessage) { return midiOutShortMsg(hMidiOut, dwMessage); }

MMRESULT SendChannelMsg(HMIDIOUT hMidiOut, BYTE bStatus, BYTE bChannel, BYTE bData1, BYTE bData2) {
  return SendShortMsg(hMidiOut, DWORD(bStatus | bChannel) | (DWORD(bData1) << 8) | (DWORD(bData2) << 16));
}

MMRESULT SendProgramChange(HMIDIOUT hMidiOut, BYTE bChannel, BYTE bProgram) {
  return SendChannelMsg(hMidiOut, 0xC0, bChannel, bProgram, 0);
}
