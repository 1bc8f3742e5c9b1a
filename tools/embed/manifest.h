// The resource manifests that hb_embed reads: one resource per line, either a
// file ("BITMAP TopBottomBorder top_bottom_border.bmp") or a string of the
// string table ("STRING #8 \"The file %s is missing.\"").
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace hb::embed {

struct Resource {
  std::string type;     // "BITMAP", "CURSOR", "WAVE", "STRING", ...
  std::string name;     // empty when the resource is named by id
  int id = 0;           // 1..65535 when `name` is empty
  std::string path;     // the file to embed (absolute); empty for a string
  long offset = 0;      // bytes of the file left out at its start
  std::string text;     // a string's bytes
  std::string where;    // "manifest:line", for messages
};

// A bad line or a file that cannot be embedded; what() names the manifest line.
struct ManifestError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads one manifest and appends its resources. A missing manifest is an error;
// an empty one holds no resources.
void ReadManifest(const std::string& manifestPath, std::vector<Resource>& out);

// Parses one line (already known not to be blank or a comment). `folder` is
// where relative paths start; files are checked and measured here.
Resource ParseLine(const std::string& line, const std::string& folder, const std::string& where);

// Refuses two resources of the same type and name, compared as Windows
// compares resource names (ASCII case-insensitively).
void CheckUnique(const std::vector<Resource>& resources);

}  // namespace hb::embed
