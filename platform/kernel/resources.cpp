#include "kernel/resources.h"

#include "hb_testing.h"
#include "kernel/ui_language.h"

#include <errno.h>
#include <link.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace hb::kernel {
namespace {

ResourceTable installed{};

// Stands for the program until the start-up code gives it a handle of its own.
char programTag;
HINSTANCE programInstance = reinterpret_cast<HINSTANCE>(&programTag);

// A resource name or type as Windows passes it: a small integer, or a string
// that may spell an integer as "#123".
struct Key {
  const char* text = nullptr;  // null: named by `id`
  int id = 0;
};

Key KeyOf(LPCSTR p) {
  if (IS_INTRESOURCE(p)) return {nullptr, static_cast<int>(reinterpret_cast<uintptr_t>(p))};
  if (p[0] == '#') return {nullptr, std::atoi(p + 1)};
  return {p, 0};
}

// The type name that a predefined numeric type is embedded under; a cursor or
// an icon file carries its group and its images together.
const char* TypeName(int id) {
  switch (reinterpret_cast<uintptr_t>(MAKEINTRESOURCEA(id))) {
    case 1:
    case 12: return "CURSOR";
    case 2: return "BITMAP";
    case 3:
    case 14: return "ICON";
    case 6: return "STRING";
    case 10: return "RCDATA";
    default: return nullptr;
  }
}

bool Matches(const char* entryName, int entryId, Key key) {
  if (key.text == nullptr) return entryName == nullptr && entryId == key.id;
  return entryName != nullptr && strcasecmp(entryName, key.text) == 0;
}

}  // namespace

void InstallResources(ResourceTable table) { installed = table; }

const ResourceEntry* FindEntry(LPCSTR type, LPCSTR name) {
  if (type == nullptr || name == nullptr) return nullptr;
  Key typeKey = KeyOf(type);
  if (typeKey.text == nullptr) {
    typeKey.text = TypeName(typeKey.id);
    if (typeKey.text == nullptr) return nullptr;
  }
  Key nameKey = KeyOf(name);
  const ResourceEntry* end = installed.entries + installed.count;
  auto find = [&](Key key) {
    const ResourceEntry* found = std::find_if(installed.entries, end, [&](const ResourceEntry& e) {
      return strcasecmp(e.type, typeKey.text) == 0 && Matches(e.name, e.id, key);
    });
    return found == end ? nullptr : found;
  };
  // A named resource drawn with words has a twin for each language, named
  // "<name>.<lang>"; where the user interface's language has none (or none
  // is needed: the words are the same) the English one stands.
  if (nameKey.text && !UiLanguage().empty()) {
    const std::string localName = std::string(nameKey.text) + "." + UiLanguage();
    if (const ResourceEntry* local = find({localName.c_str(), 0})) return local;
  }
  return find(nameKey);
}

HINSTANCE ProgramInstance() { return programInstance; }

void SetProgramInstance(HINSTANCE instance) { programInstance = instance; }

namespace {

struct Span {
  uintptr_t from, to;
};

// The program's own read-only segments, less what the loader writes before
// it makes it read-only (RELRO), page-aligned inward: memory that only the
// program's file fills.
const std::vector<Span>& FileOnlyPages() {
  static const std::vector<Span> spans = [] {
    std::vector<Span> found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
          auto* list = static_cast<std::vector<Span>*>(out);
          const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
          Span relro{0, 0};
          for (int i = 0; i < info->dlpi_phnum; ++i)
            if (info->dlpi_phdr[i].p_type == PT_GNU_RELRO)
              relro = {info->dlpi_addr + info->dlpi_phdr[i].p_vaddr,
                       info->dlpi_addr + info->dlpi_phdr[i].p_vaddr + info->dlpi_phdr[i].p_memsz};
          for (int i = 0; i < info->dlpi_phnum; ++i) {
            const auto& ph = info->dlpi_phdr[i];
            if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) || ph.p_filesz != ph.p_memsz) continue;
            Span s{(info->dlpi_addr + ph.p_vaddr + page - 1) & ~(page - 1),
                   (info->dlpi_addr + ph.p_vaddr + ph.p_filesz) & ~(page - 1)};
            if (relro.to > s.from && relro.from < s.to) continue;
            if (s.to > s.from) list->push_back(s);
          }
          return 1;  // the program itself comes first: the rest are libraries
        },
        &found);
    return found;
  }();
  return spans;
}

}  // namespace

void ReleaseResourcePages(const ResourceEntry* entry) {
  if (!entry || !entry->data || entry->size == 0) return;
  static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = uintptr_t(entry->data), end = begin + entry->size;
  // Only resources in the program's own read-only data, a private mapping of
  // its file that nothing writes: every page dropped from it, also one shared
  // with a neighbour, comes back from the file unchanged when next read.
  // Bytes anywhere else (a table that a test made in memory) are left alone.
  for (const Span& s : FileOnlyPages()) {
    if (begin < s.from || end > s.to) continue;
    const uintptr_t from = begin & ~(page - 1);
    const uintptr_t to = std::min(s.to, (end + page - 1) & ~(page - 1));
    madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    return;
  }
}

}  // namespace hb::kernel

namespace {

bool IsProgram(HMODULE hModule) { return hModule == nullptr || hModule == hb::kernel::ProgramInstance(); }

const hb::kernel::ResourceEntry* EntryOf(HRSRC hResInfo) {
  return reinterpret_cast<const hb::kernel::ResourceEntry*>(hResInfo);
}

bool AnyOfType(LPCSTR type) {
  // Tells a missing type from a missing name, as the two errors differ.
  const hb::kernel::ResourceTable& table = hb::kernel::installed;
  for (size_t i = 0; i < table.count; ++i) {
    const hb::kernel::ResourceEntry& e = table.entries[i];
    if (hb::kernel::FindEntry(type, e.name ? e.name : MAKEINTRESOURCEA(e.id)) == &e) return true;
  }
  return false;
}

}  // namespace

HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  if (!IsProgram(hModule)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  if (lpName == nullptr || lpType == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const hb::kernel::ResourceEntry* entry = hb::kernel::FindEntry(lpType, lpName);
  if (!entry) {
    SetLastError(AnyOfType(lpType) ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(const_cast<hb::kernel::ResourceEntry*>(entry));
}

// Resources are part of the program image: loading one gives its bytes at
// once, and there is nothing to free.
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo) {
  if (hResInfo == nullptr || !IsProgram(hModule)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return const_cast<unsigned char*>(EntryOf(hResInfo)->data);
}

LPVOID LockResource(HGLOBAL hResData) { return hResData; }

DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  if (hResInfo == nullptr || !IsProgram(hModule)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(EntryOf(hResInfo)->size);
}

BOOL FreeResource(HGLOBAL hResData) { return FALSE; }

HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
  if (lpModuleName == nullptr) return hb::kernel::ProgramInstance();
  // The program is the only module; it answers to its own file name, with
  // or without ".exe".
  std::string name = lpModuleName;
  std::string self = program_invocation_short_name;
  if (strcasecmp(name.c_str(), self.c_str()) == 0 || strcasecmp(name.c_str(), (self + ".exe").c_str()) == 0) {
    return hb::kernel::ProgramInstance();
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  if (lpBuffer == nullptr || cchBufferMax <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const hb::kernel::ResourceEntry* entry =
      IsProgram(hInstance) && uID <= 0xFFFF ? hb::kernel::FindEntry(RT_STRING, MAKEINTRESOURCEA(uID)) : nullptr;
  if (!entry) {
    lpBuffer[0] = '\0';
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  // The table holds the English; the catalog of the user interface's
  // language gives the string in its words.
  const std::string english(reinterpret_cast<const char*>(entry->data), entry->size);
  const char* text = hb::kernel::SystemText(english.c_str());
  size_t n = std::min(std::strlen(text), static_cast<size_t>(cchBufferMax - 1));
  std::memcpy(lpBuffer, text, n);
  lpBuffer[n] = '\0';
  return static_cast<int>(n);
}
