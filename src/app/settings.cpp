/*
 * Fills Settings from command-line flags and a JSON file, and works out which host and port to
 * probe. Both sources share applyKey for the service, sister, probe and simulator keys. A key set
 * by a flag is recorded in fromFlags, and the file then leaves it alone, so flags win whether they
 * come before or after the file. Failures return false, with only the first message kept.
 */
#include "app/settings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/json_read.h"
#include "platform/types.h"

namespace korva {

namespace {

// Searching backwards from position 0 can match only at the start, so this is a prefix test:
// "--probe" and "probe" both give "probe".
std::string flagKey(const std::string& name) {
  return name.rfind("--", 0) == 0 ? name.substr(2) : name;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool isHttpAddress(const std::string& url) {
  std::string l = lower(url.substr(0, 8));
  return l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0;
}

// A base address as the service module joins it: http(s), a host, no trailing slash.
std::optional<std::string> baseAddress(std::string url) {
  if (!isHttpAddress(url) || !endpointOf(url)) return std::nullopt;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

std::optional<int> parsePort(const std::string& text) {
  // The length limit keeps std::stoi from overflowing; the range test below then refuses values
  // such as 0 or 70000.
  if (text.empty() || text.size() > 5) return std::nullopt;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  int port = std::stoi(text);
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

// A colon is allowed because IPv6 literals contain it. loadSettingsFile also uses this test for
// videoHost and packageId.
bool validHost(const std::string& host) {
  if (host.empty()) return false;
  for (unsigned char c : host)
    if (c <= 0x20 || c == 0x7f || c == '/' || c == '?' || c == '#' || c == '@') return false;
  return true;
}

// An empty port means the text named none, and the caller supplies the default: 80 in
// parseHostPort, the scheme's port in endpointOf.
struct HostPort {
  std::string host;
  std::optional<int> port;
};

// "HOST", "HOST:PORT", "[v6]" or "[v6]:PORT" (a bare IPv6 literal is a host without port).
std::optional<HostPort> splitHostPort(const std::string& text) {
  HostPort hp;
  std::string port;
  bool hasPort = false;
  if (!text.empty() && text.front() == '[') {
    auto close = text.find(']');
    if (close == std::string::npos) return std::nullopt;
    // For "[::1]:8080" the bracket closes at index 4, so the host is the 3 characters "::1" and
    // the rest is ":8080".
    hp.host = text.substr(1, close - 1);
    std::string rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port = rest.substr(1);
      hasPort = true;
    }
  } else {
    auto colon = text.find(':');
    // Only a single colon separates a port. With two or more, as in "::1", the whole text is the
    // host.
    if (colon != std::string::npos && text.find(':', colon + 1) == std::string::npos) {
      hp.host = text.substr(0, colon);
      port = text.substr(colon + 1);
      hasPort = true;
    } else {
      hp.host = text;
    }
  }
  if (!validHost(hp.host)) return std::nullopt;
  // hasPort tells "h" from "h:": the first has no port and is accepted, the second has an empty
  // one and is refused.
  if (hasPort) {
    hp.port = parsePort(port);
    if (!hp.port) return std::nullopt;
  }
  return hp;
}

std::optional<bool> parseBool(const std::string& v) {
  std::string l = lower(v);
  // Empty text means true, so the simulator flag works without a value; flagTakesValue does not
  // list it.
  if (l.empty() || l == "1" || l == "true" || l == "yes" || l == "on") return true;
  if (l == "0" || l == "false" || l == "no" || l == "off") return false;
  return std::nullopt;
}

// Keeps the first message, so callers must pass an empty string to receive one; null means no
// message is wanted.
void setError(std::string* error, std::string text) {
  if (error && error->empty()) *error = std::move(text);
}

constexpr long long kMostRefreshSeconds = 86400;

// A whole number of seconds from 0 to a day.
std::optional<int> parseSeconds(const std::string& text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  long long n = std::stoll(text);
  if (n > kMostRefreshSeconds) return std::nullopt;
  return static_cast<int>(n);
}

// One settings key from a flag or the file; false when the value is bad.
bool applyKey(Settings& s, const std::string& key, const std::string& value, std::string* error) {
  if (key == "service" || key == "sister") {
    // An empty value is accepted here and clears the address, though baseAddress would refuse it.
    std::optional<std::string> base =
        value.empty() ? std::optional<std::string>("") : baseAddress(value);
    if (!base) {
      setError(error, key + ": not an http or https address: " + value);
      return false;
    }
    (key == "service" ? s.service : s.sister) = *base;
    return true;
  }
  if (key == "probe") {
    // Host and port are replaced together, so a new host without a port gets 80 and not the
    // earlier port. Empty text is refused.
    auto ep = parseHostPort(value);
    if (!ep) {
      setError(error, "probe: expected HOST or HOST:PORT, got: " + value);
      return false;
    }
    s.probeHost = ep->host;
    s.probePort = ep->port;
    return true;
  }
  if (key == "simulator") {
    auto b = parseBool(value);
    if (!b) {
      setError(error, "simulator: expected true or false, got: " + value);
      return false;
    }
    s.simulator = *b;
    return true;
  }
  // Only applyFlag reaches this branch; loadSettingsFile handles the key itself because its value
  // there is a JSON number, not text.
  if (key == "refreshSeconds") {
    auto n = parseSeconds(value);
    if (!n) {
      setError(error, "refresh-seconds: expected a whole number from 0 to 86400, got: " + value);
      return false;
    }
    s.refreshSeconds = *n;
    return true;
  }
  setError(error, "unknown setting: " + key);
  return false;
}

}  // namespace

bool flagTakesValue(const std::string& name) {
  std::string k = flagKey(name);
  return k == "service" || k == "sister" || k == "probe" || k == "config" || k == "refresh-seconds";
}

bool applyFlag(Settings& s, const std::string& name, const std::string& value, std::string* error) {
  std::string key = flagKey(name);
  // The file is read at once, and its keys are not added to fromFlags, so a later flag or file can
  // still replace them.
  if (key == "config") return loadSettingsFile(s, value, error);
  // Renamed before it is recorded, because loadSettingsFile looks up the JSON spelling in
  // fromFlags.
  if (key == "refresh-seconds") key = "refreshSeconds";
  if (key != "service" && key != "sister" && key != "probe" && key != "simulator" &&
      key != "refreshSeconds") {
    setError(error, "unknown flag: " + name);
    return false;
  }
  // Working on a copy leaves s untouched when the value is bad, and the key unrecorded, so the
  // file may still set it.
  Settings changed = s;
  if (!applyKey(changed, key, value, error)) return false;
  changed.fromFlags.insert(key);
  s = std::move(changed);
  return true;
}

bool loadSettingsFile(Settings& s, const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    setError(error, "cannot read the settings file " + path);
    return false;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  Json doc = parseJson(buf.str());
  if (doc.is_discarded() || !doc.is_object()) {
    setError(error, "the settings file " + path + " is not a JSON object");
    return false;
  }
  // A bad entry does not end the loop: the others are still applied, so false can come back with s
  // partly changed.
  bool ok = true;
  auto skip = [&](const std::string& key, const std::string& why) {
    setError(error, path + ": " + key + ": " + why);
    ok = false;
  };
  for (const auto& [key, v] : doc.items()) {
    if (key == "refreshSeconds") {
      if (s.fromFlags.count(key)) continue;
      // The type test must come first, since get would throw on a text. 30 passes, 30.0 does not.
      if (!v.is_number_integer() || v.get<long long>() < 0 ||
          v.get<long long>() > kMostRefreshSeconds) {
        skip(key, "expected a whole number from 0 to 86400");
        continue;
      }
      s.refreshSeconds = v.get<int>();
      continue;
    }
    if (key == "service" || key == "sister" || key == "probe" || key == "simulator") {
      // Skipped before the value is looked at, so a bad entry the flags override raises no error.
      if (s.fromFlags.count(key)) continue;
      std::string text;
      if (v.is_string()) {
        text = v.get<std::string>();
      } else if (key == "simulator" && v.is_boolean()) {
        text = v.get<bool>() ? "true" : "false";
      } else {
        skip(key, "wrong type");
        continue;
      }
      // applyKey has already set its message, so skip is not called.
      if (!applyKey(s, key, text, error)) ok = false;
      continue;
    }
    // These keys exist only in the file, as applyFlag refuses them, so no fromFlags check is
    // needed. Null marks an unknown key.
    std::string* target = key == "twitter"     ? &s.twitter
                          : key == "facebook"  ? &s.facebook
                          : key == "instagram" ? &s.instagram
                          : key == "youtube"   ? &s.youtube
                          : key == "videoHost" ? &s.videoHost
                          : key == "packageId" ? &s.packageId
                                               : nullptr;
    if (!target) {
      skip(key, "unknown setting");
      continue;
    }
    if (!v.is_string()) {
      skip(key, "wrong type");
      continue;
    }
    std::string text = v.get<std::string>();
    bool isLink = key == "twitter" || key == "facebook" || key == "instagram" || key == "youtube";
    // Links need only the http or https prefix; the other two must pass as a host. Empty text
    // fails both tests, and the field keeps its earlier value.
    if (isLink ? !isHttpAddress(text) : !validHost(text)) {
      skip(key, "bad value: " + text);
      continue;
    }
    *target = std::move(text);
  }
  return ok;
}

std::optional<Endpoint> parseHostPort(const std::string& text) {
  auto hp = splitHostPort(text);
  if (!hp) return std::nullopt;
  return Endpoint{hp->host, hp->port.value_or(80)};
}

std::optional<Endpoint> endpointOf(const std::string& url) {
  std::string l = lower(url.substr(0, 8));
  std::size_t start;
  int defaultPort;
  if (l.rfind("http://", 0) == 0) {
    start = 7, defaultPort = 80;
  } else if (l.rfind("https://", 0) == 0) {
    start = 8, defaultPort = 443;
  } else {
    return std::nullopt;
  }
  std::size_t end = url.find_first_of("/?#", start);
  std::string authority =
      url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  auto hp = splitHostPort(authority);
  if (!hp) return std::nullopt;
  return Endpoint{hp->host, hp->port.value_or(defaultPort)};
}

// An explicit probe host wins; otherwise the service's own host and port are used. Without either
// there is nothing to probe.
std::optional<Endpoint> probeTarget(const Settings& s) {
  if (!s.probeHost.empty()) return Endpoint{s.probeHost, s.probePort};
  if (s.service.empty()) return std::nullopt;
  return endpointOf(s.service);
}

}  // namespace korva
