// What a print job costs once the print dialog's Print was pressed: the
// printer's device context made (as the dialog makes it), the page drawn by
// the method, the PDF made and handed to the spooler (the recorder, which
// keeps it), for each method at 300 and 600 dpi on US letter; and the peak
// resident memory while it runs, beside what the process held before. And the
// drawing alone, the program's own share of that time.
//
// BM_PrintJobPeak runs one job in a child of its own per method and
// resolution, forked from the page screen's state, and reports the child's
// peak resident size above what it started with (above_MB) and the job's time
// from OK to the spool; it runs first, while the parent holds nothing of an
// earlier job that a child could reuse unseen. A child counts the code and
// data the job is first to touch in it as well, so the figure errs high.
//
// Run: build/tests/bench/bench_print_job
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <windows.h>

#include <chrono>
#include <fstream>
#include <string>

#include "base/state.h"
#include "hb_headless.h"
#include "hb_testing.h"
#include "hb_platform.h"
#include "page/buffers.h"
#include "page/fill.h"
#include "page/page_image.h"
#include "page/palette.h"
#include "print/print.h"

hb::kernel::ResourceTable HueberryResources();

namespace {

hb::print::RecordingSpooler* recorder;

// kB of a line of /proc/self/status ("VmHWM", "VmRSS").
long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  return -1;
}

// The peak resident size starts again from what is resident now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// One job from OK to the spool, as the print dialog's Print starts it.
int PrintOnce() {
  HDC hdc = hb::print::CreatePrinterDC("Recorder");
  const int failed = SendPrintJob(hdc, GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES));
  DeleteDC(hdc);
  return failed;
}

void UseLetterAt(int dpi) {
  hb::print::MediaInfo letter{21590, 27940, 635, 635, 635, 635, dpi, dpi};
  recorder->SetDestinations({{"Recorder", true, letter}});
  recorder->Clear();
}

// The same counters for every run: a CSV report has one column each.
void SetCounters(benchmark::State& state, double pdfBytes, long beforeKb, long peakKb) {
  state.counters["pdf_kB"] = pdfBytes / 1024.0;
  state.counters["rss_before_MB"] = double(beforeKb) / 1024.0;
  state.counters["peak_MB"] = double(peakKb) / 1024.0;
  state.counters["above_MB"] = double(peakKb - beforeKb) / 1024.0;
}

void BM_PrintJobPeak(benchmark::State& state) {
  PrintOption = int32_t(state.range(0));
  UseLetterAt(int(state.range(1)));
  struct Figures {
    long startKb, peakKb;
    double ms;
    int failed;
    size_t pdfBytes;
  } f{};
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      Figures mine{StatusKb("VmRSS"), 0, 0, 0, 0};
      const auto start = std::chrono::steady_clock::now();
      mine.failed = PrintOnce();
      mine.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (!recorder->Jobs().empty()) mine.pdfBytes = recorder->Jobs().back().pdf.size();
      mine.peakKb = StatusKb("VmHWM");
      const bool written = write(fds[1], &mine, sizeof mine) == ssize_t(sizeof mine);
      _exit(written ? 0 : 1);
    }
    close(fds[1]);
    const bool read = child > 0 && ::read(fds[0], &f, sizeof f) == ssize_t(sizeof f);
    close(fds[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    if (!read || f.failed) {
      state.SkipWithError("the job failed");
      break;
    }
    state.SetIterationTime(f.ms / 1000.0);
  }
  SetCounters(state, double(f.pdfBytes), f.startKb, f.peakKb);
}

BENCHMARK(BM_PrintJobPeak)
    ->ArgNames({"method", "dpi"})
    ->ArgsProduct({{0, 1, 2}, {300, 600}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_PrintJob(benchmark::State& state) {
  PrintOption = int32_t(state.range(0));
  UseLetterAt(int(state.range(1)));
  const long before = StatusKb("VmRSS");
  ResetPeak();
  int failed = 0;
  size_t pdfBytes = 0;
  for (auto _ : state) {
    failed += PrintOnce();
    state.PauseTiming();
    pdfBytes = recorder->Jobs().back().pdf.size();
    recorder->Clear();
    state.ResumeTiming();
  }
  if (failed) state.SkipWithError("a job failed");
  SetCounters(state, double(pdfBytes), before, StatusKb("VmHWM"));
}

BENCHMARK(BM_PrintJob)
    ->ArgNames({"method", "dpi"})
    ->ArgsProduct({{0, 1, 2}, {300, 600}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The drawing alone, into a raster of the printable area: the program's own
// share of the job.
void BM_Render(benchmark::State& state) {
  PrintOption = int32_t(state.range(0));
  const int dpi = int(state.range(1));
  const int xPage = 8 * dpi, yPage = 21 * dpi / 2;  // letter less quarter-inch margins
  hb::backend::Surface sheet(xPage, yPage, 0xFFFFFF);
  HDC hdc = hb::gdi::CreateRasterDC(&sheet, dpi, dpi);
  for (auto _ : state) {
    if (PrintOption == 0)
      RenderDefault(hdc, xPage, yPage);
    else
      RenderAlternate(hdc, xPage, yPage);
  }
  DeleteDC(hdc);
}

BENCHMARK(BM_Render)
    ->ArgNames({"method", "dpi"})
    ->ArgsProduct({{0, 1, 2}, {300, 600}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  hb::backend::Install(std::make_unique<hb::backend::HeadlessBackend>());
  hb::backend::Current()->Open(800, 600, "bench");
  hb::kernel::InstallResources(HueberryResources());
  hb::print::RecordingSpooler spooler;
  recorder = &spooler;
  hb::print::SetSpooler(&spooler);
  AllocPageBuffers();
  InitPalette();
  LoadPage((std::string(HB_BINARY_DIR) + "/data/bones.col").c_str());
  // A colored area besides the uncolored ones, as a child's page has.
  FillArea(lpDib, PAGE_WIDTH, PAGE_HEIGHT, 30, 30, 29, FILLPACE{nullptr, nullptr});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  hb::print::SetSpooler(nullptr);
  return 0;
}
