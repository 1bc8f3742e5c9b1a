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
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "page/line_art.h"
#include "tools/common/bmp.h"
#include "tools/common/raster.h"

namespace {

using lineart::W;
using lineart::H;
using lineart::Page;
using lineart::Regions;
using lineart::kSmallestArea;
using lineart::regions;
using lineart::inFullBlock;

Page rasterize(const std::string& svg) {
    hbtools::Surface s(W, H);
    cairo_set_source_rgb(s.cr(), 1, 1, 1);
    cairo_paint(s.cr());
    hbtools::drawSvg(s.cr(), svg, 0, 0, W, H);
    hbtools::Image img = s.opaque();
    return lineart::threshold(img.px.data());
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

// Below this an area is hard for a small hand to hit; the drawing should avoid it.
constexpr int kComfortableArea = 150;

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
    hbtools::saveBytes(path, lineart::pageFileBytes(p));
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
            const lineart::Finished done = lineart::finish(p, [&](int size, int x, int y) {
                std::printf("%s: closed a speck of %d px at %d,%d\n", name, size, x, y);
            });
            const int closed = done.closed, thickened = done.thickened;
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
