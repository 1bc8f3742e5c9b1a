// Hand-made dialog templates for the tests: bytes written field by field, so
// that a fixture can be exactly right or wrong in one chosen place.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "windows.h"

namespace dialog_test {

class TemplateWriter {
 public:
  std::vector<uint8_t> bytes;

  TemplateWriter& Word(uint16_t w) {
    bytes.push_back(uint8_t(w));
    bytes.push_back(uint8_t(w >> 8));
    return *this;
  }
  TemplateWriter& Dword(uint32_t d) { return Word(uint16_t(d)).Word(uint16_t(d >> 16)); }
  // A zero-ended UTF-16 string of ASCII text.
  TemplateWriter& String(const std::string& s) {
    for (char c : s) Word(uint16_t(static_cast<unsigned char>(c)));
    return Word(0);
  }
  TemplateWriter& Ordinal(uint16_t n) { return Word(0xFFFF).Word(n); }
  TemplateWriter& Align() {
    while (bytes.size() % 4) bytes.push_back(0);
    return *this;
  }

  // A header with no menu, the standard class and a title.
  TemplateWriter& Header(DWORD style, uint16_t count, short x, short y, short cx, short cy,
                         const std::string& title = "") {
    Dword(style).Dword(0).Word(count).Word(uint16_t(x)).Word(uint16_t(y)).Word(uint16_t(cx)).Word(uint16_t(cy));
    return Word(0).Word(0).String(title);
  }
  // An item with its class by name, its text and no creation data.
  TemplateWriter& Item(DWORD style, short x, short y, short cx, short cy, uint16_t id, const std::string& cls,
                       const std::string& text) {
    ItemHead(style, x, y, cx, cy, id);
    return String(cls).String(text).Word(0);
  }
  TemplateWriter& ItemHead(DWORD style, short x, short y, short cx, short cy, uint16_t id) {
    Align();
    return Dword(style).Dword(0).Word(uint16_t(x)).Word(uint16_t(y)).Word(uint16_t(cx)).Word(uint16_t(cy)).Word(id);
  }

  // The template in a block of global memory, as a program builds it; the
  // block is freed with the writer's owner.
  LPCDLGTEMPLATEA InGlobalMemory() {
    block_ = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes.size());
    void* p = GlobalLock(block_);
    std::memcpy(p, bytes.data(), bytes.size());
    return static_cast<LPCDLGTEMPLATEA>(p);
  }
  ~TemplateWriter() {
    if (block_) {
      GlobalUnlock(block_);
      GlobalFree(block_);
    }
  }

 private:
  HGLOBAL block_ = nullptr;
};

}  // namespace dialog_test
