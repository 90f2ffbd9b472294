// Build and run configuration of the app: the service addresses, the online probe's target,
// the league's social links, the video site and the package identifier. Filled from
// command-line flags and an optional JSON settings file; a flag always wins over the file.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace korva {

struct Settings {
  // Base address of the content service ("http://host:port", no trailing slash);
  // "" = the embedded demo league, which the driver starts and then names here.
  std::string service;
  // Base address of the sister service; "" = served by the content service.
  std::string sister;
  // Target of the online probe; an empty host = the content service's own host and port.
  std::string probeHost;
  int probePort = 80;
  // The league's profiles, opened from the side menu and the home feed.
  std::string twitter = "https://twitter.com/korvaleague";
  std::string facebook = "https://www.facebook.com/korvaleague";
  std::string instagram = "https://www.instagram.com/korvaleague/";
  std::string youtube = "https://www.youtube.com/@korvaleague";
  // Host of the video site whose watch pages the playlist opens.
  std::string videoHost = "www.youtube.com";
  std::string packageId = "com.korvaleague.app";
  bool simulator = false;
  // Seconds between two asks of the box score of a game in progress while it is shown; 0 asks
  // only when the screen shows.
  int refreshSeconds = 30;
  // Keys ("service", "sister", "probe", "simulator", "refreshSeconds") set by a flag: a settings
  // file leaves them.
  std::set<std::string> fromFlags;
};

struct Endpoint {
  std::string host;
  int port = 80;
  bool operator==(const Endpoint&) const = default;
};

// Whether a flag ("--service" or "service") expects a value; false for "--simulator" and
// for names that are not flags of the settings.
bool flagTakesValue(const std::string& name);

// Applies one of --service URL, --sister URL, --probe HOST[:PORT], --simulator [BOOL],
// --refresh-seconds N (a whole number from 0 to 86400), --config FILE. False (with the reason in
// *error) for an unknown flag or a bad value; the settings are then unchanged (a settings file may
// have applied its good fields).
bool applyFlag(Settings& s, const std::string& name, const std::string& value,
               std::string* error = nullptr);

// Reads a JSON object with the keys "service", "sister", "probe", "simulator", "refreshSeconds"
// (a whole number from 0 to 86400), "twitter", "facebook", "instagram", "youtube", "videoHost",
// "packageId". Keys set by flags are left
// alone; fields of the wrong type or value are skipped. False (with the first problem in
// *error) when the file cannot be read, is not a JSON object, or a field was skipped.
bool loadSettingsFile(Settings& s, const std::string& path, std::string* error = nullptr);

// Host and port of an http or https address (port 80 or 443 when the address names none);
// nothing for any other address.
std::optional<Endpoint> endpointOf(const std::string& url);

// "HOST" (port 80) or "HOST:PORT" ("[v6]:PORT" for an IPv6 literal); nothing when malformed.
std::optional<Endpoint> parseHostPort(const std::string& text);

// Where the online probe connects: --probe when given, else the content service's host and
// port; nothing when neither is known (no service: the driver installs no prober).
std::optional<Endpoint> probeTarget(const Settings& s);

}  // namespace korva
