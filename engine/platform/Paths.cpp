/*
 * Locates folders by trying candidates in a fixed order and returning the first that fits.
 * Environment variables come first, then places found from the build folder or the running
 * executable; the searches return an empty path when nothing matches. The asset and generated
 * lookups share FromEnv, ExecutableDirectory and FindFolderUpwards. Nothing is cached, so each
 * call looks at the environment and the disk again.
 */
#include "engine/platform/Paths.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace engine::Paths {
namespace {

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

fs::path Absolute(const fs::path& p) {
  std::error_code ec;
  fs::path out = fs::weakly_canonical(p, ec);
  return ec ? p : out;
}

// The first variable that is set wins even if it names nothing on disk; the second is read only
// when the first is unset or empty.
fs::path FromEnv(const char* primary, const char* secondary) {
  for (const char* name : {primary, secondary})
    if (const char* value = Env(name)) return Absolute(value);
  return {};
}

}  // namespace

fs::path UserDataDirectory() {
  if (const char* xdg = Env("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "voidcarver";
  if (const char* home = Env("HOME")) return fs::path(home) / ".local" / "share" / "voidcarver";
  // No home at all (a bare service account): SDL knows the platform's own answer.
  if (char* pref = SDL_GetPrefPath("", "voidcarver")) {
    fs::path out(pref);
    SDL_free(pref);
    return out;
  }
  return fs::temp_directory_path() / "voidcarver";
}

fs::path ExecutableDirectory() {
  std::error_code ec;
  // This link exists on Linux; where the read fails, SDL's answer is used.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self.parent_path();
  if (char* base = SDL_GetBasePath()) {
    fs::path out(base);
    SDL_free(base);
    return Absolute(out);
  }
  return {};
}

fs::path FindFolderUpwards(const fs::path& start, const fs::path& name, int maxLevels) {
  if (start.empty()) return {};
  fs::path dir = Absolute(start);
  // maxLevels counts parents, so 3 examines the start and three folders above it. At the root,
  // parent_path() returns the same path and the walk ends.
  for (int level = 0; level <= maxLevels; ++level) {
    if (IsFolder(dir / name)) return dir / name;
    if (!dir.has_parent_path() || dir.parent_path() == dir) break;
    dir = dir.parent_path();
  }
  return {};
}

fs::path AssetsDirectory() {
  if (fs::path env = FromEnv("VOIDCARVER_ASSETS", "VC_ASSETS"); IsFolder(env)) return env;
  const fs::path exeDir = ExecutableDirectory();
  if (fs::path found = FindFolderUpwards(exeDir, "assets"); !found.empty()) return found;
  std::error_code ec;
  if (fs::path found = FindFolderUpwards(fs::current_path(ec), "assets"); !ec && !found.empty()) return found;
  // For /usr/bin/voidcarver this tries /usr/share/voidcarver/assets.
  if (!exeDir.empty() && IsFolder(exeDir.parent_path() / "share" / "voidcarver" / "assets"))
    return exeDir.parent_path() / "share" / "voidcarver" / "assets";
  return {};
}

fs::path GeneratedDirectory(const fs::path& buildDirectory) {
  // Unlike the assets override, this one is returned without checking that the folder exists.
  if (fs::path env = FromEnv("VOIDCARVER_GENERATED", "VC_GENERATED"); !env.empty()) return env;
  if (!buildDirectory.empty() && IsFolder(buildDirectory / "generated")) return Absolute(buildDirectory / "generated");
  // An installed game has outlived its build folder.
  const fs::path exeDir = ExecutableDirectory();
  if (!exeDir.empty() && IsFolder(exeDir.parent_path() / "share" / "voidcarver" / "generated"))
    return exeDir.parent_path() / "share" / "voidcarver" / "generated";
  return FindFolderUpwards(exeDir, "generated", 3);
}

}  // namespace engine::Paths
