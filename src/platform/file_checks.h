// What the app asks of a file before it uses one: whether it is there to read, and whether a
// downloaded picture arrived whole.
#pragma once

#include <string>

namespace korva {

// True when `path` names a regular file that opens for reading (a directory of that name, a
// missing file or one without read permission is not one).
bool isReadableFile(const std::string& path);

// True when the file is a whole PNG, JPEG or GIF picture: its format's signature at the start
// and its end marker at the end (trailing zero bytes allowed). An empty file, an HTML page and
// a picture cut off in transfer are not.
bool isWholePicture(const std::string& path);

// The largest picture the app decodes: sides and pixels.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr long long kMaxPicturePixels = 40LL * 1000 * 1000;

// True when the file is a whole picture (isWholePicture) whose header gives a size the decoder
// takes (1 to kMaxPictureSide each side, at most kMaxPicturePixels) and, for PNG and JPEG, a
// pixel format it reads. A valid signature and end marker around a header of 30,000 x 30,000 or
// 0 x 0 pixels is not one.
bool isUsablePicture(const std::string& path);

}  // namespace korva
