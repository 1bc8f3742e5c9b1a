// Small writers for the Windows bitmap family the program embeds and delivers:
// plain BMP files at 1, 8 and 24 bits, and the 32-bit cursor and icon files.
// Rows are handed over top row first; the writers store them bottom-up, padded
// to 4 bytes, as the format wants.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace hbtools {

// 0xAARRGGBB, straight (not premultiplied) alpha, top row first.
struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    Image() = default;
    Image(int width, int height, uint32_t fill = 0xFF000000u) : w(width), h(height), px(size_t(width) * height, fill) {}
    uint32_t& at(int x, int y) { return px[size_t(y) * w + x]; }
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

class ByteWriter {
public:
    void u8(uint8_t v) { b.push_back(v); }
    void u16(uint16_t v) { u8(uint8_t(v)); u8(uint8_t(v >> 8)); }
    void u32(uint32_t v) { u16(uint16_t(v)); u16(uint16_t(v >> 16)); }
    void i32(int32_t v) { u32(uint32_t(v)); }
    void bytes(const void* p, size_t n) { auto* c = static_cast<const uint8_t*>(p); b.insert(b.end(), c, c + n); }
    size_t size() const { return b.size(); }
    const std::vector<uint8_t>& data() const { return b; }
    void save(const std::string& path) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) throw std::runtime_error("cannot create " + path);
        bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
        ok = (std::fclose(f) == 0) && ok;
        if (!ok) throw std::runtime_error("cannot write " + path);
    }
private:
    std::vector<uint8_t> b;
};

inline void infoHeader(ByteWriter& o, int w, int h, int bits, uint32_t imageBytes, uint32_t colors) {
    o.u32(40); o.i32(w); o.i32(h); o.u16(1); o.u16(uint16_t(bits));
    o.u32(0); o.u32(imageBytes); o.i32(2835); o.i32(2835); o.u32(colors); o.u32(0);
}

// A BMP file. `signature` is "BM" for ordinary bitmaps; the page files carry "CO".
// `palette` holds 0xRRGGBB entries (empty for 24 bits); `rows` is a callback
// that appends the packed, unpadded bytes of display row y.
template <class RowFn>
std::vector<uint8_t> bmpBytes(const char* signature, int w, int h, int bits,
                              const std::vector<uint32_t>& palette, RowFn rows) {
    const uint32_t stride = ((uint32_t(w) * bits + 31) / 32) * 4;
    const uint32_t offBits = 14 + 40 + 4 * uint32_t(palette.size());
    const uint32_t imageBytes = stride * uint32_t(h);
    ByteWriter o;
    o.u8(uint8_t(signature[0])); o.u8(uint8_t(signature[1]));
    o.u32(offBits + imageBytes); o.u16(0); o.u16(0); o.u32(offBits);
    infoHeader(o, w, h, bits, imageBytes, bits <= 8 ? uint32_t(palette.size()) : 0);
    for (uint32_t c : palette) { o.u8(uint8_t(c)); o.u8(uint8_t(c >> 8)); o.u8(uint8_t(c >> 16)); o.u8(0); }
    std::vector<uint8_t> row;
    for (int y = h - 1; y >= 0; --y) {
        row.clear();
        rows(y, row);
        row.resize(stride, 0);
        o.bytes(row.data(), row.size());
    }
    return o.data();
}

inline void saveBytes(const std::string& path, const std::vector<uint8_t>& b) {
    ByteWriter o; o.bytes(b.data(), b.size()); o.save(path);
}

inline void writeBmp24(const std::string& path, const Image& img) {
    saveBytes(path, bmpBytes("BM", img.w, img.h, 24, {}, [&](int y, std::vector<uint8_t>& r) {
        for (int x = 0; x < img.w; ++x) {
            uint32_t c = img.at(x, y);
            r.push_back(uint8_t(c)); r.push_back(uint8_t(c >> 8)); r.push_back(uint8_t(c >> 16));
        }
    }));
}

inline void writeBmp8(const std::string& path, int w, int h, const std::vector<uint32_t>& palette,
                      const std::vector<uint8_t>& index) {
    if (palette.empty() || palette.size() > 256) throw std::runtime_error("bad palette for " + path);
    saveBytes(path, bmpBytes("BM", w, h, 8, palette, [&](int y, std::vector<uint8_t>& r) {
        r.insert(r.end(), index.begin() + size_t(y) * w, index.begin() + size_t(y + 1) * w);
    }));
}

// 1-bit: `bit(x, y)` true sets the pixel to palette entry 1.
template <class BitFn>
std::vector<uint8_t> bmp1Bytes(const char* signature, int w, int h, const std::vector<uint32_t>& palette, BitFn bit) {
    return bmpBytes(signature, w, h, 1, palette, [&](int y, std::vector<uint8_t>& r) {
        for (int x0 = 0; x0 < w; x0 += 8) {
            uint8_t v = 0;
            for (int k = 0; k < 8 && x0 + k < w; ++k) if (bit(x0 + k, y)) v |= uint8_t(0x80 >> k);
            r.push_back(v);
        }
    });
}

// ---- 8-bit reduction -------------------------------------------------------
// Exact colors are kept as they are (a palette button must show its color
// exactly, a title band must match its plate); the rest is reduced by median
// cut over the colors actually used, weighted by how often they occur.
struct Indexed {
    std::vector<uint32_t> palette;  // 0xRRGGBB
    std::vector<uint8_t> index;
};

inline Indexed quantize(const Image& img, std::vector<uint32_t> exact = {}) {
    std::map<uint32_t, uint32_t> hist;
    for (uint32_t c : img.px) hist[c & 0xFFFFFF]++;
    Indexed out;
    for (uint32_t c : exact) {
        c &= 0xFFFFFF;
        if (std::find(out.palette.begin(), out.palette.end(), c) == out.palette.end()) out.palette.push_back(c);
    }
    std::vector<std::pair<uint32_t, uint32_t>> rest;
    for (auto [c, n] : hist)
        if (std::find(out.palette.begin(), out.palette.end(), c) == out.palette.end()) rest.push_back({c, n});
    const size_t room = 256 - out.palette.size();
    if (rest.size() <= room) {
        for (auto& e : rest) out.palette.push_back(e.first);
    } else {
        using Box = std::vector<std::pair<uint32_t, uint32_t>>;
        auto ch = [](uint32_t c, int k) { return int((c >> (16 - 8 * k)) & 0xFF); };
        std::vector<Box> boxes{rest};
        while (boxes.size() < room) {
            // split the box with the widest weighted channel range
            int best = -1, bestK = 0; double bestScore = -1;
            for (size_t i = 0; i < boxes.size(); ++i) {
                if (boxes[i].size() < 2) continue;
                for (int k = 0; k < 3; ++k) {
                    int lo = 255, hi = 0; double wsum = 0;
                    for (auto& e : boxes[i]) { lo = std::min(lo, ch(e.first, k)); hi = std::max(hi, ch(e.first, k)); wsum += e.second; }
                    double score = double(hi - lo) * std::sqrt(wsum);
                    if (score > bestScore) { bestScore = score; best = int(i); bestK = k; }
                }
            }
            if (best < 0 || bestScore <= 0) break;
            Box b = std::move(boxes[best]);
            std::sort(b.begin(), b.end(), [&](auto& a, auto& c) { return ch(a.first, bestK) < ch(c.first, bestK); });
            uint64_t total = 0; for (auto& e : b) total += e.second;
            uint64_t acc = 0; size_t cut = 1;
            for (size_t i = 0; i < b.size() - 1; ++i) { acc += b[i].second; if (acc * 2 >= total) { cut = i + 1; break; } }
            boxes[best] = Box(b.begin(), b.begin() + cut);
            boxes.push_back(Box(b.begin() + cut, b.end()));
        }
        for (auto& b : boxes) {
            double r = 0, g = 0, bl = 0, n = 0;
            for (auto& e : b) { r += ch(e.first, 0) * double(e.second); g += ch(e.first, 1) * double(e.second); bl += ch(e.first, 2) * double(e.second); n += e.second; }
            out.palette.push_back((uint32_t(r / n + 0.5) << 16) | (uint32_t(g / n + 0.5) << 8) | uint32_t(bl / n + 0.5));
        }
    }
    std::map<uint32_t, uint8_t> memo;
    out.index.reserve(img.px.size());
    for (uint32_t c : img.px) {
        c &= 0xFFFFFF;
        auto it = memo.find(c);
        if (it == memo.end()) {
            int best = 0; long bestD = -1;
            for (size_t i = 0; i < out.palette.size(); ++i) {
                uint32_t p = out.palette[i];
                long dr = long((p >> 16) & 255) - long((c >> 16) & 255), dg = long((p >> 8) & 255) - long((c >> 8) & 255),
                     db = long(p & 255) - long(c & 255);
                long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (bestD < 0 || d < bestD) { bestD = d; best = int(i); }
            }
            it = memo.emplace(c, uint8_t(best)).first;
        }
        out.index.push_back(it->second);
    }
    return out;
}

inline void writeBmp8(const std::string& path, const Image& img, std::vector<uint32_t> exact = {}) {
    Indexed q = quantize(img, std::move(exact));
    writeBmp8(path, img.w, img.h, q.palette, q.index);
}

// ---- cursor and icon ---------------------------------------------------------
// One 32-bit image as stored in .cur/.ico: a BITMAPINFOHEADER of doubled height,
// BGRA rows bottom-up, then the 1-bit AND mask (set where fully transparent).
inline std::vector<uint8_t> iconImageBytes(const Image& img) {
    ByteWriter o;
    const uint32_t maskStride = ((uint32_t(img.w) + 31) / 32) * 4;
    infoHeader(o, img.w, img.h * 2, 32, uint32_t(img.w * img.h * 4) + maskStride * img.h, 0);
    for (int y = img.h - 1; y >= 0; --y)
        for (int x = 0; x < img.w; ++x) {
            uint32_t c = img.at(x, y);
            o.u8(uint8_t(c)); o.u8(uint8_t(c >> 8)); o.u8(uint8_t(c >> 16)); o.u8(uint8_t(c >> 24));
        }
    for (int y = img.h - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskStride, 0);
        for (int x = 0; x < img.w; ++x)
            if ((img.at(x, y) >> 24) == 0) row[x / 8] |= uint8_t(0x80 >> (x % 8));
        o.bytes(row.data(), row.size());
    }
    return o.data();
}

// type 1: icon (the two words are planes and bit count); type 2: cursor (hot spot).
inline void writeIconDir(const std::string& path, int type, const std::vector<Image>& images, int hotX = 0, int hotY = 0) {
    ByteWriter o;
    o.u16(0); o.u16(uint16_t(type)); o.u16(uint16_t(images.size()));
    std::vector<std::vector<uint8_t>> blobs;
    for (auto& im : images) blobs.push_back(iconImageBytes(im));
    uint32_t offset = 6 + 16 * uint32_t(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        o.u8(uint8_t(images[i].w >= 256 ? 0 : images[i].w)); o.u8(uint8_t(images[i].h >= 256 ? 0 : images[i].h));
        o.u8(0); o.u8(0);
        if (type == 2) { o.u16(uint16_t(hotX)); o.u16(uint16_t(hotY)); } else { o.u16(1); o.u16(32); }
        o.u32(uint32_t(blobs[i].size())); o.u32(offset);
        offset += uint32_t(blobs[i].size());
    }
    for (auto& b : blobs) o.bytes(b.data(), b.size());
    o.save(path);
}

}  // namespace hbtools
