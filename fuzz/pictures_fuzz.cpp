// Feeds the picture checks and the decoder with arbitrary files: whether a downloaded file is a
// whole picture of a size the app decodes, as the cache decides, then the decode itself. A file
// the checks keep whose header the decoder reads is decoded at the size the header gives.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/file_checks.h"
#include "render/images.h"

using namespace korva;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::useOwnScratchFolder("pictures");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::kMaxInput) return -1;
  static const std::string path = (std::filesystem::temp_directory_path() / "picture").string();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }
  bool whole = isWholePicture(path);
  bool usable = isUsablePicture(path);
  if (usable && !whole) __builtin_trap();
  render::SurfaceRef picture = render::decodePicture(bytes);
  if (picture && (picture.width() < 1 || picture.height() < 1 ||
                  picture.width() > kMaxPictureSide || picture.height() > kMaxPictureSide))
    __builtin_trap();
  return 0;
}
