#include "engine/platform/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "TempFolder.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(Paths, UserDataFollowsXdgThenHome) {
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(Paths::UserDataDirectory(), fs::path("/data/xdg/voidcarver"));
  }
  ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
  ScopedEnv home("HOME", "/home/pilot");
  EXPECT_EQ(Paths::UserDataDirectory(), fs::path("/home/pilot/.local/share/voidcarver"));
  // XDG requires an absolute path; a relative one is ignored.
  ScopedEnv relative("XDG_DATA_HOME", "relative/dir");
  EXPECT_EQ(Paths::UserDataDirectory(), fs::path("/home/pilot/.local/share/voidcarver"));
}

TEST(Paths, FindsTheNearestFolderUpwards) {
  TempFolder dir;
  const fs::path deep = dir.Path() / "build" / "release" / "game";
  fs::create_directories(deep);
  fs::create_directories(dir.Path() / "assets");
  EXPECT_EQ(Paths::FindFolderUpwards(deep, "assets"), fs::weakly_canonical(dir.Path() / "assets"));
  EXPECT_TRUE(Paths::FindFolderUpwards(deep, "assets", 2).empty());
  fs::create_directories(dir.Path() / "build" / "assets");
  EXPECT_EQ(Paths::FindFolderUpwards(deep, "assets"), fs::weakly_canonical(dir.Path() / "build" / "assets"));
  EXPECT_TRUE(Paths::FindFolderUpwards(deep, "no-such-folder").empty());
  // A file of that name is not a folder.
  std::ofstream(deep / "generated") << "x";
  EXPECT_TRUE(Paths::FindFolderUpwards(deep, "generated", 0).empty());
}

TEST(Paths, EnvironmentOverridesTheSearch) {
  TempFolder dir;
  fs::create_directories(dir.Path() / "mine");
  {
    ScopedEnv assets("VOIDCARVER_ASSETS", (dir.Path() / "mine").string());
    EXPECT_EQ(Paths::AssetsDirectory(), fs::weakly_canonical(dir.Path() / "mine"));
  }
  {
    ScopedEnv generated("VOIDCARVER_GENERATED", (dir.Path() / "gen").string());
    EXPECT_EQ(Paths::GeneratedDirectory("/ignored"), fs::weakly_canonical(dir.Path() / "gen"));
  }
  ScopedEnv generated("VOIDCARVER_GENERATED", std::nullopt);
  ScopedEnv testGenerated("VC_GENERATED", std::nullopt);
  // A build folder is taken only while it holds its content; an installed game outlives it.
  EXPECT_NE(Paths::GeneratedDirectory(dir.Path()), fs::weakly_canonical(dir.Path() / "generated"));
  fs::create_directories(dir.Path() / "generated");
  EXPECT_EQ(Paths::GeneratedDirectory(dir.Path()), fs::weakly_canonical(dir.Path() / "generated"));
}

// In build/<preset> the walk up reaches the source tree; a build folder elsewhere holds a link
// to it. Either way the folder found is the source tree's own.
TEST(Paths, FindsTheSourceTreeAssetsFromATestBinary) {
  ScopedEnv assets("VOIDCARVER_ASSETS", std::nullopt);
  ScopedEnv testAssets("VC_ASSETS", std::nullopt);
  ASSERT_FALSE(Paths::ExecutableDirectory().empty());
  const fs::path found = Paths::AssetsDirectory();
  ASSERT_FALSE(found.empty());
  std::error_code ec;
  EXPECT_TRUE(fs::equivalent(found, fs::path(VC_SOURCE_DIR) / "assets", ec))
      << found << " is not the source tree's assets folder " << ec.message();
}
