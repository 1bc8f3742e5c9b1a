// The print setting's file, printer.dta. Whatever it holds, the setting read
// is its first four bytes (as many as there are), little-endian; saving
// writes the setting into them and keeps every byte after them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "print/print_option.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InWorkFolder here;
  fuzz::WriteBytes("printer.dta", data, size);
  PrintOption = 12345;
  FUZZ_CHECK(LoadPrintOption() == 1);
  uint32_t expected = 0;
  for (size_t i = 0; i < size && i < 4; ++i) expected |= uint32_t(data[i]) << (8 * i);
  FUZZ_CHECK(PrintOption == int32_t(expected));

  // Another method chosen, saved, read back.
  PrintOption = int32_t(expected % PRINT_METHOD_COUNT) ^ 1;
  const int32_t chosen = PrintOption;
  FUZZ_CHECK(SavePrintOption() == 1);
  std::ifstream in("printer.dta", std::ios::binary);
  const std::vector<uint8_t> saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  FUZZ_CHECK(saved.size() == (size > 4 ? size : 4));
  for (size_t i = 0; i < 4; ++i) FUZZ_CHECK(saved[i] == uint8_t(uint32_t(chosen) >> (8 * i)));
  for (size_t i = 4; i < size; ++i) FUZZ_CHECK(saved[i] == data[i]);
  FUZZ_CHECK(LoadPrintOption() == 1 && PrintOption == chosen);
  return 0;
}
