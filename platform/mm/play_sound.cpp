// PlaySound: waveform sounds from memory, a resource or a file, on the
// backend's audio output, one at a time.
#include <fstream>
#include <iterator>
#include <vector>

#include "hb_backend.h"
#include "hb_testing.h"
#include "windows.h"

namespace {

// The image last started, for SND_PURGE naming the sound to stop.
const void* lastImage = nullptr;

hb::backend::AudioOutput* Output() {
  hb::backend::Backend* b = hb::backend::Current();
  return b ? b->Audio() : nullptr;
}

// What cannot be played is replaced by the default sound, unless the caller
// asked for silence.
BOOL CannotPlay(DWORD fdwSound) {
  if (!(fdwSound & SND_NODEFAULT))
    if (hb::backend::Backend* b = hb::backend::Current()) b->Beep();
  return FALSE;
}

bool ReadFileBytes(LPCSTR path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// A SND_SYNC sound holds the caller until it has played out.
void WaitToEnd(hb::backend::AudioOutput* out, const hb::backend::PcmSound& pcm) {
  const size_t frameBytes = size_t(pcm.channels) * size_t(pcm.bits / 8);
  const DWORD length = DWORD(pcm.bytes / frameBytes * 1000 / size_t(pcm.rate));
  // The output may lag a buffer or so behind; a device that stops answering
  // must not hold the caller for ever.
  const DWORD limit = length + 1000;
  for (DWORD waited = 0; waited < limit && out->Playing(); waited += 5) Sleep(5);
}

}  // namespace

BOOL PlaySoundA(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound) {
  hb::backend::AudioOutput* out = Output();
  if (!pszSound) {
    if (out) out->Stop();
    lastImage = nullptr;
    return TRUE;
  }
  if (fdwSound & SND_PURGE) {
    if (out && pszSound == lastImage) out->Stop();
    return TRUE;
  }
  if ((fdwSound & SND_LOOP) && !(fdwSound & SND_ASYNC)) return FALSE;

  const uint8_t* image = nullptr;
  size_t size = 0;
  std::vector<uint8_t> file;
  if ((fdwSound & SND_RESOURCE) == SND_RESOURCE) {
    HRSRC resource = FindResourceA(hmod, pszSound, "WAVE");
    if (!resource) return CannotPlay(fdwSound);
    image = static_cast<const uint8_t*>(LockResource(LoadResource(hmod, resource)));
    size = SizeofResource(hmod, resource);
  } else if (fdwSound & SND_MEMORY) {
    image = reinterpret_cast<const uint8_t*>(pszSound);
    size = hb::mm::DeclaredSize(image);
  } else if (fdwSound & SND_ALIAS) {
    return CannotPlay(fdwSound);  // no sound events are registered here
  } else {
    if (!ReadFileBytes(pszSound, &file)) return CannotPlay(fdwSound);
    image = file.data();
    size = file.size();
  }

  hb::backend::PcmSound pcm;
  if (!hb::mm::ParseWave(image, size, &pcm)) return CannotPlay(fdwSound);
  if (!out) return FALSE;
  if ((fdwSound & SND_NOSTOP) && out->Playing()) return FALSE;

  out->Play(pcm, (fdwSound & SND_LOOP) != 0);
  lastImage = pszSound;
  if (!(fdwSound & SND_ASYNC)) WaitToEnd(out, pcm);
  return TRUE;
}

MMRESULT waveOutSetVolume(HWAVEOUT hwo, DWORD dwVolume) {
  const auto device = reinterpret_cast<UINT_PTR>(hwo);
  if (device != 0 && device != UINT_PTR(UINT(WAVE_MAPPER)) && device != UINT_PTR(-1)) return MMSYSERR_BADDEVICEID;
  hb::backend::AudioOutput* out = Output();
  if (!out) return MMSYSERR_NODRIVER;
  out->SetVolume(LOWORD(dwVolume), HIWORD(dwVolume));
  return MMSYSERR_NOERROR;
}
