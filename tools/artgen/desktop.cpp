// The desktop entry's icons: the same berry as the program's own icon, as PNG
// files in the hicolor theme layout and as the scalable source itself.
#include <cairo.h>

#include <filesystem>
#include <stdexcept>

#include "tools/artgen/art.h"

namespace art {

const std::vector<int>& desktopIconSizes() {
    static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256};
    return sizes;
}

void writeDesktopIcons(const std::string& resourcesDir, const std::string& outDir) {
    namespace fs = std::filesystem;
    const std::string source = resourcesDir + "/art/" + kIconSvg;
    for (int n : desktopIconSizes()) {
        const fs::path dir = fs::path(outDir) / "hicolor" / (std::to_string(n) + "x" + std::to_string(n)) / "apps";
        fs::create_directories(dir);
        Surface s(n, n);
        drawIcon(s, source);
        const std::string file = (dir / "hueberry.png").string();
        if (cairo_surface_write_to_png(s.surface(), file.c_str()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot write " + file);
    }
    const fs::path scalable = fs::path(outDir) / "hicolor" / "scalable" / "apps";
    fs::create_directories(scalable);
    fs::copy_file(source, scalable / "hueberry.svg", fs::copy_options::overwrite_existing);
}

}  // namespace art
