// Replays the fuzz target's corpus, so the gcc build runs it too.
#include <gtest/gtest.h>

#include <filesystem>

#include "../fuzz/request_fuzz_body.h"
#include "support.h"

TEST(FuzzCorpus, ReplaysWithoutFault) {
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(RANKS_FUZZ_CORPUS)) {
    std::string bytes = ranks::test::ReadFile(e.path().string());
    ranks::fuzz::RequestOnce(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++files;
  }
  EXPECT_GT(files, 0);
}
