// Printing from the page screen onto the recording spooler: the page arrives
// as one PDF page, turned, framed and placed as the chosen method places it;
// Cancel prints nothing; nothing the child does during the job acts; a job
// that does not come out whole is cancelled, leaving no job open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/state.h"
#include "page/buffers.h"
#include "page/page_list.h"
#include "print/print.h"
#include "hb_headless.h"
#include "hb_testing.h"
#include "scenario/harness.h"

namespace {

namespace fs = std::filesystem;
using hb::print::RecordingSpooler;
using scenario::Pixel;
using scenario::ProgramRun;
using Bytes = std::vector<unsigned char>;

constexpr int W = 660, H = 460;
// The recorder's default printer: US letter at 300 dpi with quarter-inch
// margins, so the printable area is 2400 x 3150 at (75, 75) of the sheet.
constexpr int kSheetW = 2550, kSheetH = 3300, kOffset = 75, kXPage = 2400, kYPage = 3150;
constexpr uint32_t kColor29 = 0x202022;  // the color a run starts with
// A point of the sky and of the ground of the first page (page pixels).
constexpr int kSkyX = 30, kSkyY = 30, kGroundX = 30, kGroundY = 430;

void WritePrintOption(const fs::path& dir, int32_t option) {
  std::ofstream(dir / "printer.dta", std::ios::binary).write(reinterpret_cast<const char*>(&option), 4);
}

Bytes PagePixels(ProgramRun& run) {
  Bytes pixels;
  run.OnProgramThread([&] { pixels.assign(lpDib, lpDib + PAGE_BUFFER_BYTES); });
  return pixels;
}

int32_t Busy(ProgramRun& run) {
  int32_t busy = -1;
  run.OnProgramThread([&] { busy = bBusy; });
  return busy;
}

HWND Active(ProgramRun& run) {
  HWND h = nullptr;
  run.OnProgramThread([&] { h = GetActiveWindow(); });
  return h;
}

// P on the page screen brings up the print dialog over the main window.
void OpenPrintDialog(ProgramRun& run) {
  run.ui().Type('P');
  ASSERT_TRUE(run.WaitIdle());
  ASSERT_NE(Active(run), hWndMain) << "no print dialog";
}

// An RGB picture that pdftoppm made of a document's first page.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
  }
};

Picture Render(const std::vector<uint8_t>& pdf, int dpi, const fs::path& dir) {
  const fs::path file = dir / "job.pdf", out = dir / "job";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(pdf.data()), std::streamsize(pdf.size()));
  const std::string command = "pdftoppm -singlefile -r " + std::to_string(dpi) + " '" + file.string() + "' '" +
                              out.string() + "'";
  Picture p;
  if (std::system(command.c_str()) != 0) return p;
  std::ifstream in(out.string() + ".ppm", std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> p.width >> p.height >> maxval;
  in.get();
  if (magic != "P6" || maxval != 255) return {};
  p.rgb.resize(size_t(p.width) * size_t(p.height) * 3);
  in.read(reinterpret_cast<char*>(p.rgb.data()), std::streamsize(p.rgb.size()));
  return p;
}

bool Near(uint32_t a, uint32_t b, int tolerance = 24) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

// Where the framed, turned page lands on the sheet for each method.
struct Method {
  int32_t option;
  int frame;  // in page pixels
  PRINTPLACEMENT (*place)(int32_t, int32_t);
};
constexpr Method kMethods[] = {{0, 4, PlaceDefault}, {1, 3, PlaceHalves}, {2, 3, PlaceBlocks}};

// The sheet position (at 300 dpi) of the centre of page pixel (x, y).
POINT OnSheet(const Method& m, int x, int y) {
  const PRINTPLACEMENT at = m.place(kXPage, kYPage);
  // Turned counter-clockwise: the page's top edge on the left.
  const double col = y + m.frame + 0.5, row = W - 1 - x + m.frame + 0.5;
  return {LONG(kOffset + at.left + col * at.width / (H + 2 * m.frame)),
          LONG(kOffset + at.top + row * at.height / (W + 2 * m.frame))};
}

// One program runs in a test process: one method a test.
class PrintMethod : public ::testing::TestWithParam<Method> {};

TEST_P(PrintMethod, SendsTheTurnedFramedPageCentredOnTheSheet) {
  const Method& m = GetParam();
  {
    ProgramRun run;
    WritePrintOption(run.dir(), m.option);
    run.StartToPageScreen();
    run.ui().Click(70 + kSkyX, 70 + kSkyY);
    ASSERT_TRUE(run.WaitIdle());
    const hb::backend::Surface before = run.ui().Screen();
    const Bytes pageBefore = PagePixels(run);

    OpenPrintDialog(run);
    run.ui().Type(VK_RETURN);
    ASSERT_TRUE(run.WaitIdle());
    ASSERT_TRUE(run.Prints().WaitJobsEnded(1));
    const std::vector<RecordingSpooler::Job> jobs = run.Prints().Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    const RecordingSpooler::Job& job = jobs[0];
    EXPECT_EQ(job.state, RecordingSpooler::State::Finished);
    EXPECT_EQ(job.title, "Hueberry: Printing");
    EXPECT_EQ(job.pages, 1);
    EXPECT_EQ(job.Option("print-scaling"), "none");
    EXPECT_EQ(run.Prints().OpenJobs(), 0);

    // At the printer's own resolution every page pixel is several sheet pixels.
    const Picture sheet = Render(job.pdf, 300, run.dir());
    ASSERT_EQ(sheet.width, kSheetW);
    ASSERT_EQ(sheet.height, kSheetH);
    // The frame's outer edge: the darkest rows and columns around the picture.
    const PRINTPLACEMENT at = m.place(kXPage, kYPage);
    int minX = kSheetW, minY = kSheetH, maxX = -1, maxY = -1;
    for (int y = 0; y < kSheetH; ++y)
      for (int x = 0; x < kSheetW; ++x)
        if (Near(sheet.At(x, y), 0x000000, 64)) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    EXPECT_NEAR(minX, kOffset + at.left, 2);
    EXPECT_NEAR(minY, kOffset + at.top, 2);
    EXPECT_NEAR(maxX + 1, kOffset + at.left + at.width, 2);
    EXPECT_NEAR(maxY + 1, kOffset + at.top + at.height, 2);
    // Centred on the sheet, whose margins are equal.
    EXPECT_NEAR(minX + maxX + 1, kSheetW, 4);
    EXPECT_NEAR(minY + maxY + 1, kSheetH, 4);
    // The frame's middle, on each side.
    const POINT corner = OnSheet(m, W - 1 + m.frame / 2 + 1, -m.frame / 2 - 1);  // past the page's top-right
    EXPECT_TRUE(Near(sheet.At(corner.x, corner.y), 0x000000, 64)) << std::hex << sheet.At(corner.x, corner.y);
    // The sky, filled, ends at the bottom left; the ground, uncolored, prints
    // white at the bottom right.
    const POINT sky = OnSheet(m, kSkyX, kSkyY), ground = OnSheet(m, kGroundX, kGroundY);
    EXPECT_LT(sky.x, kSheetW / 2);
    EXPECT_GT(sky.y, kSheetH / 2);
    EXPECT_GT(ground.x, kSheetW / 2);
    EXPECT_TRUE(Near(sheet.At(sky.x, sky.y), kColor29)) << std::hex << sheet.At(sky.x, sky.y);
    EXPECT_TRUE(Near(sheet.At(ground.x, ground.y), 0xFFFFFF)) << std::hex << sheet.At(ground.x, ground.y);
    // Every page pixel whose neighbourhood is all of one palette index prints
    // in that index's color (uncolored as white).
    int checked = 0, wrong = 0;
    const Bytes page = PagePixels(run);
    auto index = [&](int x, int y) { return page[size_t(H - 1 - y) * W + size_t(x)]; };
    for (int y = 4; y < H - 4; y += 6)
      for (int x = 4; x < W - 4; x += 6) {
        bool uniform = true;
        for (int dy = -3; dy <= 3 && uniform; ++dy)
          for (int dx = -3; dx <= 3 && uniform; ++dx) uniform = index(x + dx, y + dy) == index(x, y);
        if (!uniform) continue;
        const BYTE v = index(x, y);
        const uint32_t want = v == 225 ? 0xFFFFFF : v == 29 ? kColor29 : v == 0 ? 0x000000 : 0xFFFFFFFF;
        if (want == 0xFFFFFFFF) continue;
        ++checked;
        const POINT p = OnSheet(m, x, y);
        if (!Near(sheet.At(p.x, p.y), want) && ++wrong <= 5)
          ADD_FAILURE() << x << "," << y << ": " << std::hex << sheet.At(p.x, p.y) << " instead of " << want;
      }
    EXPECT_GT(checked, 2000);
    EXPECT_EQ(wrong, 0);

    // The screen's page is as it was, and the program is idle again.
    EXPECT_EQ(PagePixels(run), pageBefore);
    const hb::backend::Surface after = run.ui().Screen();
    for (int y = 70; y < 530; ++y)
      for (int x = 70; x < 730; ++x) ASSERT_EQ(Pixel(after, x, y), Pixel(before, x, y)) << x << "," << y;
    EXPECT_EQ(Busy(run), 0);
    EXPECT_EQ(Active(run), hWndMain);
  }
}

INSTANTIATE_TEST_SUITE_P(Methods, PrintMethod, ::testing::ValuesIn(kMethods),
                         [](const ::testing::TestParamInfo<Method>& p) { return "Option" + std::to_string(p.param.option); });

TEST(Print, CancelPrintsNothing) {
  ProgramRun run;
  run.StartToPageScreen();
  const hb::backend::Surface before = run.ui().Screen();
  OpenPrintDialog(run);
  EXPECT_EQ(Busy(run), 1);
  run.ui().Type(VK_ESCAPE);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(run.Prints().Jobs().empty());
  EXPECT_EQ(Busy(run), 0);
  EXPECT_EQ(Active(run), hWndMain);
  const hb::backend::Surface after = run.ui().Screen();
  EXPECT_EQ(after.pixels, before.pixels);
}

TEST(Print, WithNoPrinterSetUpTheDialogSaysSoAndNothingElseHappens) {
  ProgramRun run;
  run.Prints().SetDestinations({});
  run.StartToPageScreen();
  const hb::backend::Surface before = run.ui().Screen();
  run.ui().Type('P');
  EXPECT_NE(run.AnswerMessageBox().find("No printer is set up."), std::string::npos);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(run.Prints().Jobs().empty());
  EXPECT_EQ(Busy(run), 0);
  EXPECT_EQ(Active(run), hWndMain);
  EXPECT_EQ(run.ui().Screen().pixels, before.pixels);
}

// A job whose page or document does not come out whole is cancelled in the
// spooler, and the job says it failed.
class PrintFailure : public ::testing::TestWithParam<RecordingSpooler::Failure> {};

TEST_P(PrintFailure, IsCancelledAndReported) {
  ProgramRun run;
  run.StartToPageScreen();
  run.Prints().SetFailure(GetParam());
  auto result = std::make_shared<std::atomic<int>>(-1);
  // Returns with the dialog up, waiting for its answer.
  run.OnProgramThread([result] { result->store(PrintPage(hWndMain)); });
  ASSERT_NE(Active(run), hWndMain) << "no print dialog";
  run.ui().Type(VK_RETURN);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(result->load(), 1);
  EXPECT_EQ(run.Prints().OpenJobs(), 0);
  for (const RecordingSpooler::Job& job : run.Prints().Jobs()) EXPECT_EQ(job.state, RecordingSpooler::State::Cancelled);
  if (GetParam() != RecordingSpooler::Failure::Create) {
    EXPECT_EQ(run.Prints().Jobs().size(), 1u);
  }
  EXPECT_EQ(Busy(run), 0);
  EXPECT_EQ(Active(run), hWndMain);
}

std::string FailureName(const ::testing::TestParamInfo<RecordingSpooler::Failure>& info) {
  static const char* const kNames[] = {"None", "Create", "Page", "Send", "Finish"};
  return kNames[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Steps, PrintFailure,
                         ::testing::Values(RecordingSpooler::Failure::Create, RecordingSpooler::Failure::Page,
                                           RecordingSpooler::Failure::Send, RecordingSpooler::Failure::Finish),
                         FailureName);

TEST(Print, ASuccessfulJobReportsNoFailure) {
  ProgramRun run;
  run.StartToPageScreen();
  auto result = std::make_shared<std::atomic<int>>(-1);
  run.OnProgramThread([result] { result->store(PrintPage(hWndMain)); });
  run.ui().Type(VK_RETURN);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(result->load(), 0);
  ASSERT_EQ(run.Prints().Jobs().size(), 1u);
  EXPECT_EQ(run.Prints().Jobs()[0].state, RecordingSpooler::State::Finished);
}

// The recorder, with something done on the program's thread as the job is
// sent: what a child or the system does while the printer works. The action
// is given the job's call of the abort procedure; that is given its chances
// to see what was done before the document goes. With `alsoAtTheEnd` the
// action is done again once the last chunk has gone, for the job to find
// when it ends.
class SpoolerWithAction final : public hb::print::Spooler {
 public:
  using Action = std::function<void(const std::function<bool()>& between)>;
  explicit SpoolerWithAction(Action action, bool alsoAtTheEnd = false)
      : action_(std::move(action)), alsoAtTheEnd_(alsoAtTheEnd) {
    hb::print::SetSpooler(this);
  }
  ~SpoolerWithAction() override { hb::print::SetSpooler(nullptr); }

  std::vector<hb::print::Destination> Destinations() override { return inner_.Destinations(); }
  bool Media(const std::string& destination, hb::print::MediaInfo* out) override {
    return inner_.Media(destination, out);
  }
  std::unique_ptr<hb::print::SpoolJob> CreateJob(const std::string& destination, const std::string& title,
                                                 const hb::print::JobOptions& options) override {
    auto job = inner_.CreateJob(destination, title, options);
    return job ? std::make_unique<Job>(std::move(job), action_, alsoAtTheEnd_) : nullptr;
  }
  RecordingSpooler& Recorded() { return inner_; }

 private:
  class Job final : public hb::print::SpoolJob {
   public:
    Job(std::unique_ptr<hb::print::SpoolJob> inner, Action action, bool alsoAtTheEnd)
        : inner_(std::move(inner)), action_(std::move(action)), alsoAtTheEnd_(alsoAtTheEnd) {}
    int Id() const override { return inner_->Id(); }
    bool AddPage() override { return inner_->AddPage(); }
    bool Send(const std::vector<uint8_t>& pdf, const std::function<bool()>& between) override {
      if (action_) action_(between);
      for (int i = 0; i < 20; ++i) {
        if (!between()) return false;
        Sleep(1);
      }
      const bool sent = inner_->Send(pdf, between);
      if (alsoAtTheEnd_ && action_) action_(between);
      return sent;
    }
    void Cancel() override { inner_->Cancel(); }

   private:
    std::unique_ptr<hb::print::SpoolJob> inner_;
    Action action_;
    bool alsoAtTheEnd_;
  };

  RecordingSpooler inner_;
  Action action_;
  bool alsoAtTheEnd_;
};

TEST(Print, KeysAndClicksDuringTheJobHaveNoEffect) {
  ProgramRun* current = nullptr;
  SpoolerWithAction spooler([&current](const auto&) {
    hb::backend::HeadlessBackend& ui = current->ui();
    ui.Click(70 + kGroundX, 70 + kGroundY);  // a fill
    ui.Type(VK_DOWN);                        // the next page
    ui.Type('C');                            // Clear
    ui.Type('I');                            // Info
    ui.Type('P');                            // another print
    ui.MoveMouse(70 + kGroundX, 70 + kGroundY);
  }, true);
  ProgramRun run;
  current = &run;
  run.StartToPageScreen();
  run.ui().Click(70 + kSkyX, 70 + kSkyY);
  ASSERT_TRUE(run.WaitIdle());
  const Bytes pageBefore = PagePixels(run);
  int32_t pageIndex = -1;
  run.OnProgramThread([&] { pageIndex = iCurrentPage; });

  OpenPrintDialog(run);
  run.ui().Type(VK_RETURN);
  ASSERT_TRUE(run.WaitIdle());
  ASSERT_TRUE(spooler.Recorded().WaitJobsEnded(1));
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(spooler.Recorded().Jobs().size(), 1u);
  EXPECT_EQ(spooler.Recorded().Jobs()[0].state, RecordingSpooler::State::Finished);
  EXPECT_EQ(PagePixels(run), pageBefore);
  int32_t pageNow = -1;
  run.OnProgramThread([&] { pageNow = iCurrentPage; });
  EXPECT_EQ(pageNow, pageIndex);
  EXPECT_EQ(Active(run), hWndMain) << "no dialog came up";
  EXPECT_EQ(Busy(run), 0);
  EXPECT_TRUE(run.ui().CursorIsPicture()) << "the edit cursor, for the pointer over the page";
  EXPECT_TRUE(run.MessageBoxes().empty());
}

// While the job is sent the program is busy, its window disabled, and the
// pointer shows the wait cursor.
TEST(Print, TheJobRunsBusyWithTheWaitCursor) {
  ProgramRun* current = nullptr;
  bool seen = false, busy = false, enabled = true;
  hb::backend::CursorImage::System cursor = hb::backend::CursorImage::System::None;
  SpoolerWithAction spooler([&](const auto&) {
    seen = true;
    busy = bBusy != 0;
    enabled = IsWindowEnabled(hWndMain) != FALSE;
    cursor = current->ui().CursorSystem();
  });
  ProgramRun run;
  current = &run;
  run.StartToPageScreen();
  run.ui().MoveMouse(70 + kSkyX, 70 + kSkyY);
  OpenPrintDialog(run);
  run.ui().Type(VK_RETURN);
  ASSERT_TRUE(spooler.Recorded().WaitJobsEnded(1));
  ASSERT_TRUE(run.WaitIdle());
  ASSERT_TRUE(seen);
  EXPECT_TRUE(busy);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(cursor, hb::backend::CursorImage::System::Wait);
  // Afterwards the cursor is the one for where the pointer is: over the page.
  EXPECT_TRUE(run.ui().CursorIsPicture());
  bool enabledAfter = false;
  run.OnProgramThread([&] { enabledAfter = IsWindowEnabled(hWndMain) != FALSE; });
  EXPECT_TRUE(enabledAfter);
}

TEST(Print, ACloseDuringTheJobWaitsForIt) {
  ProgramRun* current = nullptr;
  SpoolerWithAction spooler([&current](const auto&) { current->ui().RequestQuit(); });
  ProgramRun run;
  current = &run;
  run.StartToPageScreen();
  OpenPrintDialog(run);
  run.ui().Type(VK_RETURN);
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
  ASSERT_EQ(spooler.Recorded().Jobs().size(), 1u);
  EXPECT_EQ(spooler.Recorded().Jobs()[0].state, RecordingSpooler::State::Finished);
}

// The print dialog gives way to a close as the program's own dialogs do, and
// the ending follows at once.
TEST(Print, ACloseWhileThePrintDialogIsUpCancelsIt) {
  ProgramRun run;
  run.StartToPageScreen();
  OpenPrintDialog(run);
  run.ui().RequestQuit();
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(run.Prints().Jobs().empty());
}

// A signal ends the program at once, with the print dialog up or the box
// that says no printer is set up.
class PrintDialogSignal : public ::testing::TestWithParam<bool> {};

TEST_P(PrintDialogSignal, EndsTheProgramAtOnce) {
  const bool noPrinter = GetParam();
  ProgramRun run;
  run.TakeSignals();
  if (noPrinter) run.Prints().SetDestinations({});
  run.StartToPageScreen();
  if (noPrinter) {
    run.ui().Type('P');
    EXPECT_NE(run.WaitMessageBox().find("No printer is set up."), std::string::npos);
  } else {
    OpenPrintDialog(run);
  }
  kill(getpid(), SIGTERM);
  EXPECT_EQ(run.ExitCode(2000), 0);
  EXPECT_TRUE(run.Prints().Jobs().empty());
}

INSTANTIATE_TEST_SUITE_P(Up, PrintDialogSignal, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "NoPrinterBox" : "PrintDialog");
                         });

TEST(Print, AQuitTakenDuringTheJobEndsTheProgramOnceTheJobIsDone) {
  constexpr UINT kAfterQuit = WM_USER + 0x377;
  auto dispatchedInJob = std::make_shared<std::atomic<bool>>(false);
  ProgramRun* current = nullptr;
  SpoolerWithAction spooler([&current, dispatchedInJob](const std::function<bool()>& between) {
    PostQuitMessage(0);
    between();
    // Once the quit is taken, nothing more is taken until the job is over.
    current->BeforeNextMessage(kAfterQuit, [dispatchedInJob] { dispatchedInJob->store(bBusy != 0); });
    PostMessageA(hWndMain, kAfterQuit, 0, 0);
  });
  ProgramRun run;
  current = &run;
  run.StartToPageScreen();
  OpenPrintDialog(run);
  run.ui().Type(VK_RETURN);
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_FALSE(dispatchedInJob->load());
  ASSERT_EQ(spooler.Recorded().Jobs().size(), 1u);
  EXPECT_EQ(spooler.Recorded().Jobs()[0].state, RecordingSpooler::State::Finished);
}

}  // namespace
