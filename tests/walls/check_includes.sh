#!/usr/bin/env bash
# The walls between the modules: fails when a source file includes a header it must not see.
#
#   module               may include (project headers)              may include (libraries)
#   src/platform         platform                                    the C++ library, JSON
#   src/render           platform, render                            + Cairo, Pango, GLib, stb
#   src/web              platform, render, web                       + Cairo, Pango, GLib, stb,
#                                                                      litehtml
#   src/backend/headless platform, web, backend/headless
#   src/backend/net      platform, backend/net                       + curl
#   src/backend/desktop  platform, render, web, backend/net, desktop + SDL, Cairo, Pango
#   src/app              platform, app
#   src/kit              platform, app, kit
#   src/screens          platform, app, kit, screens
#   tools/*              none of src/ (each tool its own files)      + what the tool needs
#   tools/webcompare     platform, render, web, backend/net (it renders pages through the view)
#   src/driver, tests, bench, fuzz: anything.
#
# A quoted include names its module ("kit/rows.h"), or is a file beside the includer.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"
[ -d src ] || { echo "no src/ below $root" >&2; exit 2; }

files=$(find src tools -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) | sort)
{
  printf '%s\n' "$files" | sed 's/^/FILE /'
  printf '%s\n' "$files" | xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' /dev/null
} | awk '
BEGIN {
  # module -> the project prefixes it may include; a tool includes nothing of src/.
  allowed["src/platform"] = "platform"
  allowed["src/render"] = "platform render"
  allowed["src/web"] = "platform render web"
  allowed["src/backend/headless"] = "platform web backend/headless"
  allowed["src/backend/net"] = "platform backend/net"
  allowed["src/backend/desktop"] = "platform render web backend/net backend/desktop"
  allowed["src/app"] = "platform app"
  allowed["src/kit"] = "platform app kit"
  allowed["src/screens"] = "platform app kit screens"
  allowed["tools"] = ""
  allowed["tools/webcompare"] = "platform render web backend/net"
  # library headers a module must not include, by name
  sdl = "^(SDL|SDL2/)"; curl = "^curl/"; drawing = "^(cairo|pango/|glib|gio/|stb/)"
  html = "^(litehtml|gumbo)"; server = "^httplib"
  banned["src/platform"] = banned["src/app"] = banned["src/kit"] = banned["src/screens"] = \
    banned["src/backend/headless"] = sdl "|" curl "|" drawing "|" html "|" server
  banned["src/render"] = sdl "|" curl "|" html "|" server
  banned["src/web"] = sdl "|" curl "|" server
  banned["src/backend/net"] = sdl "|" drawing "|" html "|" server
  banned["src/backend/desktop"] = curl "|" server
  banned["tools"] = sdl "|" curl "|" html
  banned["tools/webcompare"] = sdl "|" curl "|" server
  faults = 0; checked = 0
}
function moduleOf(path,   m, best) {
  best = ""
  for (m in allowed) if (index(path, m "/") == 1 && length(m) > length(best)) best = m
  return best
}
function dirOf(path) { sub(/\/[^\/]*$/, "", path); return path }
$1 == "FILE" { exists[$2] = 1; if (moduleOf($2) != "") checked++; next }
{
  split($0, part, ":"); file = part[1]; line = part[2]
  module = moduleOf(file)
  if (module == "") next
  text = substr($0, length(file) + length(line) + 3)
  quoted = text ~ /#[ \t]*include[ \t]*"/
  header = text; sub(/^[^<"]*[<"]/, "", header); sub(/[>"].*$/, "", header)
  if (quoted) {
    ok = 0
    if (exists[dirOf(file) "/" header]) ok = 1
    n = split(allowed[module], may, " ")
    for (i = 1; i <= n; i++) if (index(header, may[i] "/") == 1) ok = 1
    if (!ok) { print file ":" line ": " module " must not include \"" header "\""; faults++ }
  } else if (banned[module] != "" && header ~ banned[module]) {
    print file ":" line ": " module " must not include <" header ">"; faults++
  }
}
END {
  if (faults == 0) print checked " files keep to the walls"
  exit (faults > 0 ? 1 : 0)
}'
