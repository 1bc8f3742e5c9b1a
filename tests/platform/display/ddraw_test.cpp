// The display-mode switch: sequences of DirectDraw calls, their results and
// whether the backend's screen is full screen after each.
#include "ddraw.h"

#include <gtest/gtest.h>

#include "hb_headless.h"

namespace {

using hb::backend::HeadlessBackend;

// The program tells failure by the sign of a result.
static_assert(FAILED(DDERR_NODIRECTDRAWHW) && FAILED(DDERR_NOEXCLUSIVEMODE) && FAILED(DDERR_INVALIDMODE) &&
              FAILED(DDERR_UNSUPPORTED) && FAILED(DDERR_INVALIDPARAMS) && SUCCEEDED(DD_OK));

// A made-up handle that has only to differ from null; LevelNoWindow covers the null case.
HWND const kWindow = reinterpret_cast<HWND>(0x1234);
// The two flags go together: the "invalid levels" sequence expects either one alone to be refused.
constexpr DWORD kFullExclusive = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE;

// LevelNoWindow is an operation of its own because a Step has no field for the window.
enum class Op { Level, LevelNoWindow, Mode, Restore, AddRef, Release };

// The defaults describe a call that succeeds and leaves the screen windowed, so {Op::Restore}
// alone is a complete step. A step that leaves the screen full has to say so, even when it changes
// nothing, as AddRef does.
struct Step {
  Op op;
  DWORD a = 0, b = 0, c = 0;  // flags, or width, height and bpp
  long expected = DD_OK;      // the result; for AddRef and Release the count left
  // Compared after failed steps as well, so a refused call that still switched the screen would be
  // caught.
  bool fullScreenAfter = false;
};

struct Sequence {
  const char* name;
  // Holds for the whole sequence; the backend is told before the object is created.
  bool refuseMode;
  std::vector<Step> steps;
};

// Each sequence starts with a new object, whose count is 1 and whose cooperative level is unset.
// RestoreDisplayMode succeeds at the exclusive level even with no mode set, but gives
// DDERR_NOEXCLUSIVEMODE without that level. A size the screen lacks is DDERR_INVALIDMODE, while a
// width of zero is DDERR_INVALIDPARAMS. A Release expected to leave 0 must come last, since the
// object is gone after it.
const Sequence kSequences[] = {
    {"switch and restore", false,
     {{Op::Level, kFullExclusive}, {Op::Mode, 800, 600, 32, DD_OK, true}, {Op::Restore, 0, 0, 0, DD_OK, false},
      {Op::Restore}, {Op::Release, 0, 0, 0, 0}}},
    {"display refuses the mode", true,
     {{Op::Level, kFullExclusive}, {Op::Mode, 800, 600, 32, DDERR_UNSUPPORTED}, {Op::Restore},
      {Op::Release, 0, 0, 0, 0}}},
    {"mode without exclusive level", false,
     {{Op::Mode, 800, 600, 32, DDERR_NOEXCLUSIVEMODE}, {Op::Level, DDSCL_NORMAL},
      {Op::Mode, 800, 600, 32, DDERR_NOEXCLUSIVEMODE}, {Op::Restore, 0, 0, 0, DDERR_NOEXCLUSIVEMODE}}},
    {"last release restores", false,
     {{Op::Level, kFullExclusive}, {Op::Mode, 800, 600, 32, DD_OK, true}, {Op::AddRef, 0, 0, 0, 2, true},
      {Op::Release, 0, 0, 0, 1, true}, {Op::Release, 0, 0, 0, 0, false}}},
    {"leaving exclusive level restores", false,
     {{Op::Level, kFullExclusive}, {Op::Mode, 800, 600, 32, DD_OK, true}, {Op::Level, DDSCL_NORMAL},
      {Op::Mode, 800, 600, 32, DDERR_NOEXCLUSIVEMODE}}},
    {"invalid levels", false,
     {{Op::Level, DDSCL_FULLSCREEN, 0, 0, DDERR_INVALIDPARAMS},
      {Op::Level, DDSCL_EXCLUSIVE, 0, 0, DDERR_INVALIDPARAMS},
      {Op::Level, DDSCL_NORMAL | kFullExclusive, 0, 0, DDERR_INVALIDPARAMS},
      {Op::Level, 0, 0, 0, DDERR_INVALIDPARAMS},
      {Op::Level, 0x80000000u | DDSCL_NORMAL, 0, 0, DDERR_INVALIDPARAMS},
      {Op::LevelNoWindow, kFullExclusive, 0, 0, DDERR_INVALIDPARAMS},
      {Op::LevelNoWindow, DDSCL_NORMAL},
      {Op::Mode, 800, 600, 32, DDERR_NOEXCLUSIVEMODE}}},
    {"only the screen's mode", false,
     {{Op::Level, kFullExclusive},
      {Op::Mode, 640, 480, 32, DDERR_INVALIDMODE},
      {Op::Mode, 800, 600, 16, DDERR_INVALIDMODE},
      {Op::Mode, 0, 600, 32, DDERR_INVALIDPARAMS},
      {Op::Mode, 800, 600, 32, DD_OK, true}}},
};

HRESULT RunStep(IDirectDraw* dd, const Step& s) {
  switch (s.op) {
    case Op::Level: return dd->SetCooperativeLevel(kWindow, s.a);
    case Op::LevelNoWindow: return dd->SetCooperativeLevel(nullptr, s.a);
    case Op::Mode: return dd->SetDisplayMode(s.a, s.b, s.c);
    case Op::Restore: return dd->RestoreDisplayMode();
    // The count is cast to HRESULT so that one comparison serves both results and reference
    // counts.
    case Op::AddRef: return HRESULT(dd->AddRef());
    case Op::Release: return HRESULT(dd->Release());
  }
  // Reached only by a value outside the enum. No step expects E_FAIL, so such a step would fail
  // its check.
  return E_FAIL;
}

// Ownership goes to the installed backend; the returned pointer is borrowed. It has to be taken
// before the move, which leaves the local unique_ptr empty.
HeadlessBackend* InstallHeadless() {
  auto backend = std::make_unique<HeadlessBackend>();
  HeadlessBackend* raw = backend.get();
  hb::backend::Install(std::move(backend));
  return raw;
}

TEST(DirectDraw, CallSequences) {
  HeadlessBackend* backend = InstallHeadless();
  for (const Sequence& seq : kSequences) {
    SCOPED_TRACE(seq.name);
    // Set on each round because the sequences share one backend, and a refusal would otherwise
    // carry over into the next.
    backend->RefuseFullScreen(seq.refuseMode);
    LPDIRECTDRAW dd = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    ASSERT_NE(dd, nullptr);
    bool released = false;
    for (size_t i = 0; i < seq.steps.size(); ++i) {
      const Step& s = seq.steps[i];
      EXPECT_EQ(RunStep(dd, s), s.expected) << "step " << i;
      EXPECT_EQ(backend->FullScreen(), s.fullScreenAfter) << "step " << i;
      // Overwritten at each step, so what remains is whether the last step was the final Release.
      // It goes by the expected count, not by the one returned.
      released = s.op == Op::Release && s.expected == 0;
    }
    // Ends the sequences that leave their object alive, so that its exclusive level does not reach
    // the next one. "only the screen's mode" stops in full screen, and the check below then shows
    // that this release restores it.
    if (!released) dd->Release();
    EXPECT_FALSE(backend->FullScreen());
  }
}

TEST(DirectDraw, CreateFailsWithoutADisplay) {
  // Starts as a non-null value, so the null check below proves that the failing call cleared it.
  LPDIRECTDRAW dd = reinterpret_cast<LPDIRECTDRAW>(1);
  EXPECT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DDERR_NODIRECTDRAWHW);
  EXPECT_EQ(dd, nullptr);
}

TEST(DirectDraw, CreateChecksItsArguments) {
  InstallHeadless();
  LPDIRECTDRAW dd = nullptr;
  EXPECT_EQ(DirectDrawCreate(nullptr, nullptr, nullptr), DDERR_INVALIDPARAMS);
  GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(DirectDrawCreate(&other, &dd, nullptr), DDERR_INVALIDDIRECTDRAWGUID);
  EXPECT_EQ(dd, nullptr);
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  // Aggregation is asked for by a non-null outer object, and the object just created serves as
  // one.
  IUnknown* outer = dd;
  LPDIRECTDRAW aggregated = nullptr;
  EXPECT_EQ(DirectDrawCreate(nullptr, &aggregated, outer), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(aggregated, nullptr);
  // A count of zero also shows that the refused aggregation kept no reference to its outer object.
  EXPECT_EQ(dd->Release(), 0u);
}

TEST(DirectDraw, OneObjectHoldsExclusiveAccessAtATime) {
  HeadlessBackend* backend = InstallHeadless();
  LPDIRECTDRAW first = nullptr, second = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
  // DDCREATE_HARDWAREONLY is a special value passed in place of a GUID pointer, not the address of
  // a GUID.
  ASSERT_EQ(DirectDrawCreate(DDCREATE_HARDWAREONLY, &second, nullptr), DD_OK);
  ASSERT_EQ(first->SetCooperativeLevel(kWindow, kFullExclusive), DD_OK);
  ASSERT_EQ(first->SetDisplayMode(800, 600, 32), DD_OK);
  EXPECT_EQ(second->SetCooperativeLevel(kWindow, kFullExclusive), DDERR_EXCLUSIVEMODEALREADYSET);
  // The second object cannot undo a mode set by the first, so the screen must still be full
  // afterwards.
  EXPECT_EQ(second->RestoreDisplayMode(), DDERR_NOEXCLUSIVEMODE);
  EXPECT_TRUE(backend->FullScreen());
  // The last release gives up the mode and the exclusive access together, which lets the second
  // object take the level below.
  first->Release();
  EXPECT_FALSE(backend->FullScreen());
  EXPECT_EQ(second->SetCooperativeLevel(kWindow, kFullExclusive), DD_OK);
  second->Release();
}

TEST(DirectDraw, QueryInterfaceGivesTheSameObject) {
  InstallHeadless();
  LPDIRECTDRAW dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  void* p = nullptr;
  EXPECT_EQ(dd->QueryInterface(IID_IDirectDraw, &p), S_OK);
  EXPECT_EQ(p, static_cast<void*>(dd));
  EXPECT_EQ(dd->QueryInterface(IID_IUnknown, &p), S_OK);
  // p still holds the object from the query above, so finding it null afterwards shows that a
  // failed query clears it.
  const IID unknown = {0xDEADBEEF, 0, 0, {0}};
  EXPECT_EQ(dd->QueryInterface(unknown, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  // Creation and the two successful queries make three references, so the releases leave 2, 1 and
  // 0. The failed query adds none.
  EXPECT_EQ(dd->Release(), 2u);
  EXPECT_EQ(dd->Release(), 1u);
  EXPECT_EQ(dd->Release(), 0u);
}

}  // namespace
