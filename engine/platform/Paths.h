#pragma once
// Where the game's files are: the player's data, the hand-written assets and the content
// generated at build time. Environment variables override each search, for tests, the
// headless runner and packaged builds.
#include <filesystem>

namespace engine::Paths {

// $XDG_DATA_HOME/voidcarver, else ~/.local/share/voidcarver. Not created here.
std::filesystem::path UserDataDirectory();

// The folder of the running executable, or empty when the platform cannot tell.
std::filesystem::path ExecutableDirectory();

// $VOIDCARVER_ASSETS (or $VC_ASSETS, which the test runner sets) when it names a folder;
// otherwise the first `assets` folder found walking up from the executable's folder and then
// from the working directory (the game runs as build/<preset>/game/voidcarver inside the
// source tree), or `share/voidcarver/assets` beside an installed binary. Empty if none.
std::filesystem::path AssetsDirectory();

// $VOIDCARVER_GENERATED (or $VC_GENERATED) when set; else `buildDirectory/generated` when the
// caller passes its build folder (the game passes VC_BINARY_DIR) and it exists; else
// `share/voidcarver/generated` beside an installed binary; else the first `generated` folder
// walking up from the executable. Empty if none.
std::filesystem::path GeneratedDirectory(const std::filesystem::path& buildDirectory = {});

// The first ancestor of `start` (itself included, at most maxLevels up) holding a folder
// named `name`; empty if none. Exposed for tests.
std::filesystem::path FindFolderUpwards(const std::filesystem::path& start, const std::filesystem::path& name,
                                        int maxLevels = 8);

}  // namespace engine::Paths
