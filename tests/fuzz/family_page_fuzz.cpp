// The family-page importer: a picture a parent put in pages/ made into a
// page. Whatever the file holds, it becomes a page or is skipped with a
// reason; a page made is a whole 1-bit page file the loader takes, of line
// and uncolored areas only.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "page/family_pages.h"
#include "page/page_image.h"
#include "page/palette.h"

namespace fs = std::filesystem;

// The first byte picks the picture's kind by its name, as a parent's file
// would have it; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kNames[] = {"picture.png", "picture.jpg", "picture.svg", "Picture.JPEG"};
  fuzz::InWorkFolder here;
  fs::create_directories("pages");
  const fs::path picture = fs::path("pages") / kNames[data[0] % 4];
  fuzz::WriteBytes(picture, data + 1, size - 1);

  const FamilyPages made = PrepareFamilyPages("pages");
  FUZZ_CHECK(made.pages.size() + made.skipped.size() == 1);
  if (!made.pages.empty()) {
    const FamilyPage& page = made.pages[0];
    FUZZ_CHECK(page.title == "Picture");
    PAGEFILE read;
    FUZZ_CHECK(ReadPageFile(page.file.c_str(), &read) == PageRead::Read);
    for (BYTE v : read.pixels) FUZZ_CHECK(v == PAL_LINE || v == PAL_UNCOLORED);
    fs::remove(page.file);
  } else {
    FUZZ_CHECK(made.skipped[0].find(" skipped: ") != std::string::npos);
  }
  fs::remove(picture);
  return 0;
}
