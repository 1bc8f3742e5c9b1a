// What one printed page costs the layer: the printer raster, the page made a
// PDF, and the PDF sent (to the recorder, so the print system's own time is
// left out), at 300 and 600 dpi on US letter. Peak memory is the process's
// high-water mark after the runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <vector>

#include "print/printer_dc.h"
#include "hb_headless.h"

namespace {

void PrintPage(benchmark::State& state) {
  const int dpi = int(state.range(0));
  hb::print::RecordingSpooler recorder;
  recorder.SetDestinations({{"Letter", true, {21590, 27940, 635, 635, 635, 635, dpi, dpi}}});
  hb::print::SetSpooler(&recorder);
  // A page as the program prints it: 8-bit, 468 x 668, a few colors in bands.
  const int w = 468, h = 668;
  struct {
    BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), w, h, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
    RGBQUAD colors[256];
  } info;
  for (int i = 0; i < 256; ++i) info.colors[i] = {BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
  std::vector<BYTE> bits(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bits[size_t(y) * w + size_t(x)] = BYTE((x / 40 + y / 40) % 8 * 30);
  size_t pdfBytes = 0;
  for (auto _ : state) {
    HDC dc = hb::print::CreatePrinterDC("Letter");
    const int xPage = GetDeviceCaps(dc, HORZRES), yPage = GetDeviceCaps(dc, VERTRES);
    DOCINFOA di{sizeof di, "Bench", nullptr, nullptr, 0};
    StartDocA(dc, &di);
    StartPage(dc);
    const int d = yPage / 4 * 3, pw = w * d / h;
    StretchDIBits(dc, (xPage - pw) / 2, (yPage - d) / 2, pw, d, 0, 0, w, h, bits.data(),
                  reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
    pdfBytes = recorder.Jobs().back().pdf.size();
    recorder.Clear();
  }
  hb::print::SetSpooler(nullptr);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["pdf_KB"] = double(pdfBytes) / 1024.0;
  state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(PrintPage)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
