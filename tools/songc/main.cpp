// hb_songc SCORE OUT.mid: compiles a small text score into a Standard MIDI
// File, format 1: a tempo track, then one track per instrument.
//
// The score, one statement per line, ';' starts a comment:
//   tempo 96              quarter notes per minute
//   time 4/4              time signature (written to the tempo track), before
//                         the first track
//   track Melody          starts a track; the lines after it belong to it:
//   channel 0             MIDI channel 0-15 (9 is percussion)
//   program 12            General MIDI program, 0-127
//   volume 90             controller 7;  pan 64  controller 10
// and note lines: tokens NOTE/LEN, where NOTE is a pitch such as C4, F#3, Bb5
// (C4 is key 60), a key number such as 36, several joined by '+' for a chord,
// or 'r' for a rest; LEN is 1, 2, 4, 8 or 16, with a '.' for dotted. 'vN' sets
// the velocity of the notes that follow; '{ ... }xN' plays the braces N times;
// '|' is a bar line: the notes before it must fill whole bars of the time
// signature, so a miscounted bar is caught where it is written.
//
// Every track lasts exactly as long as the others; the End of Track of every
// track, the tempo track's included, stands at the end of the last bar, and
// every note ends before it (each note is let go a little before its full
// length), so a player that starts the song again at the end finds no note
// still sounding and no bar cut short.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/common/bmp.h"

namespace {

constexpr int kPpq = 480;

struct Event {
    uint32_t tick;
    int order;  // note-offs before note-ons at the same tick
    std::vector<uint8_t> bytes;
};

struct Track {
    std::string name;
    uint32_t barTicks = 0;
    int channel = 0, program = 0, volume = 100, pan = 64;
    std::vector<std::string> tokens;
};

struct Song {
    int tempo = 100, num = 4, den = 4;
    std::vector<Track> tracks;
};

[[noreturn]] void fail(int line, const std::string& what) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

Song parse(std::istream& in) {
    Song song;
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string text = raw.substr(0, raw.find(';'));
        std::istringstream ls(text);
        std::string word;
        if (!(ls >> word)) continue;
        auto number = [&]() {
            int v;
            if (!(ls >> v)) fail(lineNo, "a number is missing after '" + word + "'");
            return v;
        };
        if (word == "tempo") { song.tempo = number(); continue; }
        if (word == "time") {
            if (!song.tracks.empty()) fail(lineNo, "the time signature comes before the first track");
            std::string sig;
            ls >> sig;
            if (std::sscanf(sig.c_str(), "%d/%d", &song.num, &song.den) != 2) fail(lineNo, "time wants N/M");
            continue;
        }
        if (word == "track") {
            Track t;
            t.barTicks = uint32_t(kPpq * 4 * song.num / std::max(song.den, 1));
            std::getline(ls >> std::ws, t.name);
            song.tracks.push_back(t);
            continue;
        }
        if (song.tracks.empty()) fail(lineNo, "notes before the first track");
        Track& t = song.tracks.back();
        if (word == "channel") { t.channel = number(); continue; }
        if (word == "program") { t.program = number(); continue; }
        if (word == "volume") { t.volume = number(); continue; }
        if (word == "pan") { t.pan = number(); continue; }
        std::istringstream all(text);
        while (all >> word) t.tokens.push_back(word + "@" + std::to_string(lineNo));
    }
    return song;
}

int pitch(const std::string& s, int line) {
    if (std::isdigit(static_cast<unsigned char>(s[0]))) return std::stoi(s);
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = char(std::toupper(static_cast<unsigned char>(s[0])));
    if (letter < 'A' || letter > 'G') fail(line, "not a note: " + s);
    size_t i = 1;
    int key = base[letter - 'A'];
    while (i < s.size() && (s[i] == '#' || s[i] == 'b')) key += s[i++] == '#' ? 1 : -1;
    if (i >= s.size()) fail(line, "octave missing: " + s);
    int octave = std::stoi(s.substr(i));
    int midi = (octave + 1) * 12 + key;
    if (midi < 0 || midi > 127) fail(line, "out of range: " + s);
    return midi;
}

uint32_t length(const std::string& s, int line) {
    bool dotted = !s.empty() && s.back() == '.';
    int d = std::atoi(s.c_str());
    if (d != 1 && d != 2 && d != 4 && d != 8 && d != 16) fail(line, "length must be 1, 2, 4, 8 or 16: " + s);
    uint32_t ticks = uint32_t(kPpq * 4 / d);
    return dotted ? ticks * 3 / 2 : ticks;
}

// Expands repeats and turns the tokens into timed events.
void play(const std::vector<std::string>& toks, size_t& i, size_t end, const Track& t, uint32_t& tick,
          int& velocity, std::vector<Event>& out) {
    while (i < end) {
        std::string tok = toks[i];
        int line = std::stoi(tok.substr(tok.rfind('@') + 1));
        tok = tok.substr(0, tok.rfind('@'));
        if (tok == "|") {
            if (t.barTicks && tick % t.barTicks)
                fail(line, "the bar line falls " + std::to_string(tick % t.barTicks) + " ticks into a bar");
            ++i;
            continue;
        }
        if (tok == "{") {
            // find the matching close
            size_t depth = 0, j = i;
            for (; j < toks.size(); ++j) {
                std::string w = toks[j].substr(0, toks[j].rfind('@'));
                if (w == "{") ++depth;
                else if (w.rfind("}", 0) == 0 && --depth == 0) break;
            }
            if (j == toks.size()) fail(line, "'{' is never closed");
            std::string close = toks[j].substr(0, toks[j].rfind('@'));
            int times = close.size() > 2 && close[1] == 'x' ? std::stoi(close.substr(2)) : 1;
            for (int k = 0; k < times; ++k) {
                size_t body = i + 1;
                play(toks, body, j, t, tick, velocity, out);
            }
            i = j + 1;
            continue;
        }
        if (tok[0] == '}') fail(line, "'}' without '{'");
        if (tok[0] == 'v' && tok.size() > 1 && std::isdigit(static_cast<unsigned char>(tok[1]))) {
            velocity = std::clamp(std::stoi(tok.substr(1)), 1, 127);
            ++i;
            continue;
        }
        size_t slash = tok.find('/');
        if (slash == std::string::npos) fail(line, "a length is missing: " + tok);
        uint32_t len = length(tok.substr(slash + 1), line);
        std::string notes = tok.substr(0, slash);
        if (notes != "r") {
            std::stringstream ns(notes);
            std::string n;
            // a little air before the next note keeps repeated notes apart
            uint32_t sounding = len > 60 ? len - 30 : len;
            while (std::getline(ns, n, '+')) {
                uint8_t key = uint8_t(pitch(n, line));
                uint8_t ch = uint8_t(t.channel & 15);
                out.push_back({tick, 1, {uint8_t(0x90 | ch), key, uint8_t(velocity)}});
                out.push_back({tick + sounding, 0, {uint8_t(0x80 | ch), key, 0x40}});
            }
        }
        tick += len;
        ++i;
    }
}

void varLen(hbtools::ByteWriter& o, uint32_t v) {
    uint8_t buf[5];
    int n = 0;
    buf[n++] = uint8_t(v & 0x7F);
    while (v >>= 7) buf[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n) o.u8(buf[--n]);
}

void chunk(hbtools::ByteWriter& file, std::vector<Event> events, uint32_t endTick) {
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
    hbtools::ByteWriter body;
    uint32_t now = 0;
    for (const Event& e : events) {
        varLen(body, e.tick - now);
        now = e.tick;
        body.bytes(e.bytes.data(), e.bytes.size());
    }
    varLen(body, endTick > now ? endTick - now : 0);
    body.u8(0xFF); body.u8(0x2F); body.u8(0x00);
    file.bytes("MTrk", 4);
    const uint32_t n = uint32_t(body.size());
    file.u8(uint8_t(n >> 24)); file.u8(uint8_t(n >> 16)); file.u8(uint8_t(n >> 8)); file.u8(uint8_t(n));
    file.bytes(body.data().data(), body.size());
}

Event meta(uint8_t type, const std::vector<uint8_t>& data) {
    Event e{0, -1, {0xFF, type, uint8_t(data.size())}};
    for (uint8_t b : data) e.bytes.push_back(b);
    return e;
}

Event nameEvent(const std::string& s) { return meta(0x03, std::vector<uint8_t>(s.begin(), s.end())); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hb_songc SCORE OUT.mid\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        Song song = parse(in);
        if (song.tracks.empty()) throw std::runtime_error("the score has no tracks");

        std::vector<std::vector<Event>> tracks;
        uint32_t songEnd = 0;
        for (const Track& t : song.tracks) {
            std::vector<Event> ev{nameEvent(t.name)};
            const uint8_t ch = uint8_t(t.channel & 15);
            ev.push_back({0, -1, {uint8_t(0xC0 | ch), uint8_t(t.program & 127)}});
            ev.push_back({0, -1, {uint8_t(0xB0 | ch), 7, uint8_t(std::clamp(t.volume, 0, 127))}});
            ev.push_back({0, -1, {uint8_t(0xB0 | ch), 10, uint8_t(std::clamp(t.pan, 0, 127))}});
            uint32_t tick = 0;
            int velocity = 80;
            size_t i = 0;
            play(t.tokens, i, t.tokens.size(), t, tick, velocity, ev);
            // a track that runs short or long would drift against the others on every loop
            if (songEnd && tick != songEnd)
                throw std::runtime_error("track " + t.name + " lasts " + std::to_string(tick) + " ticks, the first " +
                                         std::to_string(songEnd));
            songEnd = tick;
            tracks.push_back(std::move(ev));
        }

        const uint32_t bar = uint32_t(kPpq * 4 * song.num / std::max(song.den, 1));
        if (songEnd % bar) throw std::runtime_error("the song ends " + std::to_string(songEnd % bar) + " ticks into its last bar");

        const uint32_t usPerQuarter = uint32_t(60000000 / std::max(song.tempo, 1));
        int denPow = 0;
        while ((1 << denPow) < song.den) ++denPow;
        std::vector<Event> tempo{nameEvent("Hueberry"),
                                 meta(0x51, {uint8_t(usPerQuarter >> 16), uint8_t(usPerQuarter >> 8), uint8_t(usPerQuarter)}),
                                 meta(0x58, {uint8_t(song.num), uint8_t(denPow), 24, 8})};

        hbtools::ByteWriter file;
        file.bytes("MThd", 4);
        file.u8(0); file.u8(0); file.u8(0); file.u8(6);
        const uint16_t count = uint16_t(tracks.size() + 1);
        file.u8(0); file.u8(1);
        file.u8(uint8_t(count >> 8)); file.u8(uint8_t(count));
        file.u8(uint8_t(kPpq >> 8)); file.u8(uint8_t(kPpq & 0xFF));
        // every track ends with the song, so a player that loops starts all of them together
        chunk(file, tempo, songEnd);
        for (auto& t : tracks) chunk(file, t, songEnd);
        file.save(argv[2]);
        std::printf("hb_songc: %zu tracks, %.1f s\n", tracks.size(), songEnd / double(kPpq) * 60.0 / song.tempo);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hb_songc: %s\n", e.what());
        return 1;
    }
    return 0;
}
