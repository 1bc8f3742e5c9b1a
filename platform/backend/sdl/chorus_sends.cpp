/*
 * Finds out which programs of a SoundFont file send sound to the chorus effect. It loads the
 * record lists of the file's pdta chunk, then follows each preset to its zones, their generators
 * and modulators, and the instruments they name. One nonzero send along that path marks the
 * preset's program in `sends`. Marks are only set, never cleared, so the caller provides the
 * starting state.
 */
#include "backend/sdl/chorus_sends.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace hb::backend {

namespace {

constexpr uint16_t kChorusSend = 15;   // the generator
constexpr uint16_t kInstrument = 41;   // a preset zone's instrument
// Bit 0x80 says the low seven bits are a controller number: 0x80 + 93 = 0xDD.
constexpr uint16_t kChorusDepthSource = 0x00DD;  // controller 93, linear, unipolar
constexpr uint16_t kDrumBank = 128;

// Put together byte by byte, so the result does not depend on the host's byte order or on
// alignment.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// unique_ptr skips its deleter for a null pointer, so a failed fopen does not reach fclose.
struct Closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool ReadChorusSends(const std::string& path, ChorusSends* sends) {
  std::unique_ptr<std::FILE, Closer> f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  // Each read seeks first, so reads do not depend on one another's position. A short read fails,
  // while a zero-length one succeeds, as empty chunks need.
  auto readAt = [&](long at, void* to, size_t n) {
    return std::fseek(f.get(), at, SEEK_SET) == 0 && std::fread(to, 1, n, f.get()) == n;
  };
  uint8_t head[12];
  if (!readAt(0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "sfbk", 4) != 0) return false;
  // The chunks of LIST pdta, by name.
  std::map<std::string, std::vector<uint8_t>> lists;
  // The RIFF size leaves out the 8 bytes of tag and size before it.
  const long end = 8 + long(Le32(head + 4));
  for (long at = 12; at + 12 <= end;) {
    uint8_t chunk[12];
    if (!readAt(at, chunk, 12)) return false;
    const long size = long(Le32(chunk + 4));
    if (std::memcmp(chunk, "LIST", 4) == 0 && std::memcmp(chunk + 8, "pdta", 4) == 0) {
      // A LIST's size includes its 4-byte type, so the inner chunks begin at at + 12 but end at at
      // + 8 + size.
      for (long sub = at + 12; sub + 8 <= at + 8 + size;) {
        uint8_t h[8];
        if (!readAt(sub, h, 8)) return false;
        const size_t n = Le32(h + 4);
        // Limits what a damaged size field can make the next lines allocate to 64 MiB per chunk.
        if (n > (64u << 20)) return false;
        std::vector<uint8_t>& list = lists[std::string(reinterpret_cast<char*>(h), 4)];
        list.resize(n);
        if (!readAt(sub + 8, list.data(), n)) return false;
        // Chunks are padded to even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        sub += 8 + long(n) + long(n & 1);
      }
      break;
    }
    at += 8 + size + (size & 1);
  }
  // A missing chunk becomes an empty list here: the size check below rejects the file if a preset,
  // instrument or zone list is absent, while absent generators or modulators simply send nothing.
  // Adding keys to a map does not invalidate the references already taken.
  const std::vector<uint8_t>&phdr = lists["phdr"], &pbag = lists["pbag"], &pgen = lists["pgen"],
                        &pmod = lists["pmod"], &inst = lists["inst"], &ibag = lists["ibag"],
                        &igen = lists["igen"], &imod = lists["imod"];
  // Records: a preset 38 bytes, an instrument 22, a zone 4, a generator 4, a modulator 10.
  if (phdr.size() < 2 * 38 || inst.size() < 2 * 22 || pbag.size() < 4 || ibag.size() < 4) return false;
  auto count = [](const std::vector<uint8_t>& v, size_t size) { return v.size() / size; };
  // Generators [g0, g1) and modulators [m0, m1) of a list send to the chorus.
  auto gensSend = [&](const std::vector<uint8_t>& gens, size_t g0, size_t g1) {
    // The ranges come from the file, so they are also held to the records that exist.
    for (size_t g = g0; g < g1 && g < count(gens, 4); ++g)
      if (Le16(&gens[4 * g]) == kChorusSend && Le16(&gens[4 * g + 2]) != 0) return true;
    return false;
  };
  // A modulator to the chorus send that is not the chorus depth controller's
  // own (which gives nothing while the depth is 0, and is watched apart).
  auto modsSend = [&](const std::vector<uint8_t>& mods, size_t m0, size_t m1) {
    for (size_t m = m0; m < m1 && m < count(mods, 10); ++m) {
      // The fields used are the source at 0, destination at 2, amount at 4 and amount source at 6.
      // The depth controller is exempt only when no second source scales it.
      const uint8_t* r = &mods[10 * m];
      if (Le16(r + 2) == kChorusSend && Le16(r + 4) != 0 && (Le16(r) != kChorusDepthSource || Le16(r + 6) != 0))
        return true;
    }
    return false;
  };
  const size_t instruments = count(inst, 22) - 1;  // the last is the list's end
  // -1 is not yet looked at, 0 no, 1 yes. Presets share instruments, and this way each one's zones
  // are searched once.
  std::vector<int> instrumentSends(instruments, -1);
  auto instrumentSendsAt = [&](size_t i) {
    // A reference past the real instruments counts as sending.
    if (i >= instruments) return true;
    if (instrumentSends[i] < 0) {
      bool any = false;
      // An instrument stores only its first zone; the next record's first zone is where it ends.
      // That is why the list needs its closing record.
      const size_t b0 = Le16(&inst[22 * i + 20]), b1 = Le16(&inst[22 * (i + 1) + 20]);
      // Zones work the same way: b + 1 must exist, as its start indexes end zone b.
      for (size_t b = b0; b < b1 && b + 1 < count(ibag, 4) && !any; ++b)
        any = gensSend(igen, Le16(&ibag[4 * b]), Le16(&ibag[4 * (b + 1)])) ||
              modsSend(imod, Le16(&ibag[4 * b + 2]), Le16(&ibag[4 * (b + 1) + 2]));
      instrumentSends[i] = any;
    }
    return instrumentSends[i] == 1;
  };
  // Stops before the closing record, which is no preset but supplies the zone end of the last one.
  for (size_t p = 0; p + 1 < count(phdr, 38); ++p) {
    const uint8_t* h = &phdr[38 * p];
    const uint16_t program = Le16(h + 20), bank = Le16(h + 22);
    const size_t b0 = Le16(h + 24), b1 = Le16(h + 38 + 24);
    bool any = false;
    for (size_t b = b0; b < b1 && b + 1 < count(pbag, 4) && !any; ++b) {
      const size_t g0 = Le16(&pbag[4 * b]), g1 = Le16(&pbag[4 * (b + 1)]);
      any = gensSend(pgen, g0, g1) || modsSend(pmod, Le16(&pbag[4 * b + 2]), Le16(&pbag[4 * (b + 1) + 2]));
      // The preset's own zones send nothing so far, so look into the instruments they name.
      for (size_t g = g0; g < g1 && g < count(pgen, 4) && !any; ++g)
        if (Le16(&pgen[4 * g]) == kInstrument) any = instrumentSendsAt(Le16(&pgen[4 * g + 2]));
    }
    // Banks other than 128 share one table: program 5 in bank 0 and program 5 in bank 8 both mark
    // melodic[5].
    if (any && program < 128) (bank == kDrumBank ? sends->drums : sends->melodic)[program] = true;
  }
  // True says the file could be read, even when no program sends to the chorus.
  return true;
}

}  // namespace hb::backend
