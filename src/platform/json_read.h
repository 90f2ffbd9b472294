// Reading JSON texts that come from outside (the content service, notifications, the files the
// app wrote, the driver's command line): a text nested deeper than kMaxJsonDepth levels is
// refused like a malformed one, so that every later walk over the value (copies, comparisons,
// flattening, the dump) stays within a small, fixed stack.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/types.h"

namespace korva {

// Arrays and objects inside one another, the outermost counting as one.
inline constexpr std::size_t kMaxJsonDepth = 256;

// The value of a JSON text; a discarded value (is_discarded()) when the text is not JSON, has
// something after the value, or nests deeper than kMaxJsonDepth. Stops reading at the first
// level too deep, and takes time linear in the text's length.
Json parseJson(std::string_view text);

struct HttpResponse;
// The document of a response: the value its client decoded (moved out of the response), or else
// the body parsed now with parseJson.
Json responseJson(const HttpResponse& response);

// Whether a value (built by code, or read by other means) nests at most maxDepth levels.
// Walks the value without recursion.
bool withinDepth(const Json& value, std::size_t maxDepth = kMaxJsonDepth);

// Lets go of a document an element at a time, with a pause point of a spread build after each
// element of an array or object: a long list's document takes longer to free than a frame has.
void releaseInSlices(Json value);

}  // namespace korva
