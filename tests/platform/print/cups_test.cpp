// The real print path: a private cupsd (tests/support/cupsd.sh) with a queue
// that keeps each document as it arrives, reached through the CUPS API.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "pdf_pages.h"
#include "platform/controls/controls_fixture.h"
#include "print/printer_dc.h"
#include "backend/sdl/cups_spooler.h"
#include "print/spooler.h"

namespace {

namespace fs = std::filesystem;

const std::string kScript = std::string(HB_SOURCE_DIR) + "/tests/support/cupsd.sh";
constexpr const char* kQueue = "Hueberry_Test";

// mkdtemp writes the final name into its argument, so the template is a local array and not a
// literal. An empty string means failure.
std::string TempDir() {
  char name[] = "/tmp/hbcups.XXXXXX";
  return mkdtemp(name) ? name : "";
}

// Each test gets its own cupsd, directory and spooler, so job counts start from nothing and no
// test sees another's jobs.
class CupsPrint : public controls_test::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    dir = TempDir();
    ASSERT_FALSE(dir.empty());
    // Not skipped when cups is missing: scripts/deps installs it.
    ASSERT_EQ(print_test::Run({kScript, "start", dir}), 0) << "the private cupsd did not start";
    // Set only after a successful start. TearDown runs even when SetUp stops at an assertion, and
    // this tells it whether there is a daemon to stop.
    started = true;
    // Has to come before the spooler is made, so that CUPS calls go to the private socket. The 1
    // replaces a value already in the environment, such as the one left by the test before.
    setenv("CUPS_SERVER", (dir + "/cups.sock").c_str(), 1);
    spooler = hb::print::CreateCupsSpooler();
    hb::print::SetSpooler(spooler.get());
  }
  // The order matters: the global spooler pointer is cleared while the object still lives, and
  // cupsd is stopped before its directory is removed from under it.
  void TearDown() override {
    hb::print::SetSpooler(nullptr);
    if (started) print_test::Run({kScript, "stop", dir});
    if (!dir.empty()) fs::remove_all(dir);
    ControlsTest::TearDown();
  }

  // The state cupsd gives job `id`; 0 when it does not know the job.
  static int JobState(int id) {
    cups_job_t* jobs = nullptr;
    // The list has to include finished jobs, because the tests ask for completed and cancelled
    // ones. The 0 means jobs of any user. On an error the count is not positive, so the loop is
    // skipped and the state stays 0.
    int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ALL);
    int state = 0;
    for (int i = 0; i < n; ++i)
      if (jobs[i].id == id) state = jobs[i].state;
    cupsFreeJobs(n, jobs);
    return state;
  }
  static int ActiveJobs() {
    cups_job_t* jobs = nullptr;
    // Active means not yet finished: pending, held or being processed. An error gives -1, which
    // matches neither of the counts the tests expect.
    int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(n, jobs);
    return n;
  }
  // A job's attribute as cupsd holds it ("" when it has none).
  static std::string JobAttribute(int id, const char* name) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // cupsDoRequest frees the request, so only the response is deleted below. It may be null when
    // the server can't be reached.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::string value;
    // IPP_TAG_ZERO accepts a value of whatever type, and ippAttributeString turns it into text, so
    // keywords and names can be compared in the same way. Text longer than the buffer is cut.
    if (ipp_attribute_t* a = response ? ippFindAttribute(response, name, IPP_TAG_ZERO) : nullptr) {
      char text[256];
      ippAttributeString(a, text, sizeof text);
      value = text;
    }
    ippDelete(response);
    return value;
  }
  // cupsd keeps a job's files in its spool directory under the job number, padded to five digits,
  // and the document number: job 7 has its first document in d00007-001.
  fs::path Document(int job) const {
    char name[32];
    std::snprintf(name, sizeof name, "d%05d-001", job);
    return fs::path(dir) / "spool" / name;
  }

  std::string dir;
  bool started = false;
  // Owned here, while SetSpooler is given only the raw pointer; it has to be withdrawn before the
  // fixture is destroyed.
  std::unique_ptr<hb::print::Spooler> spooler;
};

DOCINFOA Doc() {
  DOCINFOA di{};
  di.cbSize = sizeof di;
  di.lpszDocName = "Test: Printing";
  return di;
}

// Sizes are in hundredths of a millimetre: 21590 by 27940 is 8.5 by 11 inches, and a margin of 635
// is a quarter of an inch.
TEST_F(CupsPrint, TheQueueIsTheDefaultWithItsMediaAndResolution) {
  std::vector<hb::print::Destination> dests = spooler->Destinations();
  ASSERT_EQ(dests.size(), 1u);
  EXPECT_EQ(dests[0].name, kQueue);
  EXPECT_TRUE(dests[0].isDefault);
  hb::print::MediaInfo m;
  ASSERT_TRUE(spooler->Media(kQueue, &m));
  EXPECT_EQ(m.width, 21590);
  EXPECT_EQ(m.length, 27940);
  EXPECT_EQ(m.left, 635);
  EXPECT_EQ(m.top, 635);
  EXPECT_EQ(m.right, 635);
  EXPECT_EQ(m.bottom, 635);
  EXPECT_EQ(m.dpiX, 300);
  EXPECT_EQ(m.dpiY, 300);
  EXPECT_EQ(m.name, "na_letter_8.5x11in");
  EXPECT_FALSE(spooler->Media("NoSuchQueue", &m));
}

TEST_F(CupsPrint, APageArrivesAsOnePdfPageOfTheMediaWithTheRasterAtItsOffset) {
  HDC dc = hb::print::CreatePrinterDC(kQueue);
  ASSERT_NE(dc, nullptr);
  // The device covers only the printable area: 8.5 inches less two quarter-inch margins is 8
  // inches, or 2400 dots at 300 dpi, and 10.5 inches down is 3150.
  ASSERT_EQ(GetDeviceCaps(dc, HORZRES), 2400);
  ASSERT_EQ(GetDeviceCaps(dc, VERTRES), 3150);
  DOCINFOA di = Doc();
  int job = StartDocA(dc, &di);
  ASSERT_GT(job, 0);
  ASSERT_GT(StartPage(dc), 0);
  // Black over the whole printable area makes its edges show against the white margins of the
  // sheet.
  PatBlt(dc, 0, 0, 2400, 3150, BLACKNESS);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT r{1000, 1500, 1400, 1800};
  FillRect(dc, &r, red);
  DeleteObject(red);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  // EndDoc only hands the document over; cupsd goes on with it by itself. Without this wait the
  // job might not be completed yet.
  ASSERT_EQ(print_test::Run({kScript, "wait", dir}), 0);
  EXPECT_EQ(JobState(job), IPP_JSTATE_COMPLETED);
  // Any scaling to fit would move the raster, and the positions checked below would no longer
  // hold.
  EXPECT_EQ(JobAttribute(job, "print-scaling"), "none");
  EXPECT_EQ(JobAttribute(job, "job-name"), "Test: Printing");

  fs::path pdf = Document(job);
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(print_test::PageCount(pdf), 1);
  print_test::Page page = print_test::RenderFirstPage(pdf, 300);
  ASSERT_EQ(page.width, 2550);  // 8.5 x 11 inches
  ASSERT_EQ(page.height, 3300);
  // The margin shifts the raster by 75 pixels at 300 dpi, so it covers 75 to 2474 across and 75 to
  // 3224 down, and the red box starts at 1075, 1575. The top left edge is tested to the pixel, the
  // others with a pixel or two to spare.
  struct Spot { int x, y; uint32_t rgb; } spots[] = {
      {74, 74, 0xFFFFFF},     {75, 75, 0x000000},     {74, 1000, 0xFFFFFF},   {1000, 74, 0xFFFFFF},
      {2473, 3223, 0x000000}, {2476, 3226, 0xFFFFFF}, {1077, 1577, 0xFF0000}, {1472, 1872, 0xFF0000},
      {1073, 1573, 0x000000}, {1476, 1876, 0x000000},
  };
  for (const Spot& s : spots) EXPECT_EQ(page.At(s.x, s.y), s.rgb) << s.x << "," << s.y;
}

// An abort procedure has no parameter for the test's own data, so the count is a global and is
// reset before each job.
int abortCalls = 0;
BOOL CALLBACK StopAtSecond(HDC, int) { return ++abortCalls < 2; }

TEST_F(CupsPrint, AJobThatDoesNotFinishIsCancelledInTheSpooler) {
  // The messages print these as numbers, 0 for AbortAfterPage up to 3 for NoPage.
  enum How { AbortAfterPage, AbortProcSaysStop, DeletedOpen, NoPage };
  for (How how : {AbortAfterPage, AbortProcSaysStop, DeletedOpen, NoPage}) {
    HDC dc = hb::print::CreatePrinterDC(kQueue);
    ASSERT_NE(dc, nullptr);
    abortCalls = 0;
    SetAbortProc(dc, StopAtSecond);
    DOCINFOA di = Doc();
    int job = StartDocA(dc, &di);
    ASSERT_GT(job, 0);
    EXPECT_EQ(ActiveJobs(), 1) << how;  // made by StartDoc, waiting for its document
    if (how != NoPage) {
      ASSERT_GT(StartPage(dc), 0);
      // Noise, so that the page takes several chunks.
      uint32_t seed = 99;
      for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) SetPixel(dc, x, y, (seed = seed * 1664525u + 1013904223u) >> 8 & 0xFFFFFF);
      ASSERT_GT(EndPage(dc), 0);
    }
    switch (how) {
      case AbortAfterPage: EXPECT_GT(AbortDoc(dc), 0); break;
      case AbortProcSaysStop:
        // The page went through with the first call allowing it; the second call says stop, so
        // ending the document has to fail.
        EXPECT_EQ(EndDoc(dc), SP_ERROR);
        EXPECT_EQ(abortCalls, 2);
        break;
      // Nothing ends the document here: DeleteDC below has to cancel the open job by itself.
      case DeletedOpen: break;
      case NoPage: EXPECT_EQ(EndDoc(dc), SP_ERROR); break;
    }
    DeleteDC(dc);
    // There is no wait before this check, so the cancelling must have reached cupsd by the time
    // DeleteDC returns.
    EXPECT_EQ(JobState(job), IPP_JSTATE_CANCELED) << how;
    EXPECT_EQ(ActiveJobs(), 0) << how;
  }
}

TEST(CupsUnreachable, NoPrintSystemMeansNoDestinations) {
  std::string dir = TempDir();
  ASSERT_FALSE(dir.empty());
  setenv("CUPS_SERVER", (dir + "/cups.sock").c_str(), 1);  // nothing listens there
  std::unique_ptr<hb::print::Spooler> spooler = hb::print::CreateCupsSpooler();
  EXPECT_TRUE(spooler->Destinations().empty());
  hb::print::MediaInfo m;
  EXPECT_FALSE(spooler->Media(kQueue, &m));
  // A job that can't be made is reported as null, without an exception.
  EXPECT_EQ(spooler->CreateJob(kQueue, "x", {}), nullptr);
  fs::remove_all(dir);
}

// Needs the windows of ControlsTest but not the cupsd that CupsPrint would start, hence a fixture
// of its own.
class CupsUnreachableDialog : public controls_test::ControlsTest {};

TEST_F(CupsUnreachableDialog, ThePrintDialogSaysNoPrinterIsSetUp) {
  std::string dir = TempDir();
  ASSERT_FALSE(dir.empty());
  setenv("CUPS_SERVER", (dir + "/cups.sock").c_str(), 1);
  std::unique_ptr<hb::print::Spooler> spooler = hb::print::CreateCupsSpooler();
  hb::print::SetSpooler(spooler.get());
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = parent;
  pd.Flags = PD_RETURNDC;
  // Typed ahead, because PrintDlgA doesn't return until the message box has been answered.
  ui->Type(VK_RETURN);  // answers the message box
  EXPECT_FALSE(PrintDlgA(&pd));
  // Zero is also what a cancelled dialog gives, so a caller doesn't report a second error after
  // the message box.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(pd.hDC, nullptr);
  ASSERT_EQ(ui->TraceCount("messagebox"), 1u);
  EXPECT_NE(ui->Traces("messagebox").back().text.find("No printer is set up."), std::string::npos);
  // The spooler is a local, so the global pointer to it must be gone before the test returns.
  hb::print::SetSpooler(nullptr);
  fs::remove_all(dir);
}

}  // namespace
