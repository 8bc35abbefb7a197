// Files read from outside the program: only regular files, and only up to the size limit.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/assets.h"

using engine::FileRead;

// Each case creates one kind of file and checks the result, the reason and the text. Links are
// followed and judged by their target: one to a regular file is read, one to a device is refused.
TEST(FileRead, OnlyRegularFilesWithinTheLimitAreRead) {
  char tmpl[] = "/tmp/rollrun-read-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  struct Case {
    const char* name;
    // ASSERT_* returns only from the function it stands in, here the lambda. A failed set-up is
    // reported, but the loop still goes on to the read.
    std::function<void(const std::string&)> make;
    FileRead result;
    const char* why;
  } cases[] = {
      {"a regular file", [](const std::string& p) { std::ofstream(p) << "text"; }, FileRead::Read, ""},
      {"a link to a regular file",
       [&](const std::string& p) {
         std::ofstream(dir + "/target") << "text";
         ASSERT_EQ(symlink((dir + "/target").c_str(), p.c_str()), 0);
       },
       FileRead::Read, ""},
      {"missing", [](const std::string&) {}, FileRead::Missing, ""},
      {"a FIFO without a writer", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, FileRead::Refused,
       "a pipe, not a regular file"},
      {"a link to /dev/zero", [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
       FileRead::Refused, "a device, not a regular file"},
      {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }, FileRead::Refused,
       "a directory, not a regular file"},
      {"one byte over the limit",
       [](const std::string& p) {
         std::ofstream(p) << "x";
         // resize_file extends the file without writing the data, so a size of 16 MiB and one byte
         // costs next to nothing.
         std::filesystem::resize_file(p, engine::kMaxFileBytes + 1);
       },
       FileRead::Refused, "larger than 16 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The position in the table serves as the file name, which keeps the cases apart in one
    // folder.
    const std::string p = dir + "/" + std::to_string(&c - cases);
    c.make(p);
    // Filled beforehand to show that out is emptied whenever nothing is read, so a caller never
    // mistakes old text for the file's.
    std::string out = "stale", why;
    EXPECT_EQ(engine::ReadRegularFile(p, out, why), c.result);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(out, c.result == FileRead::Read ? "text" : "");
  }
  // A file that grows past the limit while read (size 0 in its metadata, as under /proc)
  // stops at the limit.
  std::string out, why;
  EXPECT_EQ(engine::ReadRegularFile("/proc/self/status", out, why, 16), FileRead::Refused);
  EXPECT_EQ(why, "larger than 16 bytes");
  std::filesystem::remove_all(dir);
}
