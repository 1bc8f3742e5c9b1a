/*
 * Keeps the registry of live icon and cursor objects and hands out their addresses as handles.
 * Every creation path ends in Register, and every use of a handle goes through LookupIcon, which
 * searches the registry before anything is dereferenced. System pictures are built on demand
 * through Shared and cached by id, while program resources get a fresh object on each load.
 */
#include "icons/icon_handles.h"

#include <map>
#include <memory>

#include "kernel/resources.h"
#include "icons/standard_icons.h"

namespace hb::icons {
namespace {

constexpr int kSystemIconSize = 32;

// Owns the objects: erasing an entry frees its picture and makes the handle unknown to LookupIcon.
std::map<IconObject*, std::unique_ptr<IconObject>>& Live() {
  static std::map<IconObject*, std::unique_ptr<IconObject>> live;
  return live;
}

HICON Register(std::unique_ptr<IconObject> object) {
  IconObject* raw = object.get();
  Live().emplace(raw, std::move(object));
  return reinterpret_cast<HICON>(raw);
}

// A real string name yields -1, which matches no system id, so both kind lookups answer None.
int SystemId(LPCSTR id) { return IS_INTRESOURCE(id) ? int(reinterpret_cast<ULONG_PTR>(id)) : -1; }

HICON MakeShared(backend::CursorImage image) {
  auto object = std::make_unique<IconObject>();
  object->image = std::move(image);
  object->shared = true;
  return Register(std::move(object));
}

// Shared objects are made on first use and found again by id.
HICON Shared(std::map<int, HICON>& cache, int id, backend::CursorImage (*make)(int)) {
  auto found = cache.find(id);
  if (found != cache.end() && LookupIcon(found->second)) return found->second;
  HICON handle = MakeShared(make(id));
  cache[id] = handle;
  return handle;
}

backend::CursorImage::System CursorKind(int id) {
  using S = backend::CursorImage::System;
  switch (id) {
    case 32512: return S::Arrow;
    case 32513: return S::IBeam;
    case 32514: return S::Wait;
    case 32515: return S::Cross;
    case 32649: return S::Hand;
    case 32650: return S::Wait;  // "working in the background": the backend's nearest is the wait cursor
    default: return S::None;
  }
}

StandardIcon IconKind(int id) {
  switch (id) {
    case 32512: return StandardIcon::Application;
    case 32513: return StandardIcon::Error;
    case 32514: return StandardIcon::Question;
    case 32515: return StandardIcon::Warning;
    case 32516: return StandardIcon::Information;
    default: return StandardIcon::None;
  }
}

}  // namespace

// The handle is only compared as an address, so a stale or made-up value is never followed.
IconObject* LookupIcon(HICON handle) {
  auto found = Live().find(reinterpret_cast<IconObject*>(handle));
  return found == Live().end() ? nullptr : found->second.get();
}

HCURSOR SystemCursor(LPCSTR id) {
  // Separate from SystemIcon's cache because the ids overlap: 32512 is the arrow here and the
  // application icon there.
  static std::map<int, HICON> cache;
  // Unknown ids are turned away before Shared, which would otherwise cache an empty picture for
  // them.
  if (CursorKind(SystemId(id)) == backend::CursorImage::System::None) return nullptr;
  return Shared(cache, SystemId(id), [](int n) {
    backend::CursorImage image;
    // Only the kind is set; no pixels are rendered for a system cursor.
    image.system = CursorKind(n);
    return image;
  });
}

HICON SystemIcon(LPCSTR id) {
  static std::map<int, HICON> cache;
  if (IconKind(SystemId(id)) == StandardIcon::None) return nullptr;
  return Shared(cache, SystemId(id), [](int n) {
    backend::CursorImage image;
    image.width = image.height = kSystemIconSize;
    image.hotX = image.hotY = kSystemIconSize / 2;
    image.argb = RenderStandardIcon(IconKind(n), kSystemIconSize);
    return image;
  });
}

HICON LoadIconResource(LPCSTR name, IconFileKind kind) {
  const kernel::ResourceEntry* entry = kernel::FindEntry(kind == IconFileKind::Cursor ? "CURSOR" : "ICON", name);
  if (!entry) return nullptr;
  // An icon is read at the size a window icon is shown at; a cursor file
  // holds one picture, the first fitting one is it.
  std::optional<backend::CursorImage> image =
      DecodeIconFile(entry->data, entry->size, kind, kind == IconFileKind::Icon ? kSystemIconSize : 0);
  if (!image) return nullptr;
  auto object = std::make_unique<IconObject>();
  object->image = std::move(*image);
  return Register(std::move(object));
}

bool DestroyIconHandle(HICON handle) {
  IconObject* object = LookupIcon(handle);
  if (!object) return false;
  // Destroying a shared handle reports success but keeps the object, since the cache hands the
  // same handle to other callers.
  if (!object->shared) Live().erase(object);
  return true;
}

}  // namespace hb::icons
