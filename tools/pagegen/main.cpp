// hb_pagegen PAGES_DIR OUT_DIR [LOOK_DIR]: rasterizes each line-art page from
// its SVG at 660 x 460, thresholds it to pure line and background and writes
// the 1-bit page file. Before writing, it checks that the picture can be
// colored as meant: enough separate areas, and the points the drawing names as
// belonging to different areas really are apart (a gap in a line would let one
// fill run into the next). With LOOK_DIR it also writes, for a person to look
// at, each page as a PNG and the same page with every area in a color of its
// own.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <queue>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/bmp.h"
#include "tools/common/raster.h"

namespace {

constexpr int W = 660, H = 460;

struct Page {
    std::vector<uint8_t> line;  // 1 = line pixel, top row first
    bool isLine(int x, int y) const { return line[size_t(y) * W + x] != 0; }
};

Page rasterize(const std::string& svg) {
    hbtools::Surface s(W, H);
    cairo_set_source_rgb(s.cr(), 1, 1, 1);
    cairo_paint(s.cr());
    hbtools::drawSvg(s.cr(), svg, 0, 0, W, H);
    hbtools::Image img = s.opaque();
    Page p;
    p.line.resize(size_t(W) * H);
    for (size_t i = 0; i < img.px.size(); ++i) {
        uint32_t c = img.px[i];
        int lum = (int((c >> 16) & 255) * 3 + int((c >> 8) & 255) * 6 + int(c & 255)) / 10;
        p.line[i] = lum < 140;
    }
    return p;
}

// Areas as the fill sees them: background pixels joined through their four neighbours.
struct Regions {
    std::vector<int> label;  // -1 on lines
    std::vector<int> size;
};

Regions regions(const Page& p) {
    Regions r;
    r.label.assign(size_t(W) * H, -1);
    std::queue<int> q;
    for (int start = 0; start < W * H; ++start) {
        if (p.line[start] || r.label[start] >= 0) continue;
        int id = int(r.size.size());
        r.size.push_back(0);
        r.label[start] = id;
        q.push(start);
        while (!q.empty()) {
            int i = q.front();
            q.pop();
            r.size[id]++;
            int x = i % W, y = i / W;
            auto visit = [&](int nx, int ny) {
                if (nx < 0 || ny < 0 || nx >= W || ny >= H) return;
                int j = ny * W + nx;
                if (!p.line[j] && r.label[j] < 0) { r.label[j] = id; q.push(j); }
            };
            visit(x, y - 1); visit(x, y + 1); visit(x - 1, y); visit(x + 1, y);
        }
    }
    return r;
}

// The drawing states its expectations in a comment:
//   hb-check regions>=N apart: x,y x,y ...
struct Expectation {
    int minRegions = 25;
    std::vector<std::pair<int, int>> apart;
};

Expectation expectation(const std::string& svgPath) {
    std::ifstream in(svgPath);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    Expectation e;
    std::smatch m;
    if (std::regex_search(text, m, std::regex(R"(hb-check regions>=(\d+))"))) e.minRegions = std::stoi(m[1]);
    if (std::regex_search(text, m, std::regex(R"(apart:([0-9, ]+))"))) {
        std::string list = m[1];
        std::regex pt(R"((\d+),(\d+))");
        for (auto it = std::sregex_iterator(list.begin(), list.end(), pt); it != std::sregex_iterator(); ++it)
            e.apart.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
    }
    return e;
}

// No child can aim at an area this small.
constexpr int kSmallestArea = 40;
// Below this an area is hard for a small hand to hit; the drawing should avoid it.
constexpr int kComfortableArea = 150;

// Where lines meet at a sharp angle, a few background pixels can be left shut
// in; those become line. Each one is named, so that the drawing can be put
// right where it should be.
int closeSpecks(const std::string& name, Page& p) {
    Regions r = regions(p);
    std::vector<int> at(r.size.size(), -1);
    for (size_t i = 0; i < r.label.size(); ++i)
        if (r.label[i] >= 0 && at[r.label[i]] < 0) at[r.label[i]] = int(i);
    int closed = 0;
    for (size_t id = 0; id < r.size.size(); ++id)
        if (r.size[id] < kSmallestArea)
            std::printf("%s: closed a speck of %d px at %d,%d\n", name.c_str(), r.size[id], at[id] % W, at[id] / W);
    for (size_t i = 0; i < r.label.size(); ++i)
        if (r.label[i] >= 0 && r.size[r.label[i]] < kSmallestArea) { p.line[i] = 1; ++closed; }
    return closed;
}

// A line pixel that is in no 2 x 2 block of line pixels is a hairline: the
// threshold left a lone corner or a one-pixel neck where a line runs at a
// slant. Each one is made part of the fullest 2 x 2 block it belongs to, so
// every line is at least two pixels thick everywhere.
bool inFullBlock(const Page& p, int x, int y) {
    for (int by = y - 1; by <= y; ++by)
        for (int bx = x - 1; bx <= x; ++bx) {
            if (bx < 0 || by < 0 || bx + 1 >= W || by + 1 >= H) continue;
            if (p.isLine(bx, by) && p.isLine(bx + 1, by) && p.isLine(bx, by + 1) && p.isLine(bx + 1, by + 1)) return true;
        }
    return false;
}

int thickenHairlines(Page& p) {
    int added = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!p.isLine(x, y) || inFullBlock(p, x, y)) continue;
            int bestX = -1, bestY = -1, best = -1;
            for (int by = y - 1; by <= y; ++by)
                for (int bx = x - 1; bx <= x; ++bx) {
                    if (bx < 0 || by < 0 || bx + 1 >= W || by + 1 >= H) continue;
                    int n = p.isLine(bx, by) + p.isLine(bx + 1, by) + p.isLine(bx, by + 1) + p.isLine(bx + 1, by + 1);
                    if (n > best) { best = n; bestX = bx; bestY = by; }
                }
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    uint8_t& v = p.line[size_t(bestY + dy) * W + size_t(bestX + dx)];
                    if (!v) { v = 1; ++added; }
                }
        }
    return added;
}

// The page as a person sees it, and every area in a color of its own.
void writeLooks(const std::string& dir, const std::string& name, const Page& p) {
    Regions r = regions(p);
    hbtools::Surface plain(W, H), areas(W, H);
    auto put = [](const hbtools::Surface& s, int x, int y, uint32_t c) {
        auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s.surface()) +
                                                size_t(y) * size_t(cairo_image_surface_get_stride(s.surface())));
        row[x] = 0xFF000000u | c;
    };
    cairo_surface_flush(plain.surface());
    cairo_surface_flush(areas.surface());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int id = r.label[size_t(y) * W + x];
            put(plain, x, y, id < 0 ? 0x000000 : 0xFFFFFF);
            // a fixed scramble of the area number gives neighbours far-apart hues
            uint32_t h = uint32_t(id) * 2654435761u;
            put(areas, x, y, id < 0 ? 0x000000 : (0x404040 | (h >> 8 & 0xBFBFBF)));
        }
    cairo_surface_mark_dirty(plain.surface());
    cairo_surface_mark_dirty(areas.surface());
    cairo_surface_write_to_png(plain.surface(), (dir + "/" + name + ".png").c_str());
    cairo_surface_write_to_png(areas.surface(), (dir + "/" + name + "-areas.png").c_str());
}

// Returns the problems found, empty when the page is good.
std::vector<std::string> check(const std::string& name, const Page& p, const Expectation& e) {
    std::vector<std::string> bad;
    Regions r = regions(p);
    if (int(r.size.size()) < e.minRegions)
        bad.push_back(name + ": only " + std::to_string(r.size.size()) + " areas, expected at least " +
                      std::to_string(e.minRegions) + " (a line has a gap)");
    for (size_t id = 0; id < r.size.size(); ++id)
        if (r.size[id] < kComfortableArea && r.size[id] >= kSmallestArea)
            std::printf("%s: a small area of %d px\n", name.c_str(), r.size[id]);
    for (size_t id = 0; id < r.size.size(); ++id)
        if (r.size[id] < kSmallestArea) bad.push_back(name + ": an area of only " + std::to_string(r.size[id]) + " px is left");
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (p.isLine(x, y) && !inFullBlock(p, x, y))
                bad.push_back(name + ": hairline at " + std::to_string(x) + "," + std::to_string(y));
    std::vector<int> seen;
    for (auto [x, y] : e.apart) {
        if (x >= W || y >= H || p.isLine(x, y)) { bad.push_back(name + ": check point " + std::to_string(x) + "," + std::to_string(y) + " is on a line"); continue; }
        int id = r.label[size_t(y) * W + x];
        for (size_t k = 0; k < seen.size(); ++k)
            if (seen[k] == id)
                bad.push_back(name + ": " + std::to_string(x) + "," + std::to_string(y) + " and " +
                              std::to_string(e.apart[k].first) + "," + std::to_string(e.apart[k].second) + " are one area (leak)");
        seen.push_back(id);
    }
    std::printf("%s: %zu areas, largest %d px\n", name.c_str(), r.size.size(),
                r.size.empty() ? 0 : *std::max_element(r.size.begin(), r.size.end()));
    return bad;
}

void writePage(const std::string& path, const Page& p) {
    // entry 0 black, entry 1 white: a clear bit is line, a set bit background
    auto bytes = hbtools::bmp1Bytes("CO", W, H, {0x000000, 0xFFFFFF}, [&](int x, int y) { return !p.isLine(x, y); });
    hbtools::saveBytes(path, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: hb_pagegen PAGES_DIR OUT_DIR [LOOK_DIR]\n");
        return 2;
    }
    const std::string in = argv[1], out = argv[2], look = argc == 4 ? argv[3] : "";
    int failures = 0;
    try {
        for (const char* name : {"bones", "duck", "parrots", "pig", "spider", "buy_me"}) {
            const std::string svg = in + "/" + name + ".svg";
            Page p = rasterize(svg);
            // thickening can pinch off a sliver and closing a speck can leave a
            // hairline, so both run until neither changes anything
            int closed = 0, thickened = 0;
            for (int round = 0; round < 8; ++round) {
                const int t = thickenHairlines(p), c = closeSpecks(name, p);
                thickened += t;
                closed += c;
                if (!t && !c) break;
            }
            if (closed) std::printf("%s: %d speck pixels closed\n", name, closed);
            if (thickened) std::printf("%s: %d pixels added to hairlines\n", name, thickened);
            auto bad = check(name, p, expectation(svg));
            for (auto& b : bad) std::fprintf(stderr, "hb_pagegen: %s\n", b.c_str());
            failures += int(bad.size());
            // a page that fails is kept aside for a look, never delivered
            writePage(out + "/" + name + (bad.empty() ? ".col" : ".col.rejected"), p);
            if (!look.empty()) writeLooks(look, name, p);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hb_pagegen: %s\n", e.what());
        return 1;
    }
    return failures ? 1 : 0;
}
