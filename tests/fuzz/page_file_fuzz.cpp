// The page file loader. Whatever the bytes, the loader takes the file or
// refuses it, never reading outside its buffers; and every page it takes
// reads back identical after a fill, a save and a load.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "page/buffers.h"
#include "page/fill.h"
#include "page/page_image.h"
#include "page/palette.h"

namespace {

struct Snapshot {
  BITMAPFILEHEADER file;
  PAGEBITMAPINFO info;
  std::vector<BYTE> pixels;

  static Snapshot Now() { return {bmfPage, bmiPage, std::vector<BYTE>(lpDib, lpDib + PAGE_BUFFER_BYTES)}; }
  bool operator==(const Snapshot& o) const {
    return std::memcmp(&file, &o.file, sizeof file) == 0 && std::memcmp(&info, &o.info, sizeof info) == 0 &&
           pixels == o.pixels;
  }
};

uint64_t Hash(const uint8_t* data, size_t size) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001b3ull;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::WorkFolder();
  FUZZ_CHECK(AllocPageBuffers() == 1);
  InitPalette();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = fuzz::WorkFile("input.col"), saved = fuzz::WorkFile("saved.col");
  fuzz::WriteBytes(input, data, size);
  PAGEFILE page;
  if (ReadPageFile(input.c_str(), &page) != PageRead::Read) return 0;

  // What the loader takes is a whole page in the program's own layout.
  FUZZ_CHECK(page.pixels.size() == PAGE_BUFFER_BYTES);
  FUZZ_CHECK(page.info.bmiHeader.biBitCount == 8 && page.file.bfOffBits == sizeof(BITMAPFILEHEADER) + sizeof(PAGEBITMAPINFO));
  FUZZ_CHECK(LoadPage(input.c_str()) == 1);
  FUZZ_CHECK(std::memcmp(lpDib, page.pixels.data(), PAGE_BUFFER_BYTES) == 0);

  // A click somewhere, with some color, as the child would make it.
  const uint64_t h = Hash(data, size);
  const int x = int(h % PAGE_WIDTH), y = int((h >> 16) % PAGE_HEIGHT);
  const BYTE color = BYTE(1 + (h >> 32) % 255);
  const BYTE v = lpDib[size_t(PAGE_HEIGHT - 1 - y) * PAGE_WIDTH + size_t(x)];
  if (v != PAL_LINE && v != color) {
    FUZZ_CHECK(FillArea(lpDib, PAGE_WIDTH, PAGE_HEIGHT, x, y, color, FILLPACE{}) == 1);
    bmfPage.bfReserved1 = 0;
  }
  const Snapshot filled = Snapshot::Now();

  FUZZ_CHECK(SavePage(saved.c_str()) == 1);
  PAGEFILE again;
  FUZZ_CHECK(ReadPageFile(saved.c_str(), &again) == PageRead::Read);
  std::memset(lpDib, 0xAB, PAGE_BUFFER_BYTES);
  FUZZ_CHECK(LoadPage(saved.c_str()) == 1);
  FUZZ_CHECK(Snapshot::Now() == filled);
  return 0;
}
