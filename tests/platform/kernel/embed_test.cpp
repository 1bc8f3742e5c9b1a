// hb_embed's refusals: every bad manifest line stops the build with a message
// naming the line, and nothing half-made is left behind. (What it embeds is
// checked through the resource calls, in resources_test.cpp.)
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/kernel/temp_dir.h"

namespace {

using hb::test::TempDir;
using hb::test::WriteText;

// The exit code of one run, or -1 if the tool did not exit normally, with its standard output and
// error joined.
struct ToolRun {
  int status;
  std::string output;
};

// The names go to the shell unquoted, so a list separated by spaces becomes several arguments.
// Both outputs land in the current directory, which is the test's temporary folder.
ToolRun Embed(const std::string& manifests) {
  std::string command = std::string(HB_EMBED_PATH) + " out.S out.cpp Table " + manifests + " 2>&1";
  ToolRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(Embed, RefusesABadLineNamingIt) {
  const struct {
    const char* lines;
    const char* where;
    const char* message;
  } cases[] = {
      {"BITMAP Border missing.bmp", "bad.txt:2:", "cannot read"},
      {"BITMAP Border sound.wav", "bad.txt:2:", "is not a .bmp"},
      {"STRING Title \"Hueberry\"", "bad.txt:2:", "#<id>"},
      {"STRING #1 \"no end", "bad.txt:2:", "closing quote"},
      {"STRING #1 \"tab\\t\"", "bad.txt:2:", "unknown escape"},
      {"STRING #1 \"a\" trailing", "bad.txt:2:", "after the string"},
      {"WAVE #0 sound.wav", "bad.txt:2:", "1 to 65535"},
      {"WAVE #x1 sound.wav", "bad.txt:2:", "1 to 65535"},
      {"WAVE", "bad.txt:2:", "must follow"},
      {"WAVE Ding", "bad.txt:2:", "file to embed"},
      {"WAVE Ding-Dong sound.wav", "bad.txt:2:", "neither a name"},
      {"WAVE #3 sound.wav\nwave #3 sound.wav", "bad.txt:3:", "also defined at bad.txt:2"},
  };
  TempDir dir;
  // The sound file exists so that a case naming it fails for its own reason and not because the
  // file cannot be read.
  WriteText("sound.wav", "RIFF");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    WriteText("bad.txt", std::string("# a comment, then the line\n") + c.lines + "\n");
    ToolRun run = Embed("bad.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(c.where), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    // The folder is shared by the cases, so an output left by one would also fail those after it.
    EXPECT_FALSE(std::filesystem::exists("out.S"));
    EXPECT_FALSE(std::filesystem::exists("out.cpp"));
  }
}

TEST(Embed, AnEmptyManifestIsFineAMissingOneIsNot) {
  TempDir dir;
  WriteText("empty.manifest", "");
  WriteText("strings.txt", "STRING #1 \"Start Up\"\n");
  EXPECT_EQ(Embed("strings.txt empty.manifest").status, 0);
  EXPECT_TRUE(std::filesystem::exists("out.cpp"));

  // The first run made this file; removing it lets its absence show that the failed run wrote
  // none.
  std::filesystem::remove("out.cpp");
  ToolRun run = Embed("strings.txt art.manifest");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("art.manifest"), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists("out.cpp"));
}

}  // namespace
