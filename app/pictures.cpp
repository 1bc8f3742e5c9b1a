#include "app/pictures.h"

#include <windows.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/diagnostics.h"
#include "base/strings.h"
#include "hb_image.h"
#include "hb_text.h"
#include "page/buffers.h"
#include "page/family_pages.h"
#include "page/page_image.h"
#include "page/page_list.h"
#include "ui/page_title.h"

namespace {

// The names a picture file takes, in PageFiles order: the titles as the title
// plate shows them, in the case a file name reads best in.
const char* const kPictureNames[PAGE_COUNT] = {
    // TRANSLATORS: the file name of a kept picture of the page (with the day
    // after it), its title as the title plate shows it, not in capitals.
    N_("Bones"), N_("Duck"), N_("Parrots"), N_("Pig"), N_("Spider"), N_("Buy Me")};

// In the desktop's language, as the title plate shows it; a family page's
// picture is named by its title, made from its own file name.
std::string PictureName(int page) {
  return page < PAGE_COUNT ? hb::Utf8From1252(_(kPictureNames[page])) : FamilyPageAt(page - PAGE_COUNT).title;
}

constexpr int kMarginTop = PAGE_HEIGHT + (PICTURE_HEIGHT - PAGE_HEIGHT - TITLE_BAND_HEIGHT) / 2;
constexpr int kTitleLeft = (PICTURE_WIDTH - TITLE_WIDTH) / 2;

std::string& DaySet() {
  static std::string day;
  return day;
}

std::string Home() {
  const char* home = std::getenv("HOME");
  return home && home[0] ? home : "";
}

// XDG_PICTURES_DIR as user-dirs.dirs sets it: "$HOME/..." or an absolute
// path, in double quotes; empty when the file does not set it.
std::string PicturesFromUserDirs(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string dirs = (config && config[0] == '/' ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
  std::ifstream in(dirs);
  std::string line, found;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 18, "XDG_PICTURES_DIR=\"") != 0) continue;
    const size_t open = start + 18, close = line.find('"', open);
    if (close == std::string::npos) continue;
    std::string value = line.substr(open, close - open);
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
      value = home + value.substr(5);
    else if (value.empty() || value[0] != '/')
      continue;
    found = value;  // the last setting counts, as in the shell that reads the file
  }
  return found;
}

// The picture's layout: 24 bits, bottom-up, rows needing no padding.
BITMAPINFO PictureInfo() {
  static_assert(PICTURE_WIDTH * 3 % 4 == 0);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = PICTURE_WIDTH;
  info.bmiHeader.biHeight = PICTURE_HEIGHT;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

void KeepPicture(int page) {
  std::string bits;
  if (!ComposePicture(page, &bits)) {
    WriteLog("Picture of %s not kept: it could not be drawn", PageFileAt(page));
    return;
  }
  const std::string pictures = PicturesFolder();
  if (pictures.empty()) {
    WriteLog("Picture of %s not kept: no home folder", PageFileAt(page));
    return;
  }
  const std::filesystem::path folder = std::filesystem::path(pictures) / "Hueberry";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    WriteLog("Picture of %s not kept: the folder %s cannot be made (%s)", PageFileAt(page), folder.c_str(),
             error.message().c_str());
    return;
  }
  const std::string path = (folder / (PictureName(page) + " " + PictureDay() + ".png")).string();
  const std::string fresh = path + ".new";

  BITMAPINFO info = PictureInfo();
  // Like the page, the picture goes to a new file that replaces the old one
  // only once it is whole: a full disk leaves yesterday's picture, never half
  // of today's.
  if (!hb::WriteDibAsPng(fresh.c_str(), &info, bits.data())) {
    WriteLog("Picture %s not kept (error %u)", path.c_str(), unsigned(GetLastError()));
    return;
  }
  if (!MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) &&
      GetFileAttributesA(fresh.c_str()) != INVALID_FILE_ATTRIBUTES) {
    WriteLog("Picture %s not kept (error %u)", path.c_str(), unsigned(GetLastError()));
    DeleteFileA(fresh.c_str());
  }
}

}  // namespace

void KeepPictures() { SetPageSavedHook(KeepPicture); }

std::string PicturesFolder() {
  const std::string home = Home();
  if (home.empty()) return {};
  const std::string set = PicturesFromUserDirs(home);
  return set.empty() ? home + "/Pictures" : set;
}

std::string PictureDay() {
  if (!DaySet().empty()) return DaySet();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char day[16];
  std::strftime(day, sizeof day, "%Y-%m-%d", &local);
  return day;
}

void SetPictureDay(const std::string& day) { DaySet() = day; }

bool ComposePicture(int page, std::string* bits) {
  if (!lpDib || page < 0 || page >= PageCount()) return false;
  HDC screen = GetDC(nullptr);
  HDC canvas = CreateCompatibleDC(screen);
  HBITMAP picture = CreateCompatibleBitmap(screen, PICTURE_WIDTH, PICTURE_HEIGHT);
  ReleaseDC(nullptr, screen);
  bool drawn = canvas && picture;
  if (drawn) {
    HGDIOBJ old = SelectObject(canvas, picture);
    PatBlt(canvas, 0, 0, PICTURE_WIDTH, PICTURE_HEIGHT, WHITENESS);
    const int w = bmiPage.bmiHeader.biWidth, h = bmiPage.bmiHeader.biHeight;
    StretchDIBits(canvas, 0, 0, w, h, 0, 0, w, h, lpDib, reinterpret_cast<const BITMAPINFO*>(&bmiPage),
                  DIB_RGB_COLORS, SRCCOPY);
    DrawTitleAt(canvas, page, kTitleLeft, kMarginTop);
    SelectObject(canvas, old);

    BITMAPINFO info = PictureInfo();
    bits->assign(size_t(PICTURE_WIDTH * 3) * PICTURE_HEIGHT, '\0');
    drawn = GetDIBits(canvas, picture, 0, PICTURE_HEIGHT, bits->data(), &info, DIB_RGB_COLORS) == PICTURE_HEIGHT;
  }
  if (picture) DeleteObject(picture);
  if (canvas) DeleteDC(canvas);
  return drawn;
}
