#include "page/family_pages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/diagnostics.h"
#include "hb_image.h"
#include "page/line_art.h"

namespace fs = std::filesystem;

namespace {

// Fewer areas than this is not a picture to color: a photograph thresholded
// to a blot, a blank page.
constexpr size_t kFewestAreas = 3;

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsPictureName(const fs::path& name) {
  const std::string ext = Lower(name.extension().string());
  return name.filename().string()[0] != '.' &&
         (ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".svg");
}

// FNV-1a over the file's bytes: enough to tell a replaced picture, not a seal.
bool HashFile(const fs::path& path, uint64_t& hash) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  hash = 0xcbf29ce484222325ull;
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      hash ^= static_cast<unsigned char>(buffer[i]);
      hash *= 0x100000001b3ull;
    }
  }
  return !in.bad();
}

// The page file's name holds only letters, digits, '_' and '-', whatever
// the picture's name holds, so that it is a plain name in any folder.
std::string PageFileName(const std::string& stem, uint64_t hash) {
  std::string safe;
  for (char c : stem) {
    const unsigned char u = static_cast<unsigned char>(c);
    safe += (std::isalnum(u) && u < 128) || c == '-' || c == '_' ? c : '_';
    if (safe.size() == 40) break;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return "family-" + safe + "-" + hex + ".col";
}

// The page written whole under a temporary name first, so that a page file
// of this name is always a whole page.
bool WriteWhole(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string fresh = name + ".new";
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.flush();
    if (!out) {
      std::error_code ignored;
      fs::remove(fresh, ignored);
      return false;
    }
  }
  std::error_code error;
  fs::rename(fresh, name, error);
  if (error) fs::remove(fresh, error);
  return !error;
}

// Makes the page of one picture; an empty result and `why` when it makes none.
std::string MakePage(const fs::path& picture, std::string& why) {
  uint64_t hash = 0;
  std::error_code error;
  if (!fs::is_regular_file(picture, error)) {
    why = "not a regular file";
    return {};
  }
  if (!HashFile(picture, hash)) {
    why = "cannot be read";
    return {};
  }
  const std::string name = PageFileName(picture.stem().string(), hash);
  if (fs::is_regular_file(name, error)) return name;  // made at an earlier start

  std::vector<DWORD> pixels(size_t(lineart::W) * lineart::H);
  char reason[256];
  if (!HbLoadPictureFile(picture.string().c_str(), lineart::W, lineart::H, pixels.data(), reason, sizeof reason)) {
    why = reason;
    return {};
  }
  lineart::Page page = lineart::threshold(pixels.data());
  lineart::finish(page);
  const size_t areas = lineart::regions(page).size.size();
  if (areas < kFewestAreas) {
    why = "only " + std::to_string(areas) + " area(s) to color once made into lines";
    return {};
  }
  if (!WriteWhole(name, lineart::pageFileBytes(page))) {
    why = "its page file " + name + " cannot be written";
    return {};
  }
  return name;
}

struct Worker {
  std::thread thread;
  std::atomic<bool> stop{false};
  std::mutex mutex;
  bool done = false;
  FamilyPages result;  // under mutex, once done
};
Worker* TheWorker;  // main thread only
std::vector<FamilyPage> Joined;

}  // namespace

std::string FamilyPageTitle(const std::string& pictureName) {
  std::string title = fs::path(pictureName).stem().string();
  for (char& c : title)
    if (c == '_' || c == '-') c = ' ';
  if (!title.empty()) title[0] = char(std::toupper(static_cast<unsigned char>(title[0])));
  return title;
}

FamilyPages PrepareFamilyPages(const std::string& folder, const std::atomic<bool>* stop) {
  FamilyPages out;
  std::vector<fs::path> pictures;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (IsPictureName(it->path().filename())) pictures.push_back(it->path());
  // In the order a person reads the names, capitals or not.
  std::sort(pictures.begin(), pictures.end(), [](const fs::path& a, const fs::path& b) {
    const std::string na = a.filename().string(), nb = b.filename().string();
    const std::string la = Lower(na), lb = Lower(nb);
    return la != lb ? la < lb : na < nb;
  });
  for (const fs::path& picture : pictures) {
    if (stop && stop->load()) break;
    std::string why;
    std::string file = MakePage(picture, why);
    const std::string name = picture.filename().string();
    if (file.empty())
      out.skipped.push_back(folder + "/" + name + " skipped: " + why);
    else
      out.pages.push_back({std::move(file), FamilyPageTitle(name)});
  }
  return out;
}

void StartFamilyPages(HWND hwnd, UINT message) {
  std::error_code error;
  if (TheWorker || !fs::is_directory(FAMILY_FOLDER, error)) return;
  TheWorker = new Worker;
  Worker* worker = TheWorker;
  worker->thread = std::thread([worker, hwnd, message] {
    FamilyPages made = PrepareFamilyPages(FAMILY_FOLDER, &worker->stop);
    {
      std::lock_guard lock(worker->mutex);
      worker->result = std::move(made);
      worker->done = true;
    }
    PostMessageA(hwnd, message, 0, 0);
  });
}

int TakeFamilyPages() {
  if (!TheWorker) return 0;
  FamilyPages made;
  {
    std::lock_guard lock(TheWorker->mutex);
    if (!TheWorker->done) return 0;
    made = std::move(TheWorker->result);
    TheWorker->result = {};
  }
  for (const std::string& line : made.skipped) WriteLog("%s", line.c_str());
  const int added = int(made.pages.size());
  for (FamilyPage& page : made.pages) Joined.push_back(std::move(page));
  return added;
}

void StopFamilyPages() {
  if (!TheWorker) return;
  TheWorker->stop = true;
  if (TheWorker->thread.joinable()) TheWorker->thread.join();
}

int FamilyPageCount() { return int(Joined.size()); }

const FamilyPage& FamilyPageAt(int index) { return Joined[size_t(index)]; }
