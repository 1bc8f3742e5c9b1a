// MessageBoxA as the program meets it: answered by keys and clicks, modal over
// its owner, drawn with caption, icon and the whole text, and giving way to
// a quit.
#include <gtest/gtest.h>

#include <functional>

#include "controls_fixture.h"

namespace {

using controls_test::ControlsTest;

class MessageBox : public ControlsTest {
 protected:
  // Runs `onShown` with the box once it is on the screen, from inside the
  // box's own loop (a timer reaches the test there), then lets the box go on.
  static void WhenShown(HWND anyTopLevel, std::function<void(HWND box)> onShown) {
    Watch() = {anyTopLevel, std::move(onShown)};
    SetTimer(anyTopLevel, kWatchTimer, USER_TIMER_MINIMUM, WatchProc);
  }

  static RECT ButtonRect(HWND box, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(box, id), &r);
    return r;
  }
  void ClickButton(HWND box, int id) {
    RECT r = ButtonRect(box, id);
    ui->Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void Keys(std::initializer_list<uint32_t> keys) {
    for (uint32_t vk : keys) ui->Type(vk);
  }

 private:
  static constexpr UINT_PTR kWatchTimer = 77;
  struct Watcher {
    HWND anyTopLevel = nullptr;
    std::function<void(HWND)> onShown;
  };
  static Watcher& Watch() {
    static Watcher watcher;
    return watcher;
  }
  static void CALLBACK WatchProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    for (HWND w = GetWindow(Watch().anyTopLevel, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) {
      bool isBox = GetDlgItem(w, IDOK) || GetDlgItem(w, IDYES) || GetDlgItem(w, IDRETRY) || GetDlgItem(w, IDABORT);
      if (w == Watch().anyTopLevel || !IsWindowVisible(w) || !isBox) continue;
      KillTimer(hwnd, id);
      Watch().onShown(w);
      return;
    }
  }
};

TEST_F(MessageBox, KeysAnswerAsTheFlagsSay) {
  struct Case {
    UINT type;
    std::initializer_list<uint32_t> keys;
    int answer;
  } cases[] = {
      {MB_OK, {VK_RETURN}, IDOK},
      {MB_OK | MB_ICONWARNING, {VK_ESCAPE}, IDOK},
      {MB_OKCANCEL, {VK_RETURN}, IDOK},
      {MB_OKCANCEL | MB_ICONERROR | MB_TASKMODAL, {VK_ESCAPE}, IDCANCEL},
      {MB_OKCANCEL, {VK_TAB, VK_RETURN}, IDCANCEL},
      {MB_YESNO, {VK_RETURN}, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {MB_YESNO, {VK_ESCAPE, VK_RIGHT, VK_RETURN}, IDNO},  // Escape does nothing here
      {MB_YESNOCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_YESNOCANCEL, {VK_LEFT, VK_RETURN}, IDCANCEL},  // round from the first to the last
      {MB_ABORTRETRYIGNORE, {VK_ESCAPE, VK_DOWN, VK_RETURN}, IDRETRY},
      {MB_RETRYCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDCANCEL},
      {MB_RETRYCANCEL, {VK_SPACE}, IDRETRY},  // the focused button clicks itself
  };
  for (const Case& c : cases) {
    // The keys wait in the queue; the box's own loop takes them.
    Keys(c.keys);
    EXPECT_EQ(MessageBoxA(parent, "Well?", "Question", c.type), c.answer) << std::hex << c.type;
    auto answers = ui->Traces("messagebox-answer");
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back().text, std::to_string(c.answer));
  }
  EXPECT_EQ(ui->Traces("messagebox").size(), std::size(cases));
}

// Tab goes forwards through the buttons, Shift+Tab backwards: the box reads
// Shift as it was when the Tab was retrieved.
TEST_F(MessageBox, ShiftTabMovesBackwards) {
  struct Case {
    bool shift;
    int tabs;
    int answer;
  } cases[] = {{false, 1, IDNO}, {true, 1, IDCANCEL}, {true, 2, IDNO}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shift " << c.shift << ", tabs " << c.tabs);
    const uint16_t mods = c.shift ? hb::backend::kModShift : 0;
    if (c.shift) ui->KeyDown(VK_SHIFT, mods);
    for (int i = 0; i < c.tabs; ++i) ui->Type(VK_TAB, mods);
    if (c.shift) ui->KeyUp(VK_SHIFT);
    ui->Type(VK_RETURN);
    EXPECT_EQ(MessageBoxA(parent, "Save?", "Page", MB_YESNOCANCEL), c.answer);
  }
}

TEST_F(MessageBox, AClickOnAButtonAnswersWithIt) {
  for (int id : {IDYES, IDNO, IDCANCEL}) {
    WhenShown(parent, [&](HWND box) { ClickButton(box, id); });
    EXPECT_EQ(MessageBoxA(parent, "Save the page?", "Hueberry", MB_YESNOCANCEL | MB_ICONQUESTION), id);
  }
  // A press that slides off its button and is let go elsewhere is no answer.
  WhenShown(parent, [&](HWND box) {
    RECT ok = ButtonRect(box, IDOK);
    ui->PressMouse(ok.left + 5, ok.top + 5);
    ui->MoveMouse(ok.left - 40, ok.top - 40);
    ui->ReleaseMouse(ok.left - 40, ok.top - 40);
    ui->Type(VK_ESCAPE);
  });
  EXPECT_EQ(MessageBoxA(parent, "Print?", "Print", MB_OKCANCEL), IDCANCEL);
}

TEST_F(MessageBox, ShowsTheCaptionTheIconAndTheWholeText) {
  const char* text =
      "All of the Hueberry pages are missing or damaged. The program is unusable. Put the page files back "
      "beside the program, or install it again, and then start it once more. Your coloured pages are kept "
      "in the folder of the program, one file for every page.";
  hb::backend::Surface screen;
  RECT box{};
  WhenShown(parent, [&](HWND hwnd) {
    GetWindowRect(hwnd, &box);
    screen = SaveScreen("message_box_warning");
    ui->Type(VK_RETURN);
  });
  EXPECT_EQ(MessageBoxA(parent, text, "Start Up", MB_OKCANCEL | MB_ICONWARNING), IDOK);
  ASSERT_EQ(screen.width, 800);

  auto traces = ui->Traces("messagebox");
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].text, std::string("Start Up|") + text + "|OK,Cancel|warning");

  // Centred on the screen.
  EXPECT_NEAR(box.left + box.right, 800, 1);
  EXPECT_NEAR(box.top + box.bottom, 600, 1);

  // The caption bar: a band of the caption colour along the top, with the
  // caption's white letters on it.
  int captionBlue = 0, captionWhite = 0;
  for (int y = box.top + 2; y < box.top + 26; ++y) {
    for (int x = box.left + 2; x < box.left + 120; ++x) {
      captionBlue += screen.At(x, y) == 0x3468B2u;
      captionWhite += screen.At(x, y) == 0xFFFFFFu;
    }
  }
  EXPECT_GT(captionBlue, 1500);
  EXPECT_GT(captionWhite, 30);

  // The warning triangle's yellow, at the left below the caption.
  int yellow = 0;
  for (int y = box.top + 30; y < box.top + 110; ++y) {
    for (int x = box.left; x < box.left + 80; ++x) {
      uint32_t p = screen.At(x, y);
      yellow += (p >> 16 & 255) > 220 && (p >> 8 & 255) > 170 && (p & 255) < 90;
    }
  }
  EXPECT_GT(yellow, 250);

  // Dark letters on several lines between the caption and the buttons.
  int lines = 0;
  bool inLine = false;
  for (int y = box.top + 30; y < box.bottom - 56; ++y) {
    bool dark = false;
    for (int x = box.left + 70; x < box.right && !dark; ++x) dark = (screen.At(x, y) & 0xFF) < 0x50;
    lines += dark && !inLine;
    inLine = dark;
  }
  EXPECT_GE(lines, 4);
}

TEST_F(MessageBox, IsModalOverItsOwnerAndGivesTheFocusBack) {
  HWND child = CreateWindowExA(0, "button", "child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, parent,
                               reinterpret_cast<HMENU>(INT_PTR(5)), GetModuleHandleA(nullptr), nullptr);
  struct Case {
    const char* what;
    HWND owner;
    UINT mode;
    bool parentDisabled;
  } cases[] = {
      {"owner", parent, MB_APPLMODAL, true},
      {"a child of the owner", child, MB_APPLMODAL, true},
      {"no owner, task modal", nullptr, MB_TASKMODAL, true},
      {"no owner", nullptr, MB_APPLMODAL, false},
  };
  for (const Case& c : cases) {
    SetFocus(child);
    bool enabledMeanwhile = true;
    WhenShown(parent, [&](HWND) {
      enabledMeanwhile = IsWindowEnabled(parent);
      ui->Type(VK_RETURN);
    });
    EXPECT_EQ(MessageBoxA(c.owner, "Hello", "Hueberry", MB_OK | c.mode), IDOK) << c.what;
    EXPECT_EQ(enabledMeanwhile, !c.parentDisabled) << c.what;
    EXPECT_TRUE(IsWindowEnabled(parent)) << c.what;
    EXPECT_EQ(GetFocus(), child) << c.what;
  }
  // An owner that was disabled already stays so.
  EnableWindow(parent, FALSE);
  Keys({VK_RETURN});
  MessageBoxA(parent, "Hello", "Hueberry", MB_OK);
  EXPECT_FALSE(IsWindowEnabled(parent));
}

TEST_F(MessageBox, AQuitEndsTheBoxAndIsPostedAgain) {
  struct Case {
    UINT type;
    int answer;
  } cases[] = {{MB_OKCANCEL, IDCANCEL}, {MB_RETRYCANCEL, IDCANCEL}, {MB_YESNO, 0}, {MB_OK, 0}};
  for (const Case& c : cases) {
    PostQuitMessage(3);
    EXPECT_EQ(MessageBoxA(parent, "Retry?", "Error", c.type), c.answer) << c.type;
    EXPECT_TRUE(IsWindowEnabled(parent));
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << c.type;
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
  }
}

TEST_F(MessageBox, WorksWithoutAnOwnerAndBeforeTheOwnerIsShown) {
  HWND hidden = CreateWindowExA(0, "RecordingParent", "hidden", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  Keys({VK_RETURN});
  EXPECT_EQ(MessageBoxA(hidden, "Could not start timer.", "Start Up", MB_ICONWARNING), IDOK);
  EXPECT_TRUE(IsWindowEnabled(hidden));
  EXPECT_FALSE(IsWindowVisible(hidden));
  Keys({VK_ESCAPE});
  EXPECT_EQ(MessageBoxA(nullptr, "No owner", nullptr, MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(ui->Traces("messagebox").back().text, "Error|No owner|OK,Cancel|none");
}

TEST_F(MessageBox, MessageBeepSoundsTheBackend) {
  EXPECT_TRUE(MessageBeep(0));
  EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
  EXPECT_EQ(ui->Beeps(), 2);
}

}  // namespace
