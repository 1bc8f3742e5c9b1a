// The resource calls over a table that hb_embed made at build time from
// fixtures/resources.txt, so the embedder's output is checked as the program
// will use it.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "kernel/resources.h"
#include "platform/kernel/temp_dir.h"
#include "windows.h"

// Declared outside the unnamed namespace because inside it the name would have internal linkage
// and could not refer to a definition in another source file.
hb::kernel::ResourceTable FixtureResources();

namespace {

class Resources : public testing::Test {
 protected:
  void SetUp() override { hb::kernel::InstallResources(FixtureResources()); }
  // Initialised when the fixture is constructed, which is before SetUp and before a test body can
  // change the program instance.
  HINSTANCE instance = GetModuleHandleA(nullptr);
};

// The length comes from SizeofResource, as resource data may hold zero bytes and need not end in
// one.
std::string Bytes(HRSRC r) {
  const char* p = static_cast<const char*>(LockResource(LoadResource(nullptr, r)));
  return std::string(p, SizeofResource(nullptr, r));
}

TEST_F(Resources, FoundByNameOrIdWhateverTheCase) {
  // Skips the 14-byte BITMAPFILEHEADER, leaving the info header, any colour table and the pixels.
  const std::string dib = hb::test::ReadText(HB_SOURCE_DIR "/tests/platform/kernel/fixtures/border.bmp").substr(14);
  const struct {
    LPCSTR name, type;
    std::string bytes;
  } cases[] = {
      {"TopBottomBorder", RT_BITMAP, dib},  // the file header is gone: a packed DIB
      {"TOPBOTTOMBORDER", "bitmap", dib},
      {"topbottomborder", "BITMAP", dib},
      {MAKEINTRESOURCEA(3), "WAVE", "RIFF-wave-stand-in"},
      {"#3", "wave", "RIFF-wave-stand-in"},
      {MAKEINTRESOURCEA(5), RT_STRING, "Hueberry"},
  };
  for (const auto& c : cases) {
    HRSRC r = FindResourceA(instance, c.name, c.type);
    // An integer id is a small number carried in the pointer, so printing it as text would read
    // from an address such as 3.
    ASSERT_NE(r, nullptr) << (IS_INTRESOURCE(c.name) ? "#" : c.name);
    EXPECT_EQ(Bytes(r), c.bytes);
    // FALSE is the success value of FreeResource.
    EXPECT_EQ(FreeResource(LoadResource(instance, r)), FALSE);
  }
}

TEST_F(Resources, MissingNamesAndTypesSayWhichIsMissing) {
  EXPECT_EQ(FindResourceA(nullptr, "NoSuchBitmap", RT_BITMAP), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(3), RT_BITMAP), nullptr) << "3 is a WAVE, not a BITMAP";
  EXPECT_EQ(FindResourceA(nullptr, "EditCursor", RT_CURSOR), nullptr);
  // The type is looked at before the name: the fixture has bitmaps, so a wrong bitmap name is a
  // missing name, but for cursors the type itself is missing.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

TEST_F(Resources, LoadStringCopiesWhatFitsAndEmptiesTheBufferForMissingIds) {
  const std::string text = "The file %s is \"missing\".\nTry again \\ later.";
  // The size counts the terminator: 9 leaves room for the 8 characters of "The file", 1 for the
  // terminator alone, and text.size() + 1 is an exact fit.
  const struct {
    UINT id;
    int bufferSize;
    std::string expected;
  } cases[] = {
      {8, 512, text},
      {8, static_cast<int>(text.size()) + 1, text},
      {8, 9, "The file"},
      {8, 1, ""},
      {5, 511, "Hueberry"},
      {6, 512, ""},
      {3, 512, ""},  // an id of another type is no string
  };
  for (const auto& c : cases) {
    char buffer[512];
    // Filling with '?' exposes a missing terminator, or a buffer left untouched when the id is not
    // found.
    std::memset(buffer, '?', sizeof buffer);
    int n = LoadStringA(instance, c.id, buffer, c.bufferSize);
    EXPECT_EQ(n, static_cast<int>(c.expected.size())) << c.id << "/" << c.bufferSize;
    EXPECT_EQ(std::string(buffer), c.expected);
  }
}

TEST_F(Resources, TheProgramIsTheOnlyModule) {
  int other = 0;
  hb::kernel::SetProgramInstance(reinterpret_cast<HINSTANCE>(&other));
  EXPECT_EQ(GetModuleHandleA(nullptr), reinterpret_cast<HMODULE>(&other));
  EXPECT_NE(FindResourceA(reinterpret_cast<HMODULE>(&other), "TopBottomBorder", RT_BITMAP), nullptr);
  // The address of the fixture's own member serves as a handle that is certain to differ from the
  // installed one, and the lookup that just succeeded now finds nothing.
  EXPECT_EQ(FindResourceA(reinterpret_cast<HMODULE>(&instance), "TopBottomBorder", RT_BITMAP), nullptr);
  EXPECT_EQ(GetModuleHandleA("user32.dll"), nullptr);
}

}  // namespace
