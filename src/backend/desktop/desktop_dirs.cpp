/*
 * Picks the documents, caches and temporary paths, creates them on disk and returns them with the
 * resource path passed through unchecked. A given data directory bypasses the environment
 * entirely; otherwise each path comes from its variable or a fallback. Any failure throws,
 * possibly after some directories already exist.
 */
#include "backend/desktop/desktop_dirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace korva::desktop {

namespace {

// An XDG variable counts only when it holds an absolute path.
std::string xdgDir(const char* var, const char* homeRelative) {
  const char* v = std::getenv(var);
  if (v && v[0] == '/') return v;
  // A null homeRelative means there is no home fallback: the caller gets "" and chooses another
  // place.
  if (!homeRelative) return "";
  const char* home = std::getenv("HOME");
  std::string h = home && home[0] == '/' ? home : "";
  // An unset or relative HOME falls back to the password database entry.
  if (h.empty())
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  if (h.empty()) throw std::runtime_error("no home directory for the data files");
  return h + "/" + homeRelative;
}

// Creates dir and its missing parents.
void makeDirs(const std::string& dir) {
  // Cuts at each slash and at the end: "/a/b" makes "/a" at pos 2, then "/a/b" at pos 4. Starting
  // at 1 skips the leading slash.
  for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos != dir.size() && dir[pos] != '/') continue;
    std::string part = dir.substr(0, pos);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      throw std::runtime_error("cannot create " + part + ": " + std::strerror(errno));
  }
  // EEXIST also covers a plain file, hence this check; stat follows links, so a link to a
  // directory passes.
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw std::runtime_error("not a directory: " + dir);
}

// A directory that must be this user's own: not a link, owned by us, closed to others.
void makePrivateDir(const std::string& dir) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("cannot create " + dir + ": " + std::strerror(errno));
  struct stat st {};
  // lstat sees a link itself. Mode 0700 passes, while 0750 & 077 leaves 050 and throws.
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0)
    throw std::runtime_error("the temporary directory is not private: " + dir);
}

}  // namespace

Directories desktopDirectories(const std::string& dataDir, const std::string& resourceDir) {
  Directories d;
  d.resource = resourceDir;
  if (!dataDir.empty()) {
    std::string root = dataDir;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    d.documents = root + "/documents";
    d.caches = root + "/caches";
    d.temporary = root + "/tmp";
    for (const auto* dir : {&d.documents, &d.caches, &d.temporary}) makeDirs(*dir);
    return d;
  }
  d.documents = xdgDir("XDG_DATA_HOME", ".local/share") + "/korva";
  d.caches = xdgDir("XDG_CACHE_HOME", ".cache") + "/korva";
  makeDirs(d.documents);
  makeDirs(d.caches);
  std::string runtimeDir = xdgDir("XDG_RUNTIME_DIR", nullptr);
  if (!runtimeDir.empty()) {
    d.temporary = runtimeDir + "/korva";
    makeDirs(d.temporary);
  } else {
    d.temporary = "/tmp/korva-" + std::to_string(getuid());
    makePrivateDir(d.temporary);
  }
  return d;
}

}  // namespace korva::desktop
