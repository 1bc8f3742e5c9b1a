/*
 * Turns manifest text into a checked list of resources. ReadManifest trims and filters the lines
 * and hands each remaining one to ParseLine, which splits off type and name and then takes the
 * rest as either a quoted string or a file path. Files are opened here already, so an unreadable
 * one is reported with its manifest line. Problems leave as a ManifestError that starts with the
 * place, and the first one ends the reading. CheckUnique runs on the finished list, because
 * duplicates may stand in different manifests.
 */
#include "tools/embed/manifest.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

namespace hb::embed {
namespace {

namespace fs = std::filesystem;

// A BITMAP resource is a packed DIB: the file minus its BITMAPFILEHEADER.
constexpr long kBitmapFileHeaderSize = 14;
// Together with the file header this sets the shortest accepted bitmap: 14 + 40 = 54 bytes.
constexpr long kBitmapInfoHeaderSize = 40;

// Being noreturn, it lets callers go on after a check as if the condition held, without a return
// of their own.
[[noreturn]] void Fail(const std::string& where, const std::string& message) {
  throw ManifestError(where + ": " + message);
}

bool IsIdentifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Splits off the next blank-separated word; `rest` keeps what follows it.
std::string NextWord(std::string& rest) {
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string::npos) {
    rest.clear();
    return {};
  }
  // From "BITMAP Duck my duck.bmp" this returns "BITMAP" and leaves " Duck my duck.bmp"; the
  // leading blank is skipped by the next call or by Trim.
  size_t end = rest.find_first_of(" \t", start);
  std::string word = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
  rest = end == std::string::npos ? std::string() : rest.substr(end);
  return word;
}

// Carriage returns are stripped too, so a manifest with CRLF line ends reads the same where
// getline leaves them in.
std::string Trim(const std::string& s) {
  size_t start = s.find_first_not_of(" \t\r");
  if (start == std::string::npos) return {};
  size_t end = s.find_last_not_of(" \t\r");
  return s.substr(start, end - start + 1);
}

void ParseName(const std::string& word, const std::string& where, Resource& r) {
  if (word.size() > 1 && word[0] == '#') {
    std::string digits = word.substr(1);
    // The limit of five digits keeps std::stol from overflowing. "#70000" passes here and is
    // refused by the range check, while "#12x" becomes 0 and fails the same check.
    bool allDigits = digits.size() <= 5 && digits.find_first_not_of("0123456789") == std::string::npos;
    long id = allDigits ? std::stol(digits) : 0;
    if (id < 1 || id > 65535) Fail(where, "the id '" + word + "' is not a number from 1 to 65535");
    r.id = static_cast<int>(id);
  } else if (IsIdentifier(word.substr(0, word.find('.'))) &&
             (word.find('.') == std::string::npos || IsIdentifier(word.substr(word.find('.') + 1)))) {
    // a name, or a name with the language it is drawn in ("QuitBtn.de")
    r.name = word;
  } else {
    Fail(where, "'" + word + "' is neither a name nor #<id>");
  }
}

// Trim comes first, so blanks around the quotes are ignored while those inside are kept. The
// closing quote must be the last character: for "a" b the loop stops at index 2 of 5 characters,
// and the line is refused.
std::string ParseQuoted(const std::string& rest, const std::string& where) {
  std::string s = Trim(rest);
  if (s.size() < 2 || s.front() != '"') Fail(where, "a string must be written in double quotes");
  std::string text;
  size_t i = 1;
  for (; i < s.size() && s[i] != '"'; ++i) {
    if (s[i] != '\\') {
      text += s[i];
      continue;
    }
    // A backslash as the last character leaves i at the end of the string, which is then reported
    // as a missing closing quote.
    if (++i == s.size()) break;
    switch (s[i]) {
      case '"': text += '"'; break;
      case '\\': text += '\\'; break;
      case 'n': text += '\n'; break;
      default: Fail(where, std::string("unknown escape \\") + s[i] + " (use \\\" \\\\ or \\n)");
    }
  }
  if (i >= s.size()) Fail(where, "the string has no closing quote");
  if (i + 1 != s.size()) Fail(where, "unexpected text after the string");
  return text;
}

void MeasureFile(Resource& r) {
  std::ifstream in(r.path, std::ios::binary);
  if (!in) Fail(r.where, "cannot read " + r.path);
  in.seekg(0, std::ios::end);
  long length = static_cast<long>(in.tellg());
  if (Upper(r.type) == "BITMAP") {
    // Zeroed so that a file too short to fill it cannot match "BM". Types other than BITMAP keep
    // offset 0 and are embedded whole.
    char signature[2] = {};
    in.seekg(0);
    in.read(signature, 2);
    if (length < kBitmapFileHeaderSize + kBitmapInfoHeaderSize || signature[0] != 'B' ||
        signature[1] != 'M') {
      Fail(r.where, r.path + " is not a .bmp file");
    }
    r.offset = kBitmapFileHeaderSize;
  }
}

}  // namespace

Resource ParseLine(const std::string& line, const std::string& folder, const std::string& where) {
  Resource r;
  r.where = where;
  std::string rest = line;
  r.type = NextWord(rest);
  if (!IsIdentifier(r.type)) Fail(where, "the type '" + r.type + "' is not a name");
  std::string name = NextWord(rest);
  if (name.empty()) Fail(where, "a name or #<id> must follow the type");
  ParseName(name, where, r);

  if (Upper(r.type) == "STRING") {
    if (!r.name.empty()) Fail(where, "a string is named by #<id>, not by a name");
    r.text = ParseQuoted(rest, where);
    return r;
  }
  // Everything after the name is the path, so a file name may contain blanks without quotes.
  std::string file = Trim(rest);
  if (file.empty()) Fail(where, "the file to embed is missing");
  fs::path path(file);
  if (path.is_relative()) path = fs::path(folder) / path;
  // Only the text of the path is tidied ("a/../b" becomes "b"); the disk is not consulted.
  r.path = path.lexically_normal().string();
  MeasureFile(r);
  return r;
}

void ReadManifest(const std::string& manifestPath, std::vector<Resource>& out) {
  std::ifstream in(manifestPath);
  if (!in) throw ManifestError(manifestPath + ": cannot read the manifest");
  // Made absolute so that resource paths do not depend on the working directory, and relative ones
  // start at the manifest's own folder.
  std::string folder = fs::absolute(fs::path(manifestPath)).parent_path().string();
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::string content = Trim(line);
    // A leading '#' can only be a comment, since an id such as #8 stands after the type. Skipped
    // lines still count towards the number in messages.
    if (content.empty() || content[0] == '#') continue;
    out.push_back(ParseLine(content, folder, manifestPath + ":" + std::to_string(number)));
  }
}

void CheckUnique(const std::vector<Resource>& resources) {
  std::map<std::pair<std::string, std::string>, const Resource*> seen;
  for (const Resource& r : resources) {
    // Ids and names cannot collide, as no name begins with '#'. The key uses the parsed number, so
    // "#08" and "#8" are the same resource.
    std::string key = r.name.empty() ? "#" + std::to_string(r.id) : Upper(r.name);
    auto [it, inserted] = seen.emplace(std::make_pair(Upper(r.type), key), &r);
    if (!inserted) Fail(r.where, "the resource " + r.type + " " + key + " is also defined at " + it->second->where);
  }
}

}  // namespace hb::embed
