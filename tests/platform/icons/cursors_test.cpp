// Cursors and icons as the program uses them: system cursors, its own .cur
// resource, what reaches the backend, and the window icon.
#include <gtest/gtest.h>

#include <memory>

#include "hb_headless.h"
#include "icon_fixtures.h"
#include "kernel/resources.h"
#include "icons/icon_handles.h"
#include "windows.h"

namespace {

using System = hb::backend::CursorImage::System;

// Gives each test a newly installed headless backend and a table of two resources, a cursor and an
// icon made from the same picture.
class Cursors : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<hb::backend::HeadlessBackend>();
    // The raw pointer is taken before the move, because Install takes over ownership. It is good
    // for as long as that backend lives.
    ui = backend.get();
    hb::backend::Install(std::move(backend));
    fixtures::Image im{.width = 32, .height = 32, .bpp = 32, .hotX = 3, .hotY = 29};
    // Opaque above the diagonal and clear below it: (0, 0) is 0xFF2060C0, while (31, 31) sums to
    // 62 and is 0.
    im.colour = [](int x, int y) { return x + y < 32 ? 0xFF2060C0u : 0u; };
    cursorFile = fixtures::IconFile(2, {im});
    iconFile = fixtures::IconFile(1, {im});
    // The entries point into the bytes of the two vectors, so the vectors must stay unchanged
    // while the table is installed.
    entries[0] = {"CURSOR", "EditCursor", 0, cursorFile.data(), cursorFile.size()};
    entries[1] = {"ICON", "HueberryIcon", 0, iconFile.data(), iconFile.size()};
    hb::kernel::InstallResources({entries, 2});
    hb::kernel::SetProgramInstance(reinterpret_cast<HINSTANCE>(0x400000));
  }

  hb::backend::HeadlessBackend* ui = nullptr;
  std::vector<unsigned char> cursorFile, iconFile;
  hb::kernel::ResourceEntry entries[2];
};

TEST_F(Cursors, ProgramCursorComesFromItsResourceWithItsHotSpot) {
  HCURSOR edit = LoadCursorA(GetModuleHandleA(nullptr), "editcursor");  // names ignore case
  ASSERT_NE(edit, nullptr);
  const hb::icons::IconObject* object = hb::icons::LookupIcon(edit);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->image.hotX, 3);
  EXPECT_EQ(object->image.hotY, 29);
  // Index 0 is the top left pixel, which the fixture paints opaque.
  EXPECT_EQ(object->image.argb[0], 0xFF2060C0u);
  EXPECT_EQ(LoadCursorA(GetModuleHandleA(nullptr), "NoSuchCursor"), nullptr);
  EXPECT_TRUE(DestroyCursor(edit));
  // The first call ended the handle, so the second has nothing to destroy.
  EXPECT_FALSE(DestroyCursor(edit));
}

TEST_F(Cursors, SetCursorReachesTheBackendAndReturnsThePreviousOne) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  HCURSOR edit = LoadCursorA(GetModuleHandleA(nullptr), "EditCursor");
  // SetCursor returns what it replaces, so the calls form a chain: null, arrow, edit, wait. The
  // backend names a system cursor by its kind and reports the resource cursor as a picture.
  EXPECT_EQ(SetCursor(arrow), nullptr);
  EXPECT_EQ(ui->CursorSystem(), System::Arrow);
  EXPECT_EQ(SetCursor(edit), arrow);
  EXPECT_TRUE(ui->CursorIsPicture());
  EXPECT_EQ(SetCursor(wait), edit);
  EXPECT_EQ(ui->CursorSystem(), System::Wait);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(SetCursor(nullptr), wait);
  EXPECT_EQ(ui->CursorSystem(), System::None);
  EXPECT_FALSE(ui->CursorIsPicture());
}

TEST_F(Cursors, SystemCursorsAreSharedAndOutliveDestroyCursor) {
  struct Case {
    LPCSTR id;
    System shown;
  } cases[] = {{IDC_ARROW, System::Arrow}, {IDC_WAIT, System::Wait}, {IDC_IBEAM, System::IBeam},
               {IDC_CROSS, System::Cross}, {IDC_HAND, System::Hand}, {IDC_APPSTARTING, System::Wait}};
  for (const Case& c : cases) {
    HCURSOR h = LoadCursorA(nullptr, c.id);
    ASSERT_NE(h, nullptr);
    // Loading the same id again gives the same handle. DestroyCursor reports success on it but
    // leaves it working, as the SetCursor after it shows.
    EXPECT_EQ(LoadCursorA(nullptr, c.id), h);
    EXPECT_TRUE(DestroyCursor(h));
    SetCursor(h);
    EXPECT_EQ(ui->CursorSystem(), c.shown);
  }
  // The number 1 is not the id of a system cursor, so the load gives null.
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCE(1)), nullptr);
}

TEST_F(Cursors, ShowCursorCountsAndHidesBelowZero) {
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  // The display count starts at 0 and the cursor shows while it is not negative. Two hides take it
  // to -2, so the first show only reaches -1 and the pointer is still hidden; the second reaches 0
  // and brings the arrow back.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ui->CursorSystem(), System::None);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(ui->CursorSystem(), System::None);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(ui->CursorSystem(), System::Arrow);
}

TEST_F(Cursors, DestroyingTheCursorOnScreenLeavesThePointerAPicture) {
  HCURSOR edit = LoadCursorA(GetModuleHandleA(nullptr), "EditCursor");
  SetCursor(edit);
  EXPECT_TRUE(DestroyCursor(edit));
  // The backend keeps showing the picture after its handle is gone, until another cursor is set.
  EXPECT_TRUE(ui->CursorIsPicture());
  EXPECT_EQ(SetCursor(edit), nullptr);  // no longer a cursor: refused
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(ui->CursorSystem(), System::Arrow);
}

TEST_F(Cursors, GetCursorPosIsThePointerOnTheScreen) {
  ui->MoveMouse(123, 456);
  // The headless backend learns of the move when the program takes the event.
  hb::backend::InputEvent ev;
  // Takes events until none are left; their contents do not matter here.
  while (hb::backend::Current()->PollEvent(&ev)) {
  }
  POINT pt{};
  ASSERT_TRUE(GetCursorPos(&pt));
  EXPECT_EQ(pt.x, 123);
  EXPECT_EQ(pt.y, 456);
}

TEST_F(Cursors, IconsLoadFromResourcesAndTheSystem) {
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), "HueberryIcon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(hb::icons::LookupIcon(icon)->image.width, 32);
  for (LPCSTR id : {IDI_APPLICATION, IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION}) {
    HICON system = LoadIconA(nullptr, id);
    ASSERT_NE(system, nullptr);
    const auto& image = hb::icons::LookupIcon(system)->image;
    EXPECT_EQ(image.width, 32);
    // Index 16 * 32 + 16 is 528, the pixel at (16, 16), and the shift leaves its alpha byte.
    EXPECT_EQ(image.argb[size_t(16 * 32 + 16)] >> 24, 0xFFu) << "opaque in the middle";
    EXPECT_TRUE(DestroyIcon(system));
    EXPECT_NE(hb::icons::LookupIcon(system), nullptr) << "system icons are shared";
  }
  EXPECT_TRUE(DestroyIcon(icon));
  // An icon from a resource is not shared, so destroying it really removes the object.
  EXPECT_EQ(hb::icons::LookupIcon(icon), nullptr);
}

}  // namespace
