// The program on the headless backend prints to the recorder the harness
// reads: what a print job sends is seen there, with no print system.
#include <gtest/gtest.h>

#include "hb_testing.h"
#include "scenario/harness.h"

namespace {

using hb::print::RecordingSpooler;
using scenario::ProgramRun;

TEST(PrintRecorder, JobsMadeOnTheProgramsThreadReachPrints) {
  ProgramRun run;
  run.StartToPageScreen();
  int documents = 0;
  run.OnProgramThread([&] {
    HDC dc = hb::print::CreatePrinterDC("Recorder");
    ASSERT_NE(dc, nullptr);
    DOCINFOA di{sizeof di, "Scenario", nullptr, nullptr, 0};
    if (StartDocA(dc, &di) > 0 && StartPage(dc) > 0) {
      PatBlt(dc, 0, 0, 100, 100, BLACKNESS);
      if (EndPage(dc) > 0 && EndDoc(dc) > 0) ++documents;
    }
    DeleteDC(dc);
  });
  EXPECT_EQ(documents, 1);
  ASSERT_TRUE(run.Prints().WaitJobsEnded(1));
  std::vector<RecordingSpooler::Job> jobs = run.Prints().Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].state, RecordingSpooler::State::Finished);
  EXPECT_EQ(jobs[0].title, "Scenario");
  EXPECT_EQ(jobs[0].Option("print-scaling"), "none");
  EXPECT_EQ(jobs[0].Option("media"), "na_letter_8.5x11in");
  EXPECT_EQ(std::string(jobs[0].pdf.begin(), jobs[0].pdf.begin() + 5), "%PDF-");
  run.ui().RequestQuit();
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
}

}  // namespace
