// The child's pictures kept: every page colored, as it is saved, is written as
// a PNG to the user's pictures folder, under Hueberry/, named by its title
// and the day ("Bones 2026-12-21.png"); the same page colored again the same
// day replaces that day's picture.
#pragma once

#include <string>

// From now on every colored page saved is kept as a picture.
void KeepPictures();

// The user's pictures folder: XDG_PICTURES_DIR of the desktop's user-dirs.dirs
// ($XDG_CONFIG_HOME, else ~/.config), else ~/Pictures; empty without a home.
std::string PicturesFolder();

// The day a picture is named by, as YYYY-MM-DD: today's in local time
// unless a test has set another.
std::string PictureDay();
// For tests: the day pictures are named by from now on (empty: today).
void SetPictureDay(const std::string& day);

// The picture of the page in the page image, as it would be kept: the 660 x
// 460 page as shown above a 20-row white margin holding the page's title as
// the title plate shows it, centered. 24-bit, bottom-up, in `bits`.
constexpr int PICTURE_WIDTH = 660;
constexpr int PICTURE_HEIGHT = 480;
bool ComposePicture(int page, std::string* bits);
