// MIDI output over the backend's MIDI seam: the external devices in the
// system's order, and the MIDI mapper, which is the layer's own synthesizer.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "hb_backend.h"
#include "mm/mm_shutdown.h"
#include "mm/mm_timer.h"
#include "win_mm.h"

namespace {

using hb::backend::MidiOutput;
using hb::backend::MidiPort;

// Its address is the HMIDIOUT given to the caller. Whoever takes it out of Handles() must delete
// it.
struct OpenDevice {
  std::unique_ptr<MidiPort> port;
  int id;  // the backend's: MidiOutput::kSynthesizer for the mapper
};

// The handles given out and not yet closed. Sends take the lock too, so a
// handle closed on one thread is never used half-destroyed on another.
std::mutex& HandleLock() {
  static std::mutex m;
  return m;
}
// Touch the set only with HandleLock held.
std::set<OpenDevice*>& Handles() {
  static std::set<OpenDevice*> s;
  return s;
}

MidiOutput* Midi() {
  hb::backend::Backend* b = hb::backend::Current();
  return b ? b->MidiDevices() : nullptr;
}

// Minus one widened to pointer size counts as the mapper too.
bool IsMapper(UINT_PTR id) { return id == MIDI_MAPPER || id == UINT_PTR(-1); }

// Compares the pointer without following it, so a closed or made-up handle gives null. The caller
// keeps HandleLock for as long as it uses the result.
OpenDevice* Find(HMIDIOUT h) {
  auto* d = reinterpret_cast<OpenDevice*>(h);
  return Handles().count(d) ? d : nullptr;
}

}  // namespace

UINT midiOutGetNumDevs(void) {
  MidiOutput* midi = Midi();
  return midi ? UINT(std::max(0, midi->Count())) : 0;
}

MMRESULT midiOutGetDevCapsA(UINT_PTR uDeviceID, LPMIDIOUTCAPSA pmoc, UINT cbmoc) {
  if (!pmoc) return MMSYSERR_INVALPARAM;
  MIDIOUTCAPSA caps{};
  caps.vDriverVersion = 0x0100;
  caps.wChannelMask = 0xFFFF;
  std::string name;
  if (IsMapper(uDeviceID)) {
    name = "MIDI Mapper";
    caps.wTechnology = MOD_MAPPER;
    caps.dwSupport = MIDICAPS_VOLUME | MIDICAPS_LRVOLUME;
  } else {
    MidiOutput* midi = Midi();
    // The clamp comes before the cast: a count of -1 would turn into a huge unsigned limit and let
    // every id through.
    if (!midi || uDeviceID >= UINT_PTR(std::max(0, midi->Count()))) return MMSYSERR_BADDEVICEID;
    if (!midi->Name(int(uDeviceID), &name)) return MMSYSERR_NODRIVER;
    caps.wTechnology = MOD_MIDIPORT;
  }
  const size_t n = std::min(name.size(), size_t(MAXPNAMELEN - 1));
  std::memcpy(caps.szPname, name.data(), n);
  caps.szPname[n] = '\0';
  // A caller with a shorter structure gets only its first cbmoc bytes.
  std::memcpy(pmoc, &caps, std::min<size_t>(cbmoc, sizeof caps));
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutOpen(LPHMIDIOUT phmo, UINT uDeviceID, DWORD_PTR dwCallback, DWORD_PTR dwInstance,
                     DWORD fdwOpen) {
  (void)dwCallback;
  (void)dwInstance;
  if (!phmo) return MMSYSERR_INVALPARAM;
  *phmo = nullptr;
  // No callback is ever made, so an open that asks for one is refused.
  if ((fdwOpen & CALLBACK_TYPEMASK) != CALLBACK_NULL) return MMSYSERR_NOTSUPPORTED;
  MidiOutput* midi = Midi();
  if (!midi) return MIDIERR_NODEVICE;
  int id;
  if (IsMapper(uDeviceID)) {
    id = MidiOutput::kSynthesizer;
  } else {
    if (uDeviceID >= UINT(std::max(0, midi->Count()))) return MMSYSERR_BADDEVICEID;
    id = int(uDeviceID);
  }
  std::unique_ptr<MidiPort> port = midi->Open(id);
  if (!port) return MMSYSERR_ALLOCATED;
  auto* d = new OpenDevice{std::move(port), id};
  {
    // The device enters the set before the caller gets its handle, so the first send already finds
    // it.
    std::lock_guard lock(HandleLock());
    Handles().insert(d);
  }
  *phmo = reinterpret_cast<HMIDIOUT>(d);
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDIOUT hmo) {
  std::lock_guard lock(HandleLock());
  OpenDevice* d = Find(hmo);
  if (!d) return MMSYSERR_INVALHANDLE;
  d->port->Reset();
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutShortMsg(HMIDIOUT hmo, DWORD dwMsg) {
  std::lock_guard lock(HandleLock());
  OpenDevice* d = Find(hmo);
  if (!d) return MMSYSERR_INVALHANDLE;
  d->port->Send(dwMsg);
  return MMSYSERR_NOERROR;
}

// Takes an open handle or a device id in its place. The volume is set by backend id, not on the
// one open port.
MMRESULT midiOutSetVolume(HMIDIOUT hmo, DWORD dwVolume) {
  int id;
  {
    std::lock_guard lock(HandleLock());
    if (OpenDevice* d = Find(hmo)) {
      id = d->id;
    } else {
      // Not an open handle, so the value itself is read as a device id. Only the mapper's goes on
      // to the backend; an external device in range gives MMSYSERR_NOTSUPPORTED, and any other
      // value is a bad handle.
      const auto raw = reinterpret_cast<UINT_PTR>(hmo);
      if (IsMapper(raw) || raw == UINT_PTR(UINT(MIDI_MAPPER))) {
        id = MidiOutput::kSynthesizer;
      } else {
        MidiOutput* midi = Midi();
        if (!midi || raw >= UINT_PTR(std::max(0, midi->Count()))) return MMSYSERR_INVALHANDLE;
        return MMSYSERR_NOTSUPPORTED;
      }
    }
  }
  MidiOutput* midi = Midi();
  if (!midi) return MMSYSERR_NODRIVER;
  // The low word goes first: 0x4000FFFF passes 0xFFFF, then 0x4000.
  return midi->SetVolume(id, LOWORD(dwVolume), HIWORD(dwVolume)) ? MMSYSERR_NOERROR : MMSYSERR_NOTSUPPORTED;
}

MMRESULT midiOutClose(HMIDIOUT hmo) {
  // Declared outside the locked block, so the port is destroyed after the lock is released and its
  // closing holds up no other handle.
  std::unique_ptr<OpenDevice> d;
  {
    std::lock_guard lock(HandleLock());
    OpenDevice* found = Find(hmo);
    if (!found) return MMSYSERR_INVALHANDLE;
    Handles().erase(found);
    d.reset(found);
  }
  return MMSYSERR_NOERROR;  // the port closes as d goes
}

namespace hb::mm {

// Ends what the program left open and traces the counts if any is nonzero.
void Shutdown() {
  const int timers = ShutdownTimers();
  std::set<OpenDevice*> left;
  {
    std::lock_guard lock(HandleLock());
    // The swap empties the shared set under the lock. A send in progress finishes first and later
    // ones find no handle, so the loop below can reset and delete without the lock.
    left.swap(Handles());
  }
  for (OpenDevice* d : left) {
    d->port->Reset();
    delete d;
  }
  const int periods = PeriodsBegun();
  // The pointers in left are already deleted here; only its size may be used.
  if (backend::Backend* b = backend::Current(); b && (timers || periods || !left.empty()))
    b->Trace("mm", "left at the end: " + std::to_string(timers) + " timers, " + std::to_string(left.size()) +
                       " MIDI outputs, " + std::to_string(periods) + " timer periods");
}

}  // namespace hb::mm
