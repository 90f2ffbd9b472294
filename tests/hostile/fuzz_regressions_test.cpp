// Every input that once crashed a fuzz harness, run through that harness's own code on the
// sanitizer build (the harness is compiled into this test; KORVA_REGRESSIONS names its folder).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

TEST(FuzzRegressions, EveryStoredInputRunsCleanly) {
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(KORVA_REGRESSIONS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string bytes = buf.str();
    SCOPED_TRACE(entry.path().filename().string());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++inputs;
  }
  EXPECT_GT(inputs, 0) << "no input in " << KORVA_REGRESSIONS;
}

}  // namespace
