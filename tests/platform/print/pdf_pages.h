// Reads back a PDF as a printer would see it: its pages rendered by pdftoppm,
// or its picture taken out as stored by pdfimages (both run directly, never
// through a shell), into pixels a test can check.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace print_test {

struct Page {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, top row first
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

inline int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In one read: the sheets are tens of megabytes, too many for a byte at a time.
inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return {};
  std::vector<uint8_t> bytes(size);
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
  bytes.resize(size_t(in.gcount()));
  return bytes;
}

// The number of pages in the PDF by pdfinfo; -1 when it cannot be read.
inline int PageCount(const std::filesystem::path& pdf) {
  std::filesystem::path out = pdf;
  out += ".info";
  // pdfinfo writes to stdout: its output goes to a file through a spawn with
  // a file action, still without a shell.
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string prog = "pdfinfo", file = pdf.string();
  char* argv[] = {prog.data(), file.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "pdfinfo", &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Pages:", 0) == 0) return std::atoi(line.c_str() + 6);
  return -1;
}

// A binary PPM (P6) file's pixels; an empty page when it is not one.
inline Page ReadPpm(const std::filesystem::path& path) {
  std::vector<uint8_t> ppm = ReadFile(path);
  // P6, width, height, maxval, one whitespace, then RGB bytes.
  Page page;
  size_t at = 0;
  auto token = [&]() {
    while (at < ppm.size() && (std::isspace(ppm[at]) || ppm[at] == '#')) {
      if (ppm[at] == '#')
        while (at < ppm.size() && ppm[at] != '\n') ++at;
      else
        ++at;
    }
    std::string t;
    while (at < ppm.size() && !std::isspace(ppm[at])) t += char(ppm[at++]);
    return t;
  };
  if (token() != "P6") return {};
  page.width = std::atoi(token().c_str());
  page.height = std::atoi(token().c_str());
  token();
  ++at;
  if (ppm.size() < at + size_t(page.width) * size_t(page.height) * 3) return {};
  page.pixels.resize(size_t(page.width) * size_t(page.height));
  for (size_t i = 0; i < page.pixels.size(); ++i, at += 3)
    page.pixels[i] = uint32_t(ppm[at]) << 16 | uint32_t(ppm[at + 1]) << 8 | ppm[at + 2];
  return page;
}

// The first page at `dpi`, or an empty page when it cannot be rendered.
inline Page RenderFirstPage(const std::filesystem::path& pdf, int dpi) {
  std::filesystem::path prefix = pdf;
  prefix += ".page";
  if (Run({"pdftoppm", "-aa", "no", "-aaVector", "no", "-r", std::to_string(dpi), "-f", "1", "-l", "1", "-singlefile", pdf.string(),
           prefix.string()}) != 0)
    return {};
  return ReadPpm(prefix.string() + ".ppm");
}

// The first picture of the first page as it is stored in the PDF, pixel for
// pixel (by pdfimages), or an empty page when there is no color picture.
inline Page FirstImage(const std::filesystem::path& pdf) {
  std::filesystem::path prefix = pdf;
  prefix += ".image";
  if (Run({"pdfimages", "-f", "1", "-l", "1", pdf.string(), prefix.string()}) != 0) return {};
  return ReadPpm(prefix.string() + "-000.ppm");
}

}  // namespace print_test
