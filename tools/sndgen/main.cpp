// hb_sndgen: makes the program's sound effects from their descriptions.
//
//   hb_sndgen SOURCE_DIR OUT_DIR     renders every SOURCE_DIR/*.snd into
//                                    OUT_DIR/sound_NN.wav and writes
//                                    OUT_DIR/sounds.manifest for hb_embed
//   hb_sndgen --report FILE.wav...   prints figures of made sounds
//   hb_sndgen --picture DIR FILE.wav...
//                                    draws each sound's waveform and
//                                    spectrogram into DIR/NAME.bmp
//
// The manifest is written last, so a failed run leaves no manifest naming
// sounds that were not made.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/sndgen/analyse.h"
#include "tools/sndgen/sound.h"

namespace {

namespace fs = std::filesystem;
using hb::sndgen::Sound;

// Reports a failed write itself, so callers need only turn false into an exit code.
bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Closing flushes what is still buffered, and a failed flush marks the stream as failed. Testing
  // before this could miss a full disk.
  out.close();
  if (!out) std::fprintf(stderr, "hb_sndgen: cannot write %s\n", path.c_str());
  return bool(out);
}

// An empty `pictureDir` selects printed figures, any other value pictures. The first file that is
// refused ends the run with 1; output for the files before it stays.
int ReportFiles(const std::vector<std::string>& files, const std::string& pictureDir = {}) {
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    hb::sndgen::WaveSamples wave;
    if (!hb::sndgen::ReadWave(bytes, &wave)) {
      std::fprintf(stderr, "hb_sndgen: %s is not a sound of ours\n", file.c_str());
      return 1;
    }
    if (pictureDir.empty()) {
      std::printf("%-16s %s\n", fs::path(file).filename().c_str(), hb::sndgen::Report(wave).c_str());
    } else {
      fs::create_directories(pictureDir);
      hb::sndgen::WritePicture(wave, (fs::path(pictureDir) / fs::path(file).stem()).string() + ".bmp");
    }
  }
  return 0;
}

// Reads all descriptions and checks them against each other before creating `outDir`, so a
// repeated id or name stops the run with nothing written. Description errors leave as exceptions,
// failed writes as a return of 1.
int Make(const fs::path& sources, const fs::path& outDir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(sources))
    if (entry.path().extension() == ".snd") files.push_back(entry.path());
  // Directory iteration has no set order; sorting makes the same one of two clashing sounds get
  // the blame on every machine.
  std::sort(files.begin(), files.end());
  std::vector<Sound> sounds;
  for (const fs::path& f : files) hb::sndgen::ReadDescriptions(f.string(), sounds);
  // Points into `sounds`, which must not grow from here on. Being ordered, the map also puts files
  // and manifest lines in id order, whichever description file a sound came from.
  std::map<int, const Sound*> byId;
  std::set<std::string> aliases;
  for (const Sound& s : sounds) {
    if (!byId.emplace(s.id, &s).second) throw hb::sndgen::DescriptionError(s.where + ": sound " + std::to_string(s.id) + " is described twice");
    if (!s.alias.empty() && !aliases.insert(s.alias).second) throw hb::sndgen::DescriptionError(s.where + ": the name " + s.alias + " is taken");
  }
  fs::create_directories(outDir);
  std::ostringstream manifest;
  manifest << "# Made by hb_sndgen from " << sources.string() << "\n";
  for (const auto& [id, s] : byId) {
    char name[32];
    // The width is a minimum: id 7 gives sound_07.wav, id 123 gives sound_123.wav.
    std::snprintf(name, sizeof name, "sound_%02d.wav", id);
    if (!WriteBytes(outDir / name, hb::sndgen::WaveFile(hb::sndgen::Render(*s), s->bits))) return 1;
    manifest << "WAVE #" << id << " " << name << "\n";
    // The alias is a second manifest line for the same file, so the samples are stored once.
    if (!s->alias.empty()) manifest << "WAVE " << s->alias << " " << name << "\n";
  }
  const std::string text = manifest.str();
  return WriteBytes(outDir / "sounds.manifest", std::vector<uint8_t>(text.begin(), text.end())) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The options are tested before the argument count, or `--report a.wav` would pass for
  // SOURCE_DIR OUT_DIR.
  if (!args.empty() && args[0] == "--report") return ReportFiles({args.begin() + 1, args.end()});
  if (args.size() >= 2 && args[0] == "--picture") return ReportFiles({args.begin() + 2, args.end()}, args[1]);
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: hb_sndgen SOURCE_DIR OUT_DIR | hb_sndgen --report FILE.wav... | hb_sndgen --picture DIR FILE.wav...\n");
    return 2;
  }
  try {
    return Make(args[0], args[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hb_sndgen: %s\n", e.what());
    return 1;
  }
}
