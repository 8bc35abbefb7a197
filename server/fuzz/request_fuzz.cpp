// libFuzzer target for the request reader. Build with Clang, then for example:
//   build/<preset>/server/ranks_fuzz_request -max_total_time=60 server/fuzz/corpus
#include "request_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ranks::fuzz::RequestOnce(data, size);
  return 0;
}
