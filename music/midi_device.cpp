// The MIDI output device: which one, opening it to a known state, closing it.
#include <cstring>
#include <mutex>

#include "base/diagnostics.h"
#include "music/midi_messages.h"

void MIDIMESSAGES::User_Opendevice(HWND hWnd) {
  WriteLog("MIDIMESSAGES::User_Opendevice objFile.hMidiOut %i",
           int(reinterpret_cast<intptr_t>(objFile.hMidiOut)));
  if (objFile.hMidiOut) return;
  SelectDevice();
  // Opening takes its time (sixteen program changes 10 ms apart); a song
  // playing silently meanwhile goes on.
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
  for (BYTE channel = 0; channel < 16; ++channel) {
    SendProgramChange(hMidiOut, channel, 0);
    Sleep(10);
  }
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
