// hb_artgen RESOURCES_DIR GEN_DIR: draws every bitmap, the cursor and the icon
// the program embeds, and writes GEN_DIR/art.manifest naming them.
#include <cstdio>
#include <exception>

#include "tools/artgen/art.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hb_artgen RESOURCES_DIR GEN_DIR\n");
        return 2;
    }
    try {
        art::Output out(argv[1], argv[2]);
        art::makeFrame(out);
        art::makeTitles(out);
        art::makeFaces(out);
        art::makePalette(out);
        art::makeScreens(out);
        art::makeCursorAndIcon(out);
        out.writeManifest();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hb_artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
