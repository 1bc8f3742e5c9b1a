// Page files: reading line art and saved pages, writing them back, and
// refusing whatever is outside the format without touching memory beyond the
// page buffer (this suite also runs under AddressSanitizer).
#include <SDL.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstring>
#include <functional>

#include "support/app/app_support.h"
#include "support/test_child.h"
#include "base/state.h"
#include "page/buffers.h"
#include "page/page_image.h"
#include "page/page_list.h"
#include "page/palette.h"

namespace {

using apptest::ReadFile;
using apptest::WriteFile;
using Bytes = std::vector<unsigned char>;

void Put16(Bytes& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }
void Put32(Bytes& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// A 1-bit page file as delivered. `line(x, y)` says where the lines are (y = 0
// is the top row); `whiteFirst` gives the two colors in the unusual order.
// A page file's headers, for `pixelBytes` of pixels at `offBits`.
Bytes PageHeaders(int w, int h, int bits, uint32_t offBits, size_t pixelBytes) {
  Bytes b(offBits + pixelBytes, 0);
  b[0] = 'C';
  b[1] = 'O';
  Put32(b, 2, uint32_t(b.size()));
  Put32(b, 10, offBits);
  Put32(b, 14, 40);
  Put32(b, 18, uint32_t(w));
  Put32(b, 22, uint32_t(h));
  Put16(b, 26, 1);
  Put16(b, 28, uint16_t(bits));
  if (bits == 8) Put32(b, 34, uint32_t(pixelBytes));
  return b;
}

Bytes LineArt(int w, int h, const std::function<bool(int, int)>& line, bool whiteFirst = false,
              uint32_t offBits = 62) {
  const size_t rowBytes = size_t((w + 31) / 32 * 4);
  Bytes b = PageHeaders(w, h, 1, offBits, rowBytes * size_t(h));
  Put32(b, 54, whiteFirst ? 0x00FFFFFFu : 0);
  Put32(b, 58, whiteFirst ? 0 : 0x00FFFFFFu);
  for (int row = 0; row < h; ++row) {  // bottom row first
    const int y = h - 1 - row;
    for (int x = 0; x < w; ++x)
      if (!line(x, y)) b[offBits + size_t(row) * rowBytes + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  }
  return b;
}

bool Frame(int x, int y) { return x < 3 || y < 3 || x >= 657 || y >= 457 || x == y; }

// An 8-bit page as the program saves it, with its own palette.
Bytes SavedPage(int w, int h, uint32_t colorOfIndex7) {
  Bytes b = PageHeaders(w, h, 8, 1078, size_t(w) * size_t(h));
  Put32(b, 54 + 7 * 4, colorOfIndex7);  // BGR0 in the file: 0x00RRGGBB read little-endian
  for (size_t i = 1078; i < b.size(); ++i) b[i] = 7;
  return b;
}

struct PageSnapshot {
  Bytes file, info, pixels;
  bool operator==(const PageSnapshot&) const = default;
};

PageSnapshot Snapshot() {
  const auto* f = reinterpret_cast<const unsigned char*>(&bmfPage);
  const auto* i = reinterpret_cast<const unsigned char*>(&bmiPage);
  return {Bytes(f, f + sizeof bmfPage), Bytes(i, i + sizeof bmiPage),
          Bytes(lpDib, lpDib + PAGE_BUFFER_BYTES)};
}

class PageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(AllocPageBuffers(), 1);
    InitPalette();
  }
  void TearDown() override {
    FreeLocked(lpDib);
    FreeLocked(lpDibClear);
    FreeLocked(lpDibPrint);
    lpDib = lpDibClear = lpDibPrint = nullptr;
    const std::vector<std::string> boxes = answerer_.Boxes();
    for (size_t i = expectedBoxes_; i < boxes.size(); ++i) ADD_FAILURE() << "unexpected message box: " << boxes[i];
  }

  // The boxes shown so far, which the test now expects.
  std::vector<std::string> Boxes() {
    std::vector<std::string> boxes = answerer_.Boxes();
    expectedBoxes_ = boxes.size();
    return boxes;
  }

  hb::backend::HeadlessBackend& ui_ = apptest::InstallHeadless();
  // Every box is answered, so that a fault fails the test instead of hanging it.
  apptest::BoxAnswerer answerer_{ui_};
  size_t expectedBoxes_ = 0;
  apptest::TempDir dir_;
};

TEST_F(PageFile, LineArtBecomesAnEightBitPageInTheProgramPalette) {
  WriteFile("art.col", LineArt(660, 460, Frame));
  ASSERT_EQ(LoadPage("art.col"), 1);

  EXPECT_EQ(bmiPage.bmiHeader.biBitCount, 8);
  EXPECT_EQ(bmiPage.bmiHeader.biSizeImage, 303600u);
  EXPECT_EQ(bmiPage.bmiHeader.biClrUsed, 0u);
  // The file header is packed: its fields are read by value, never by reference.
  EXPECT_EQ(DWORD{bmfPage.bfOffBits}, 1078u);
  EXPECT_EQ(DWORD{bmfPage.bfSize}, 304678u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(bmiPage.bmiColors[i].rgbRed, MasterPalette[i].red);
    EXPECT_EQ(bmiPage.bmiColors[i].rgbGreen, MasterPalette[i].green);
    EXPECT_EQ(bmiPage.bmiColors[i].rgbBlue, MasterPalette[i].blue);
  }
  // Rows stay bottom-up in memory: the top-left corner pixel is in the last row.
  for (int y = 0; y < 460; ++y)
    for (int x = 0; x < 660; ++x)
      ASSERT_EQ(lpDib[size_t(459 - y) * 660 + size_t(x)], Frame(x, y) ? PAL_LINE : PAL_UNCOLORED)
          << x << "," << y;
}

TEST_F(PageFile, OnlyTheBitsCountNotTheFileColors) {
  WriteFile("usual.col", LineArt(660, 460, Frame));
  WriteFile("reversed.col", LineArt(660, 460, Frame, /*whiteFirst=*/true));
  ASSERT_EQ(LoadPage("usual.col"), 1);
  const PageSnapshot usual = Snapshot();
  ASSERT_EQ(LoadPage("reversed.col"), 1);
  EXPECT_EQ(Snapshot().pixels, usual.pixels);
}

TEST_F(PageFile, SavedPageReadsBackByteIdentical) {
  Bytes art = LineArt(660, 460, Frame);
  Put16(art, 6, 1);  // the cleared flag travels with the page
  WriteFile("art.col", art);
  ASSERT_EQ(LoadPage("art.col"), 1);
  lpDib[1234] = 42;  // a colored pixel
  const PageSnapshot saved = Snapshot();

  ASSERT_EQ(SavePage("saved.col"), 1);
  const Bytes file = ReadFile("saved.col");
  ASSERT_EQ(file.size(), 304678u);
  EXPECT_EQ(file[0], 'C');
  EXPECT_EQ(file[1], 'O');
  EXPECT_EQ(file[6], 1);
  EXPECT_FALSE(std::filesystem::exists("saved.col.new"));

  std::memset(lpDib, 0, PAGE_BUFFER_BYTES);
  ASSERT_EQ(LoadPage("saved.col"), 1);
  EXPECT_TRUE(Snapshot() == saved);
}

// 8-bit pages as other programs write them: `colors` entries of their own
// (named in biClrUsed when `named`), the pixels at `offBits`.
Bytes ForeignPage(uint32_t colors, bool named, uint32_t offBits) {
  Bytes b = PageHeaders(660, 460, 8, offBits, 660 * 460);
  if (named) Put32(b, 46, colors);
  for (uint32_t i = 0; i < colors; ++i) Put32(b, 54 + 4 * i, 0x00010000u * i + 0x00000100u * (255 - i) + 3 * i % 256);
  for (size_t i = 0; i < 660 * 460; ++i) b[offBits + i] = uint8_t((i * 7 + i / 660) % (colors ? colors : 256));
  return b;
}

struct Layout {
  const char* name;
  std::function<Bytes()> make;
  uint32_t ownColors;  // how many of its colors are the file's
};

const Layout kLayouts[] = {
    {"pixels at 1100, after a gap", [] { return ForeignPage(256, false, 1100); }, 256},
    {"16 colors, pixels right after them", [] { return ForeignPage(16, true, 54 + 64); }, 16},
    {"16 colors named in a table of room for 256", [] { return ForeignPage(16, true, 1078); }, 16},
    {"no colors at all, pixels right after the header", [] { return ForeignPage(0, false, 54); }, 0},
    {"size, planes, compression and color count as left by another program",
     [] {
       Bytes b = ForeignPage(256, false, 1078);
       Put32(b, 2, 0);
       Put16(b, 26, 0);
       Put32(b, 30, BI_RLE8);
       Put32(b, 46, 300);
       return b;
     },
     256},
    {"line art with a gap before its pixels", [] { return LineArt(660, 460, Frame, false, 100); }, 0},
};

// What a reader of ordinary bitmaps makes of a page file: its pixels as
// palette indices (bottom row first, as in lpDib) and its 256 colors.
struct AsBitmap {
  bool read = false;
  Bytes pixels;
  std::vector<uint32_t> colors;
};

AsBitmap ReadAsBitmap(Bytes file) {
  file[0] = 'B';
  file[1] = 'M';
  AsBitmap out;
  SDL_Surface* s = SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), int(file.size())), 1);
  if (!s) return out;
  if (s->w == 660 && s->h == 460 && s->format->BitsPerPixel == 8 && s->format->palette &&
      s->format->palette->ncolors == 256) {
    out.read = true;
    for (int row = 0; row < 460; ++row) {
      const auto* line = static_cast<const unsigned char*>(s->pixels) + size_t(459 - row) * size_t(s->pitch);
      out.pixels.insert(out.pixels.end(), line, line + 660);
    }
    for (int i = 0; i < 256; ++i) {
      const SDL_Color c = s->format->palette->colors[i];
      out.colors.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
    }
  }
  SDL_FreeSurface(s);
  return out;
}

// The page image's colors as 0xRRGGBB.
std::vector<uint32_t> Colors() {
  std::vector<uint32_t> colors;
  for (const RGBQUAD& q : bmiPage.bmiColors)
    colors.push_back(uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue);
  return colors;
}

// Whatever layout a page the loader takes came in, it is saved in one that
// reads back exactly, here and in any reader of bitmaps; it shows in its own
// colors, and a fill in a color its table lacks shows in the program's.
void LoadColorSaveAndReload(const Layout& c) {
  const Bytes original = c.make();
  WriteFile("foreign.col", original);
  ASSERT_EQ(LoadPage("foreign.col"), 1);
  std::vector<uint32_t> expected;
  for (size_t i = 0; i < 256; ++i) {
    const unsigned char* own = &original[54 + 4 * i];  // blue, green, red
    expected.push_back(i < c.ownColors ? uint32_t(own[2]) << 16 | uint32_t(own[1]) << 8 | own[0]
                                       : uint32_t(MasterPalette[i].red) << 16 |
                                             uint32_t(MasterPalette[i].green) << 8 | MasterPalette[i].blue);
  }
  EXPECT_EQ(Colors(), expected);
  for (size_t i = 0; i < PAGE_BUFFER_BYTES; i += 5) lpDib[i] = BYTE(1 + i % 224);  // colored
  const PageSnapshot colored = Snapshot();

  ASSERT_EQ(SavePage("foreign.col"), 1);
  const Bytes file = ReadFile("foreign.col");
  EXPECT_EQ(file.size(), 304678u);
  std::memset(lpDib, 0, PAGE_BUFFER_BYTES);
  ASSERT_EQ(LoadPage("foreign.col"), 1);
  EXPECT_TRUE(Snapshot() == colored);

  const AsBitmap bitmap = ReadAsBitmap(file);
  ASSERT_TRUE(bitmap.read) << SDL_GetError();
  EXPECT_TRUE(bitmap.pixels == colored.pixels);
  EXPECT_EQ(bitmap.colors, Colors());
}

TEST_F(PageFile, EveryPageTheLoaderTakesReadsBackExactlyAfterASave) {
  for (const Layout& c : kLayouts) {
    SCOPED_TRACE(c.name);
    LoadColorSaveAndReload(c);
  }
}

TEST_F(PageFile, EightBitPageShowsInItsOwnPalette) {
  WriteFile("own.col", SavedPage(660, 460, 0x00123456));
  ASSERT_EQ(LoadPage("own.col"), 1);

  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP screen = CreateBitmap(800, 600, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, screen);
  ASSERT_EQ(DrawPage(dc), 1);
  EXPECT_EQ(GetPixel(dc, 70, 70), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(GetPixel(dc, 729, 529), RGB(0x12, 0x34, 0x56));
  SelectObject(dc, old);
  DeleteObject(screen);
  DeleteDC(dc);
}

TEST_F(PageFile, MissingFileIsNamedAndChangesNothing) {
  WriteFile("art.col", LineArt(660, 460, Frame));
  ASSERT_EQ(LoadPage("art.col"), 1);
  const PageSnapshot before = Snapshot();

  EXPECT_EQ(LoadPage("duck.col"), 0);
  EXPECT_TRUE(Snapshot() == before);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Hueberry|The file duck.col is missing.|OK|warning");
}

// Every way a file can pass the signature yet be outside the format.
struct Malformed {
  const char* name;
  std::function<Bytes()> make;
};

Bytes Patched(Bytes b, size_t at, uint32_t value, int width) {
  if (width == 2) Put16(b, at, uint16_t(value));
  else Put32(b, at, value);
  return b;
}

const Malformed kMalformed[] = {
    {"ordinary bitmap", [] { return Patched(LineArt(660, 460, Frame), 0, 'B' | ('M' << 8), 2); }},
    {"header only", [] { return Bytes{'C', 'O', 0, 0}; }},
    {"info header cut short", [] { Bytes b = LineArt(660, 460, Frame); b.resize(40); return b; }},
    {"biSize not 40", [] { return Patched(LineArt(660, 460, Frame), 14, 12, 4); }},
    {"4 bits a pixel", [] { return Patched(LineArt(660, 460, Frame), 28, 4, 2); }},
    {"zero height", [] { return Patched(LineArt(660, 460, Frame), 22, 0, 4); }},
    {"negative height", [] { return Patched(LineArt(660, 460, Frame), 22, uint32_t(-460), 4); }},
    // Complete, well-formed files of another shape: the page buffers, the
    // fill, the clear and printing all hold a 660 x 460 page.
    {"row longer than the row buffer", [] { return LineArt(6700, 1, Frame); }},
    {"more pixels than the buffer", [] { return LineArt(660, 461, Frame); }},
    {"8-bit width not a multiple of 4", [] { return SavedPage(658, 460, 0); }},
    {"line art of the page's pixel count, 4 x 75,900", [] { return LineArt(4, 75900, Frame); }},
    {"8-bit page of the page's pixel count, 440 x 690", [] { return SavedPage(440, 690, 0); }},
    {"smaller line art", [] { return LineArt(660, 459, Frame); }},
    {"8-bit image size not W x H", [] { return Patched(SavedPage(660, 460, 0), 34, 400000, 4); }},
    {"pixels beyond the end of the file",
     [] { Bytes b = SavedPage(660, 460, 0); b.resize(b.size() - 1); return b; }},
    {"line art cut short", [] { Bytes b = LineArt(660, 460, Frame); b.resize(b.size() - 84); return b; }},
    {"pixel offset past the end", [] { return Patched(SavedPage(660, 460, 0), 10, 0x7FFFFFF0, 4); }},
    {"8-bit color table cut short", [] { Bytes b = SavedPage(660, 460, 0); b.resize(500); return b; }},
};

TEST_F(PageFile, FilesOutsideTheFormatAreRefusedAndChangeNothing) {
  WriteFile("art.col", LineArt(660, 460, Frame));
  ASSERT_EQ(LoadPage("art.col"), 1);
  const PageSnapshot before = Snapshot();

  size_t boxes = 0;
  for (const Malformed& c : kMalformed) {
    WriteFile("bad.col", c.make());
    EXPECT_EQ(LoadPage("bad.col"), 0) << c.name;
    EXPECT_TRUE(Snapshot() == before) << c.name;
    const std::vector<std::string> shown = Boxes();
    EXPECT_EQ(shown.size(), ++boxes) << c.name;
    if (shown.size() == boxes) {
      EXPECT_EQ(shown.back(), "Hueberry|This is not a Hueberry page.|OK|none") << c.name;
    }
    boxes = shown.size();
  }
}

// The exit status of a child process that runs SavePage("page.col") after
// `prepare`: 0 saved, 7 reported failure, 9 showed a message box.
int SaveInChild(hb::backend::HeadlessBackend& ui, apptest::BoxAnswerer& answerer,
                const std::function<void()>& prepare) {
  // The answering thread must not be inside the backend when the process is
  // forked: the child would wait for ever on the lock it held.
  std::unique_lock<std::mutex> held = answerer.Hold();
  const pid_t child = testsupport::ForkTestChild();
  if (child == 0) {
    prepare();
    // Only this thread lives on in the child: a box SavePage must never
    // show finds its answer already waiting instead of hanging the test.
    const size_t boxes = ui.TraceCount("messagebox");
    ui.Type(VK_RETURN);
    const int saved = SavePage("page.col");
    _exit(ui.TraceCount("messagebox") != boxes ? 9 : saved == 0 ? 7 : 0);
  }
  held.unlock();
  int status = -1;
  if (child > 0) waitpid(child, &status, 0);
  return status;
}

// Every flush of a file to the disk fails from now on, as on a failing disk.
void FailEveryFlush() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fdatasync, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
  };
  sock_fprog program{sizeof filter / sizeof filter[0], filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    _exit(5);
}

bool Exited(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// A save that dies half way, or fails for lack of room, leaves the page file
// as it was: the new page goes to a file of its own first.
TEST_F(PageFile, InterruptedSaveLeavesTheOldPage) {
  WriteFile("page.col", LineArt(660, 460, Frame));
  ASSERT_EQ(LoadPage("page.col"), 1);
  const Bytes original = ReadFile("page.col");
  lpDib[0] = 99;

  for (bool crash : {true, false}) {
    const int status = SaveInChild(ui_, answerer_, [crash] {
      // The file size limit cuts the write short: with SIGXFSZ at its default
      // the process dies mid-write, as in a crash; ignored, the disk seems full.
      std::signal(SIGXFSZ, crash ? SIG_DFL : SIG_IGN);
      rlimit limit{100000, 100000};
      setrlimit(RLIMIT_FSIZE, &limit);
    });
    if (crash) {
      EXPECT_TRUE(WIFSIGNALED(status));
    } else {
      EXPECT_TRUE(Exited(status, 7)) << "the failed save must report failure; status " << status;
      EXPECT_FALSE(std::filesystem::exists("page.col.new"));
    }
    EXPECT_TRUE(ReadFile("page.col") == original);
  }
  ASSERT_EQ(LoadPage("page.col"), 1);
  EXPECT_EQ(lpDib[0], PAL_LINE);
}

// A power cut must find the old page or the whole new one: the new file is on
// the disk before its name replaces the page, so when it cannot be flushed
// the page stays as it was.
TEST_F(PageFile, ANewPageTheDiskCannotFlushNeverReplacesTheOld) {
  WriteFile("page.col", LineArt(660, 460, Frame));
  ASSERT_EQ(LoadPage("page.col"), 1);
  const Bytes original = ReadFile("page.col");
  lpDib[0] = 99;

  const int status = SaveInChild(ui_, answerer_, FailEveryFlush);
  EXPECT_TRUE(Exited(status, 7)) << "status " << status;
  EXPECT_TRUE(ReadFile("page.col") == original);
  EXPECT_FALSE(std::filesystem::exists("page.col.new"));
}

// Once the new page has replaced the old one, a folder that cannot be flushed
// afterwards does not make the save a failure: the page is in its file.
TEST_F(PageFile, AFolderThatCannotBeFlushedAfterTheReplaceIsNoFailedSave) {
  WriteFile("page.col", LineArt(660, 460, Frame));
  ASSERT_EQ(LoadPage("page.col"), 1);
  lpDib[0] = 99;

  const int status = SaveInChild(ui_, answerer_, [] {
    // A folder its owner may write and enter but not read cannot be opened
    // to be flushed. Root reads anything, so the child becomes nobody.
    if (geteuid() == 0 && (chown(".", 65534, 65534) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(5);
    if (chmod(".", 0300) != 0) _exit(5);
  });
  chmod(".", 0700);
  EXPECT_TRUE(Exited(status, 0)) << "status " << status;
  const Bytes saved = ReadFile("page.col");
  ASSERT_EQ(saved.size(), 304678u);
  EXPECT_EQ(saved[1078], 99);
  EXPECT_FALSE(std::filesystem::exists("page.col.new"));
}

// Before a page is loaded the page image holds nothing: writing it would put
// an empty page over a page file, stepping would save one and load another.
TEST_F(PageFile, NothingIsSavedOrSteppedBeforeAPageIsLoaded) {
  WriteFile("bones.col", LineArt(660, 460, Frame));
  WriteFile("duck.col", LineArt(660, 460, Frame));
  const Bytes bones = ReadFile("bones.col");
  EXPECT_EQ(SavePage("bones.col"), 0);
  EXPECT_EQ(StepPage(+1), PageStep::NOTHING_LOADED);
  EXPECT_EQ(StepPage(-1), PageStep::NOTHING_LOADED);
  EXPECT_TRUE(ReadFile("bones.col") == bones);
  EXPECT_TRUE(ReadFile("duck.col") == bones);
  EXPECT_EQ(iCurrentPage, 0);
}

TEST(PageRow, ExpandMonoRowWritesExactlyCountPixels) {
  const BYTE src[] = {0xA5, 0xFF};
  BYTE dst[12];
  std::memset(dst, 0xEE, sizeof dst);
  ExpandMonoRow(src, dst, 10);
  const BYTE expected[12] = {225, 0, 225, 0, 0, 225, 0, 225, 225, 225, 0xEE, 0xEE};
  EXPECT_EQ(0, std::memcmp(dst, expected, sizeof dst));
}

}  // namespace
