// The print dialog: the spooler's destinations with the default chosen,
// Print and Cancel from the keyboard and the pointer, what it hands back,
// and what it says when no printer is set up.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/controls/controls_fixture.h"
#include "print/printer_dc.h"
#include "hb_headless.h"

namespace {

using hb::print::RecordingSpooler;

// Filled by Reading while the dialog is up. ownerEnabled starts as true so that a record never
// filled in fails the modal check.
struct Seen {
  std::vector<std::string> names;
  std::vector<bool> checked;
  bool ownerEnabled = true;
};

// What the test does once the dialog is up, run from a timer of the owner
// (the dialog's own loop dispatches it).
std::function<void(HWND)>& WhenShown() {
  // A timer procedure gets no pointer of the caller's, so Run leaves the action here for Watch to
  // find.
  static std::function<void(HWND)> fn;
  return fn;
}

void CALLBACK Watch(HWND owner, UINT, UINT_PTR id, DWORD) {
  HWND dialog = GetActiveWindow();
  // The timer may fire before the dialog is up; returning without stopping it means another try at
  // the next tick.
  if (!dialog || dialog == owner || !IsWindowVisible(dialog)) return;
  // Stopped before the action runs, so a tick that arrives while the action handles messages can't
  // start it again.
  KillTimer(owner, id);
  if (WhenShown()) WhenShown()(dialog);
}

class PrintDialog : public controls_test::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // The default, Beta, is neither first in the list nor of the same paper and resolution as the
    // others, so a wrong choice shows in the name and in the device's measures.
    hb::print::MediaInfo letter{21590, 27940, 635, 635, 635, 635, 300, 300};
    hb::print::MediaInfo a4{21000, 29700, 420, 420, 420, 420, 600, 600};
    ui->Prints().SetDestinations(
        {{"Alpha", false, letter}, {"Beta", true, a4}, {"Gamma", false, letter}});
  }

  // Runs the dialog; `onShown` acts on it from inside its loop.
  BOOL Run(PRINTDLGA* pd, std::function<void(HWND)> onShown) {
    // The action has to close the dialog, since PrintDlgA returns only after that.
    WhenShown() = std::move(onShown);
    SetTimer(parent, 7, USER_TIMER_MINIMUM, Watch);
    BOOL r = PrintDlgA(pd);
    // Watch has stopped the timer already if a dialog came up; this covers the calls where none
    // did.
    KillTimer(parent, 7);
    // The action may hold references to the test's locals, so it must not outlive the call.
    WhenShown() = nullptr;
    return r;
  }

  // Reads the list as shown, then hands over to `then`.
  std::function<void(HWND)> Reading(Seen* seen, std::function<void(HWND)> then) {
    return [this, seen, then](HWND dialog) {
      // The destinations are buttons numbered from 100 without gaps, here 100 to 102, and the
      // first missing number ends the list.
      for (int id = 100;; ++id) {
        HWND item = GetDlgItem(dialog, id);
        if (!item) break;
        char text[64] = {};
        GetWindowTextA(item, text, sizeof text);
        seen->names.push_back(text);
        seen->checked.push_back(IsDlgButtonChecked(dialog, id) == BST_CHECKED);
      }
      // Read before `then` runs, because that may close the dialog and enable the owner again.
      seen->ownerEnabled = IsWindowEnabled(parent);
      then(dialog);
    };
  }

  // Both handles start as null, so whatever they hold afterwards came from the dialog.
  static PRINTDLGA Record(HWND owner) {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE;
    pd.nCopies = 1;
    return pd;
  }

  static std::string DeviceOf(HGLOBAL devNames) {
    auto* p = static_cast<const char*>(GlobalLock(devNames));
    // wDeviceOffset counts characters from the start of the block, which are bytes in the ANSI
    // form. The name is copied into a string before the block is unlocked.
    std::string name = p + reinterpret_cast<const DEVNAMES*>(p)->wDeviceOffset;
    GlobalUnlock(devNames);
    return name;
  }
};

TEST_F(PrintDialog, ListsTheDestinationsWithTheDefaultChosenAndEnterPrintsThere) {
  Seen seen;
  PRINTDLGA pd = Record(parent);
  ASSERT_TRUE(Run(&pd, Reading(&seen, [this](HWND) {
    // The picture is taken first, as the Enter key closes the dialog.
    SaveScreen("print_dialog");
    ui->Type(VK_RETURN);
  })));
  EXPECT_EQ(seen.names, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(seen.checked, (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(seen.ownerEnabled);  // modal
  EXPECT_TRUE(IsWindowEnabled(parent));

  ASSERT_NE(pd.hDC, nullptr);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, LOGPIXELSX), 600);  // Beta's resolution
  // 21000 less two margins of 420 is 201.6 mm, which at 600 dpi is 4762.2 dots, cut to 4762.
  EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 4762);
  std::string destination;
  EXPECT_TRUE(hb::print::PrinterDCMedia(pd.hDC, nullptr, &destination));
  EXPECT_EQ(destination, "Beta");
  EXPECT_EQ(DeviceOf(pd.hDevNames), "Beta");
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(pd.hDevMode));
  EXPECT_STREQ(reinterpret_cast<const char*>(dm->dmDeviceName), "Beta");
  EXPECT_EQ(dm->dmSize, sizeof(DEVMODEA));
  // A positive print quality is the resolution in dots per inch.
  EXPECT_EQ(dm->dmPrintQuality, 600);
  GlobalUnlock(pd.hDevMode);
  // The caller frees both blocks as it would any.
  EXPECT_EQ(GlobalFree(pd.hDevMode), nullptr);
  EXPECT_EQ(GlobalFree(pd.hDevNames), nullptr);
  EXPECT_TRUE(DeleteDC(pd.hDC));
}

TEST_F(PrintDialog, AnotherDestinationClickedIsTheOnePrintedTo) {
  PRINTDLGA pd = Record(parent);
  ASSERT_TRUE(Run(&pd, [this](HWND dialog) {
    RECT r;
    // 102 is the third button, Gamma. GetWindowRect gives screen coordinates, and the click goes
    // to the middle of the button.
    GetWindowRect(GetDlgItem(dialog, 102), &r);
    ui->Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ui->Type(VK_RETURN);
  }));
  EXPECT_EQ(DeviceOf(pd.hDevNames), "Gamma");
  // Gamma's letter paper at 300 dpi gives 2400; the default Beta would have given 4762.
  EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 2400);
  DeleteDC(pd.hDC);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

TEST_F(PrintDialog, EscapeAndCancelGiveNothing) {
  struct Case { const char* how; } cases[] = {{"escape"}, {"cancel"}};
  for (const Case& c : cases) {
    PRINTDLGA pd = Record(parent);
    bool escape = std::strcmp(c.how, "escape") == 0;
    EXPECT_FALSE(Run(&pd, [&](HWND dialog) {
      if (escape) {
        ui->Type(VK_ESCAPE);
      } else {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, IDCANCEL), &r);
        ui->Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      }
    })) << c.how;
    // PrintDlgA returns FALSE both for a cancel and for a failure; only the zero here tells a
    // caller that the user chose to stop.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(pd.hDC, nullptr);
    EXPECT_EQ(pd.hDevMode, nullptr);
    EXPECT_EQ(pd.hDevNames, nullptr);
    EXPECT_TRUE(IsWindowEnabled(parent));
  }
  EXPECT_TRUE(ui->Prints().Jobs().empty());
}

TEST_F(PrintDialog, WithoutAPrinterItSaysSoAndGivesNothing) {
  ui->Prints().SetDestinations({});
  PRINTDLGA pd = Record(parent);
  // Boxes are counted from here, so one shown earlier wouldn't be mistaken for this one.
  size_t before = ui->TraceCount("messagebox");
  // Typed before the call, which doesn't return until the box is answered. Run isn't used, as
  // there is no dialog to act on.
  ui->Type(VK_RETURN);  // answers the message box
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(pd.hDC, nullptr);
  EXPECT_EQ(pd.hDevNames, nullptr);
  auto boxes = ui->Traces("messagebox");
  ASSERT_EQ(boxes.size(), before + 1);
  EXPECT_NE(boxes.back().text.find("No printer is set up."), std::string::npos) << boxes.back().text;
}

TEST_F(PrintDialog, ReturnDefaultGivesTheDefaultWithoutADialog) {
  PRINTDLGA pd = Record(parent);
  // PD_RETURNDEFAULT requires both handles to be null on entry, as Record leaves them.
  pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  bool shown = false;
  // Run is used although no dialog should come up: if one did, the action would note it and close
  // it, and the test would fail instead of hanging.
  ASSERT_TRUE(Run(&pd, [&](HWND) {
    shown = true;
    ui->Type(VK_ESCAPE);
  }));
  EXPECT_FALSE(shown);
  EXPECT_EQ(DeviceOf(pd.hDevNames), "Beta");
  EXPECT_TRUE(DeleteDC(pd.hDC));
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

TEST_F(PrintDialog, AWrongRecordSizeFails) {
  PRINTDLGA pd = Record(parent);
  // The size tells which layout the caller uses, so one that doesn't fit is refused before the
  // other fields count.
  pd.lStructSize = sizeof pd - 4;
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
  // A null record fails too, with no place to return anything.
  EXPECT_FALSE(PrintDlgA(nullptr));
}

}  // namespace
