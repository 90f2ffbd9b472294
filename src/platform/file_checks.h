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

}  // namespace korva
