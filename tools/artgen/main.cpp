// hb_artgen RESOURCES_DIR GEN_DIR [CATALOG.mo...]: draws every bitmap, the
// cursor and the icon the program embeds, and writes GEN_DIR/art.manifest
// naming them. The pictures with words are drawn again in the language of
// each compiled catalog given, as "<name>.<lang>".
// hb_artgen --desktop-icons RESOURCES_DIR OUT_DIR: the desktop entry's icons.
#include <cstdio>
#include <exception>
#include <string_view>

#include "tools/artgen/art.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--desktop-icons") {
        try {
            art::writeDesktopIcons(argv[2], argv[3]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "hb_artgen: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: hb_artgen RESOURCES_DIR GEN_DIR [CATALOG.mo...] | --desktop-icons RESOURCES_DIR OUT_DIR\n");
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
        for (int i = 3; i < argc; ++i) {
            art::useCatalog(argv[i]);
            out.setLanguage(art::drawingLanguage());
            art::makeTitles(out);
            art::makeFaces(out);
            art::makeScreens(out);
        }
        out.writeManifest();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hb_artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
