// Every address of the content service, the sister service and the photo folder is built here,
// from a base, an endpoint path and query pairs. Each query key and value is percent-encoded
// exactly once (RFC 3986 unreserved characters stay, every other byte becomes %XX), so a value
// from the service or the user never changes the shape of the address.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korva::service {

using Query = std::vector<std::pair<std::string, std::string>>;

// Sets the base addresses ("http://host:port", a trailing slash is dropped). An empty sister
// base means the content service serves the sister pages too. An empty content base means the
// app has no service.
void configure(const std::string& contentBase, const std::string& sisterBase);
bool configured();
const std::string& base();
const std::string& sisterBase();

// Bytes outside A-Z a-z 0-9 - . _ ~ as %XX (upper-case hexadecimal), UTF-8 byte by byte.
std::string percentEncode(std::string_view text);
// base + path + "?" + the encoded pairs joined by "&" (no "?" without pairs).
std::string build(const std::string& base, const std::string& path, const Query& query = {});

// The photo base: the content service's base followed by "/files/fotos/".
std::string urlFotos();
// A picture's name as a path below the photo base. A name of plain segments joined by "/" (none
// empty, "." or "..", none holding a backslash or a control byte) keeps its "/", each segment
// percent-encoded, so that pictures in subfolders are found; any other name is percent-encoded
// whole, as one segment.
std::string photoPath(const std::string& fileName);
// A picture named by the service: urlFotos() + photoPath(the name).
std::string photoUrl(const std::string& fileName);

// The endpoints of the content service.
std::string homeUrl(const std::string& d, const std::string& n);
std::string newsUrl(const std::string& filter, const std::string& lang, const std::string& r);
std::string storyUrl(const std::string& r);
std::string voteUrl(const std::string& r, const std::string& v, const std::string& mod);
std::string calendarUrl();
std::string boxUrl(const std::string& nr);
std::string liveUrl();
std::string playlistUrl();
std::string ticketsUrl();
std::string standingUrl();
std::string leadersUrl();
std::string teamsUrl();
std::string teamUrl(const std::string& team);
std::string configUrl();
// The sister service's page of an in-app notification.
std::string sisterPageUrl(const std::string& lang, const std::string& nr);

}  // namespace korva::service
