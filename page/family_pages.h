// The family's own pages: pictures a parent puts in pages/ (PNG, JPEG or
// SVG) become pages of the circle after the six delivered ones, in the order
// of their file names.
//
// Each picture is made into line art the way the delivered pages are made
// (page/line_art) and written once as a 1-bit page file beside them, named
// family-<name>-<hash>.col after the picture's name and a hash of its
// content. That name is the index: a picture already made costs a read and a
// hash; a picture the parent replaces has a new hash and so a new, uncolored
// page; a picture taken away drops out of the circle, and every page file,
// colored or not, stays on the disk.
//
// Making the pages runs on a thread of its own, which touches no window and
// no GDI object: it writes page files and posts one message to the main
// window when it is done; the main thread then lets the ready pages join.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

constexpr const char* FAMILY_FOLDER = "pages";

struct FamilyPage {
  std::string file;   // the page file beside the delivered ones
  std::string title;  // from the picture's name
};

// Everything one look at pages/ came to: the pages ready, in circle order,
// and a log line for each picture skipped.
struct FamilyPages {
  std::vector<FamilyPage> pages;
  std::vector<std::string> skipped;
};

// The page's title from the picture's file name: no extension, underscores
// and dashes as spaces, the first letter a capital.
std::string FamilyPageTitle(const std::string& pictureName);
// Makes, or finds made before, the page file of every picture in `folder`,
// writing the page files into the current directory. Stops early, with what
// is ready so far, once `stop` is set.
FamilyPages PrepareFamilyPages(const std::string& folder, const std::atomic<bool>* stop = nullptr);

// Start-up: prepares pages/ on a worker thread that posts `message` to `hwnd`
// when it is done. Nothing when there is no pages/ folder.
void StartFamilyPages(HWND hwnd, UINT message);
// On the main thread, when that message arrives: writes the skipped pictures
// to the log and lets the ready pages join the circle. The pages that joined.
int TakeFamilyPages();
// On the way out: asks the worker to stop after the picture in hand and
// waits for it.
void StopFamilyPages();

// The pages in the circle after the delivered ones.
int FamilyPageCount();
const FamilyPage& FamilyPageAt(int index);
