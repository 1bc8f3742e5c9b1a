// The display-mode switch over the backend: "exclusive full-screen" and "800 x
// 600 at 32 bits" become the backend's full-screen presentation of the
// program's screen; restoring leaves it. As with DirectDraw, only one object
// holds exclusive access at a time, and it gives the mode back when it lets
// go (leaving exclusive mode or its last Release).
#include "ddraw.h"

#include <string>

#include "hb_backend.h"

namespace {

// The program's screen: the only mode the stand-in can show 1:1.
constexpr DWORD kScreenWidth = 800, kScreenHeight = 600, kScreenBpp = 32;

constexpr DWORD kKnownLevelFlags = DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_NOWINDOWCHANGES |
                                   DDSCL_NORMAL | DDSCL_EXCLUSIVE;

class DirectDraw;
DirectDraw* g_exclusiveOwner = nullptr;

class DirectDraw final : public IDirectDraw {
 public:
  explicit DirectDraw(hb::backend::Backend* backend) : backend_(backend) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override {
    if (!ppvObject) return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDirectDraw)) {
      *ppvObject = static_cast<IDirectDraw*>(this);
      AddRef();
      return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }

  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) {
      LeaveExclusive();
      delete this;
    }
    return left;
  }

  HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override {
    if (dwFlags & ~kKnownLevelFlags) return DDERR_INVALIDPARAMS;
    const bool fullScreen = dwFlags & DDSCL_FULLSCREEN, exclusive = dwFlags & DDSCL_EXCLUSIVE;
    const bool normal = dwFlags & DDSCL_NORMAL;
    // Exclusive and full screen come together, and never with normal.
    if (fullScreen != exclusive || normal == exclusive) return DDERR_INVALIDPARAMS;
    if (normal) {
      LeaveExclusive();
      return DD_OK;
    }
    // Exclusive access belongs to a window. Any non-null handle is taken as
    // one: the window manager is a layer above this one.
    if (!hWnd) return DDERR_INVALIDPARAMS;
    if (g_exclusiveOwner && g_exclusiveOwner != this) return DDERR_EXCLUSIVEMODEALREADYSET;
    g_exclusiveOwner = this;
    window_ = hWnd;
    return DD_OK;
  }

  HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBpp) override {
    if (dwWidth == 0 || dwHeight == 0 || dwBpp == 0) return DDERR_INVALIDPARAMS;
    if (g_exclusiveOwner != this) return DDERR_NOEXCLUSIVEMODE;
    if (dwWidth != kScreenWidth || dwHeight != kScreenHeight || dwBpp != kScreenBpp)
      return DDERR_INVALIDMODE;
    const std::string mode =
        std::to_string(dwWidth) + "x" + std::to_string(dwHeight) + "x" + std::to_string(dwBpp);
    if (!backend_->SetFullScreen(true)) {
      backend_->Trace("display", "mode " + mode + " refused");
      return DDERR_UNSUPPORTED;
    }
    backend_->Trace("display", "mode " + mode);
    switched_ = true;
    return DD_OK;
  }

  HRESULT STDMETHODCALLTYPE RestoreDisplayMode() override {
    if (g_exclusiveOwner != this) return DDERR_NOEXCLUSIVEMODE;
    Restore();
    return DD_OK;
  }

 private:
  ~DirectDraw() = default;

  void Restore() {
    if (!switched_) return;
    backend_->SetFullScreen(false);
    backend_->Trace("display", "restored");
    switched_ = false;
  }

  void LeaveExclusive() {
    if (g_exclusiveOwner != this) return;
    Restore();
    g_exclusiveOwner = nullptr;
    window_ = nullptr;
  }

  hb::backend::Backend* backend_;
  ULONG refs_ = 1;
  HWND window_ = nullptr;
  bool switched_ = false;
};

}  // namespace

HRESULT WINAPI DirectDrawCreate(GUID* lpGUID, LPDIRECTDRAW* lplpDD, IUnknown* pUnkOuter) {
  if (!lplpDD) return DDERR_INVALIDPARAMS;
  *lplpDD = nullptr;
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  // Only the primary display exists.
  if (lpGUID && lpGUID != DDCREATE_HARDWAREONLY && lpGUID != DDCREATE_EMULATIONONLY)
    return DDERR_INVALIDDIRECTDRAWGUID;
  hb::backend::Backend* backend = hb::backend::Current();
  if (!backend) return DDERR_NODIRECTDRAWHW;
  *lplpDD = new DirectDraw(backend);
  return DD_OK;
}
