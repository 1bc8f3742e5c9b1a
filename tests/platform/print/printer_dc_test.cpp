// The printer DC: its geometry, every drawing operation the program prints
// with, and the job its document and page calls make, on the recorder.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "pdf_pages.h"
#include "platform/controls/controls_fixture.h"
#include "print/printer_dc.h"
#include "hb_headless.h"

namespace {

using hb::print::MediaInfo;
using hb::print::RecordingSpooler;

// A COLORREF keeps red in its lowest byte, so kRed is 0x0000FF here, while the rendered PDF page
// further down gives red as 0xFF0000. The two kinds of value cannot be compared directly.
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = 0, kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0),
                   kBlue = RGB(0, 0, 255);

// 50 x 40 pixels at 100 dpi with 5 pixels all round: a 40 x 30 raster.
const MediaInfo kSmall{1270, 1016, 127, 127, 127, 127, 100, 100};

class PrinterDC : public controls_test::ControlsTest {
 protected:
  // The base SetUp has to run first, because Recorder() reaches the spooler through ui. A test
  // that needs another printer replaces this whole list with its own.
  void SetUp() override {
    ControlsTest::SetUp();
    Recorder().SetDestinations({{"Small", true, kSmall}, {"Letter", false, {21590, 27940, 635, 635, 635, 635, 300, 300}}});
  }
  RecordingSpooler& Recorder() { return ui->Prints(); }
};

TEST_F(PrinterDC, GeometryOfTheDefaultMediaAtItsResolution) {
  struct Case {
    // The sizes are in hundredths of a millimetre, so pixels are size * dpi / 2540. After width
    // and height come the left, bottom, right and top margins, then the two resolutions. The
    // uneven row shows the order: 254 gives offsetX 10, 635 gives offsetY 25, and the width is 850
    // - 10 - 20 = 820.
    MediaInfo media;
    int width, height, physicalWidth, physicalHeight, offsetX, offsetY;
  } cases[] = {
      {{21590, 27940, 635, 635, 635, 635, 300, 300}, 2400, 3150, 2550, 3300, 75, 75},  // letter, quarter inch
      {{21000, 29700, 420, 420, 420, 420, 600, 600}, 4762, 6817, 4960, 7015, 99, 99},  // A4 at 600 dpi
      {{21590, 27940, 0, 0, 0, 0, 300, 600}, 2550, 6600, 2550, 6600, 0, 0},            // borderless, 300 x 600
      {{21590, 27940, 254, 1270, 508, 635, 100, 100}, 820, 1025, 850, 1100, 10, 25},         // uneven margins
  };
  for (const Case& c : cases) {
    // Fractions are dropped, not rounded: A4 at 600 dpi is 21000 * 600 / 2540 = 4960.6, expected
    // as 4960, and its margin of 99.2 becomes 99.
    hb::print::PageGeometry g = hb::print::GeometryOf(c.media);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
    EXPECT_EQ(g.physicalWidth, c.physicalWidth);
    EXPECT_EQ(g.physicalHeight, c.physicalHeight);
    EXPECT_EQ(g.offsetX, c.offsetX);
    EXPECT_EQ(g.offsetY, c.offsetY);
  }
}

TEST_F(PrinterDC, DeviceCapsDescribeTheDestination) {
  HDC dc = hb::print::CreatePrinterDC("Letter");
  ASSERT_NE(dc, nullptr);
  struct Case { int index, expected; } cases[] = {
      {HORZRES, 2400},        {VERTRES, 3150},         {LOGPIXELSX, 300},     {LOGPIXELSY, 300},
      {PHYSICALWIDTH, 2550},  {PHYSICALHEIGHT, 3300},  {PHYSICALOFFSETX, 75}, {PHYSICALOFFSETY, 75},
      {TECHNOLOGY, DT_RASPRINTER},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDeviceCaps(dc, c.index), c.expected) << c.index;
  EXPECT_TRUE(DeleteDC(dc));
  // A name missing from the destination list yields a null DC, not a fallback to another printer.
  EXPECT_EQ(hb::print::CreatePrinterDC("Nowhere"), nullptr);
}

// A 2 x 2 DIB, bottom-up: red, green below; blue, black above.
struct TinyDib {
  // The color table must stay directly behind the header, since info() hands out both as one
  // BITMAPINFO.
  BITMAPINFOHEADER header{};
  // RGBQUAD stores blue first, so index 1 is red, 2 is green and 3 is blue; index 0 is black.
  RGBQUAD colors[4] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
  BYTE bits[8] = {1, 2, 0, 0, 3, 0, 0, 0};  // rows padded to 4 bytes
  TinyDib() {
    header.biSize = sizeof(header);
    header.biWidth = 2;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = BI_RGB;
    // Zero here would mean a full table of 256 colors for 8 bits per pixel, and a reader would run
    // past the four that exist.
    header.biClrUsed = 4;
  }
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(&header); }
};

// A bitmap compatible with the screen, left half red and right half blue.
struct ScreenBitmap {
  // Members are initialized in the order they are declared: the constructor's list needs screen
  // for the bitmap, and dc and bitmap for the selection. Moving a declaration would use a handle
  // before it is set.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap;
  HGDIOBJ old;
  // The bitmap is made compatible with the screen and not with dc, because a new memory DC holds a
  // monochrome bitmap and one made to match it could not keep red and blue.
  ScreenBitmap(int w, int h) : bitmap(CreateCompatibleBitmap(screen, w, h)), old(SelectObject(dc, bitmap)) {
    HBRUSH red = CreateSolidBrush(kRed), blue = CreateSolidBrush(kBlue);
    RECT left{0, 0, w / 2, h}, right{w / 2, 0, w, h};
    FillRect(dc, &left, red);
    FillRect(dc, &right, blue);
    DeleteObject(red);
    DeleteObject(blue);
  }
  // The old bitmap goes back first, since a bitmap still selected into a DC cannot be deleted.
  ~ScreenBitmap() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
  }
};

struct Expect {
  int x, y;
  COLORREF color;
};

// Each case draws on a new DC and probes pixels just inside and just outside the area it should
// cover. StretchDIBits blows each DIB pixel up to 10 x 5: blue fills x 4 to 13 and y 4 to 8, black
// starts at x 14, red at y 9, and (24, 14) is the first point past the corner.
TEST_F(PrinterDC, EveryDrawingOperationOfThePrintJobWorks) {
  TinyDib dib;
  struct Case {
    const char* name;
    std::function<void(HDC)> draw;
    std::vector<Expect> expect;
  } cases[] = {
      {"StretchDIBits",
       [&](HDC dc) { StretchDIBits(dc, 4, 4, 20, 10, 0, 0, 2, 2, dib.bits, dib.info(), DIB_RGB_COLORS, SRCCOPY); },
       {{4, 4, kBlue}, {13, 8, kBlue}, {14, 4, kBlack}, {4, 9, kRed}, {23, 13, kGreen}, {24, 14, kWhite}, {3, 3, kWhite}}},
      {"SetDIBitsToDevice",
       [&](HDC dc) { SetDIBitsToDevice(dc, 10, 10, 2, 2, 0, 0, 0, 2, dib.bits, dib.info(), DIB_RGB_COLORS); },
       {{10, 10, kBlue}, {11, 10, kBlack}, {10, 11, kRed}, {11, 11, kGreen}, {12, 12, kWhite}}},
      {"BitBlt",
       [](HDC dc) {
         ScreenBitmap b(8, 6);
         // The copy covers x 3 to 10 and y 2 to 7. The source changes color at x 4, so blue begins
         // at 3 + 4 = 7.
         BitBlt(dc, 3, 2, 8, 6, b.dc, 0, 0, SRCCOPY);
       },
       {{3, 2, kRed}, {6, 7, kRed}, {7, 2, kBlue}, {10, 7, kBlue}, {11, 8, kWhite}}},
      {"StretchBlt",
       [](HDC dc) {
         ScreenBitmap b(2, 2);
         // Each source pixel becomes 10 x 8, so red ends at x 9 and blue runs from 10 to 19.
         StretchBlt(dc, 0, 0, 20, 16, b.dc, 0, 0, 2, 2, SRCCOPY);
       },
       {{0, 0, kRed}, {9, 15, kRed}, {10, 0, kBlue}, {19, 15, kBlue}, {20, 16, kWhite}}},
      {"PatBlt", [](HDC dc) { PatBlt(dc, 1, 1, 4, 4, BLACKNESS); },
       {{1, 1, kBlack}, {4, 4, kBlack}, {5, 5, kWhite}, {0, 0, kWhite}}},
      {"FillRect",
       [](HDC dc) {
         // Right and bottom are exclusive: the last pixel painted is (39, 29), which is also the
         // last one of the 40 x 30 raster.
         RECT r{30, 20, 40, 30};
         HBRUSH green = CreateSolidBrush(kGreen);
         FillRect(dc, &r, green);
         DeleteObject(green);
       },
       {{30, 20, kGreen}, {39, 29, kGreen}, {29, 19, kWhite}}},
      {"Polygon with stock pen and brush",
       [](HDC dc) {
         HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
         HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
         POINT pts[] = {{2, 2}, {12, 2}, {12, 8}, {2, 8}};
         // Polygon joins the last point to the first by itself. The pen draws the outline on the
         // points themselves, so (12, 8) is black although a fill alone would stop short of it.
         Polygon(dc, pts, 4);
         SelectObject(dc, pen);
         SelectObject(dc, brush);
       },
       {{2, 2, kBlack}, {12, 8, kBlack}, {7, 5, kBlack}, {13, 9, kWhite}, {1, 1, kWhite}}},
  };
  for (const Case& c : cases) {
    // A new DC for every case starts from a white raster, on which the white probes depend. No
    // document is begun: drawing and GetPixel work on the DC alone.
    HDC dc = hb::print::CreatePrinterDC("Small");
    ASSERT_NE(dc, nullptr);
    ASSERT_EQ(GetDeviceCaps(dc, HORZRES), 40);
    ASSERT_EQ(GetDeviceCaps(dc, VERTRES), 30);
    c.draw(dc);
    for (const Expect& e : c.expect)
      EXPECT_EQ(GetPixel(dc, e.x, e.y), e.color) << c.name << " at " << e.x << "," << e.y;
    DeleteDC(dc);
  }
}

// The abort procedure is a plain function without a user pointer, so its count and its answer have
// to be globals. Tests reset the count before they rely on it.
int abortCalls = 0;
int abortAnswerFalseAt = 0;  // 0: never
BOOL CALLBACK CountingAbort(HDC, int) {
  ++abortCalls;
  // The call is counted before it is compared. With 2, the first call answers TRUE (1 < 2) and the
  // second and all later ones FALSE.
  return abortAnswerFalseAt == 0 || abortCalls < abortAnswerFalseAt;
}

DOCINFOA Doc() {
  DOCINFOA di{};
  di.cbSize = sizeof(di);
  di.lpszDocName = "Test: Printing";
  return di;
}

TEST_F(PrinterDC, AJobSendsOnePdfPageOfTheMediaSizeWithTheRasterAtItsOffset) {
  HDC dc = hb::print::CreatePrinterDC("Small");
  ASSERT_NE(dc, nullptr);
  abortCalls = 0;
  EXPECT_GT(SetAbortProc(dc, CountingAbort), 0);
  DOCINFOA di = Doc();
  ASSERT_GT(StartDocA(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  PatBlt(dc, 0, 0, 40, 30, BLACKNESS);  // the whole printable area
  HBRUSH red = CreateSolidBrush(kRed);
  // On the sheet this square lies 5 pixels further in, at 15 to 24 both ways, because the raster
  // starts at the printable area's corner.
  RECT r{10, 10, 20, 20};
  FillRect(dc, &r, red);
  DeleteObject(red);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  std::vector<RecordingSpooler::Job> jobs = Recorder().Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  const RecordingSpooler::Job& job = jobs[0];
  EXPECT_EQ(job.state, RecordingSpooler::State::Finished);
  EXPECT_EQ(job.destination, "Small");
  EXPECT_EQ(job.title, "Test: Printing");
  EXPECT_EQ(job.Option("print-scaling"), "none");
  EXPECT_EQ(job.pages, 1);
  EXPECT_GE(abortCalls, 1);
  // The procedure is called once for each chunk of data sent, no more and no less.
  EXPECT_EQ(abortCalls, job.chunks);

  std::filesystem::path pdf = std::filesystem::absolute("job.pdf");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // PageCount opens it.
  std::ofstream(pdf, std::ios::binary).write(reinterpret_cast<const char*>(job.pdf.data()), std::streamsize(job.pdf.size()));
  EXPECT_EQ(print_test::PageCount(pdf), 1);
  // Rendering at the printer's own 100 dpi makes one page pixel equal one device pixel, so the
  // spots can be worked out from the drawing plus the offset of 5.
  print_test::Page page = print_test::RenderFirstPage(pdf, 100);
  ASSERT_EQ(page.width, 50);  // the whole sheet, at the printer's resolution
  ASSERT_EQ(page.height, 40);
  // A reader may smooth between the image's pixels and round its far edges
  // either way, so colors are checked a pixel inside each edge there.
  struct Spot { int x, y; uint32_t rgb; } spots[] = {
      {2, 2, 0xFFFFFF},   {4, 4, 0xFFFFFF},   {5, 5, 0x000000},   {44, 34, 0x000000}, {46, 36, 0xFFFFFF},
      {4, 20, 0xFFFFFF},  {5, 20, 0x000000},  {30, 4, 0xFFFFFF},  {30, 5, 0x000000},
      {16, 16, 0xFF0000}, {23, 23, 0xFF0000}, {26, 26, 0x000000}, {13, 13, 0x000000},
  };
  // The raster covers 5 to 44 across and 5 to 34 down. For the red square at 15 to 24, the spots
  // at 16 and 23 lie a pixel inside its edges, and those at 13 and 26 a pixel clear of them.
  for (const Spot& s : spots) EXPECT_EQ(page.At(s.x, s.y), s.rgb) << s.x << "," << s.y;
}

// Noise does not compress, so its page takes several chunks.
void DrawNoise(HDC dc, int w, int h) {
  // A fixed seed gives the same page on every run, and so the same data to send.
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The unsigned product wraps modulo 2^32, which the generator relies on.
      seed = seed * 1664525u + 1013904223u;
      SetPixel(dc, x, y, seed >> 8 & 0xFFFFFF);
    }
}

TEST_F(PrinterDC, TheAbortProcedureRunsBetweenChunksAndFalseCancelsTheJob) {
  Recorder().SetDestinations({{"Noisy", true, {2540, 2540, 0, 0, 0, 0, 300, 300}}});  // 300 x 300
  struct Case { int falseAt; bool sent; } cases[] = {{0, true}, {2, false}};
  for (const Case& c : cases) {
    // Without this, Jobs().at(0) would still be the previous case's job.
    Recorder().Clear();
    abortCalls = 0;
    abortAnswerFalseAt = c.falseAt;
    HDC dc = hb::print::CreatePrinterDC("Noisy");
    SetAbortProc(dc, CountingAbort);
    DOCINFOA di = Doc();
    ASSERT_GT(StartDocA(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    DrawNoise(dc, 300, 300);
    ASSERT_GT(EndPage(dc), 0);
    // EndPage succeeds in both cases; the cancelled job shows only in the result of EndDoc.
    EXPECT_EQ(EndDoc(dc) > 0, c.sent);
    DeleteDC(dc);
    RecordingSpooler::Job job = Recorder().Jobs().at(0);
    EXPECT_EQ(job.state, c.sent ? RecordingSpooler::State::Finished : RecordingSpooler::State::Cancelled);
    if (c.sent) {
      // At least three chunks for a complete page prove that a refusal at the second call stops
      // the job midway and not at its end.
      EXPECT_GE(job.chunks, 3);
      EXPECT_EQ(abortCalls, job.chunks);
    } else {
      EXPECT_EQ(abortCalls, 2);
      EXPECT_EQ(job.chunks, 2);
    }
  }
  // The other job test counts on a procedure that never refuses.
  abortAnswerFalseAt = 0;
}

TEST_F(PrinterDC, FailuresAreReportedAndNoJobIsLeftOpen) {
  using F = RecordingSpooler::Failure;
  // The underscores keep these names from hiding Doc() and the GDI functions EndPage and EndDoc,
  // which are called below.
  enum Step { Doc_, Page_, EndPage_, EndDoc_ };
  struct Case {
    F failure;
    Step failsAt;
  } cases[] = {{F::Create, Doc_}, {F::Page, EndPage_}, {F::Send, EndDoc_}, {F::Finish, EndDoc_}};
  // A page failure shows at EndPage, after StartPage has succeeded; failures to send and to finish
  // both show at EndDoc.
  for (const Case& c : cases) {
    Recorder().Clear();
    Recorder().SetFailure(c.failure);
    HDC dc = hb::print::CreatePrinterDC("Small");
    DOCINFOA di = Doc();
    int doc = StartDocA(dc, &di);
    if (c.failsAt == Doc_) {
      EXPECT_LE(doc, 0);
      EXPECT_EQ(StartPage(dc), SP_ERROR);  // no page without a document
      EXPECT_TRUE(Recorder().Jobs().empty());
      DeleteDC(dc);
      continue;
    }
    ASSERT_GT(doc, 0);
    EXPECT_EQ(Recorder().OpenJobs(), 1);  // the job is in the spooler from StartDoc on
    ASSERT_GT(StartPage(dc), 0);
    PatBlt(dc, 0, 0, 10, 10, BLACKNESS);
    int page = EndPage(dc);
    if (c.failsAt == EndPage_) {
      EXPECT_EQ(page, SP_ERROR);
      // A failed EndPage leaves the document open, so the caller must abort it. A failed EndDoc
      // has already cancelled the job itself.
      EXPECT_GT(AbortDoc(dc), 0);
    } else {
      EXPECT_GT(page, 0);
      EXPECT_EQ(EndDoc(dc), SP_ERROR);
    }
    EXPECT_EQ(Recorder().OpenJobs(), 0);
    EXPECT_EQ(Recorder().Jobs().at(0).state, RecordingSpooler::State::Cancelled);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);  // the document is over
    DeleteDC(dc);
  }
  Recorder().SetFailure(F::None);
}

TEST_F(PrinterDC, CallsOutOfOrderFailAndDeleteDCCancelsAnOpenJob) {
  HDC dc = hb::print::CreatePrinterDC("Small");
  DOCINFOA di = Doc();
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_EQ(AbortDoc(dc), SP_ERROR);
  ASSERT_GT(StartDocA(dc, &di), 0);
  // The refused call leaves the first document open and adds no job to the list, which is why the
  // next job is found at index 1 below.
  EXPECT_EQ(StartDocA(dc, &di), SP_ERROR);  // one document at a time
  EXPECT_EQ(EndPage(dc), SP_ERROR);         // no page started
  EXPECT_EQ(EndDoc(dc), SP_ERROR);          // nothing to print: the job goes
  EXPECT_EQ(Recorder().Jobs().at(0).state, RecordingSpooler::State::Cancelled);

  // The DC can be used again after a document that ended in failure.
  ASSERT_GT(StartDocA(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  // The refused second StartPage does not harm the open job; it stays until DeleteDC cancels it.
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(Recorder().OpenJobs(), 1);
  DeleteDC(dc);
  EXPECT_EQ(Recorder().OpenJobs(), 0);
  EXPECT_EQ(Recorder().Jobs().at(1).state, RecordingSpooler::State::Cancelled);

  // Not a printer DC.
  HDC mem = CreateCompatibleDC(nullptr);
  EXPECT_LE(StartDocA(mem, &di), 0);
  EXPECT_EQ(SetAbortProc(mem, CountingAbort), SP_ERROR);
  DeleteDC(mem);
}

}  // namespace
