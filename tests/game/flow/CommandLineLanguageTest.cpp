// A language asked for on the command line is that run's: the player's choice survives it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/platform/Preferences.h"
#include "game/flow/CommandLine.h"
#include "game/flow/GameSetup.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

int RunHeadlessInLanguage(const std::string& store, const std::string& language) {
  setenv("VOIDCARVER_PREFS", store.c_str(), 1);
  Quillon::Core::CommandLine cl;
  cl.headless = true;
  cl.frames = 3;
  cl.start = "menu";
  cl.language = language;
  const int code = Quillon::Core::RunGame(cl);
  unsetenv("VOIDCARVER_PREFS");
  return code;
}

TEST(CommandLineLanguage, LeavesTheStoredChoiceAsItWas) {
  TempFolder dir;
  const std::string store = dir.File("prefs.db");
  {
    engine::Preferences before(store);
    before.SetString("USER_LOCALE", "French");
    ASSERT_TRUE(before.Save());
  }
  ASSERT_EQ(RunHeadlessInLanguage(store, "Thai"), 0);
  {
    engine::Preferences after(store);
    EXPECT_EQ(after.GetString("USER_LOCALE"), "French");
  }
  // A first start stays a first start: the system's language still decides the next one.
  const std::string fresh = dir.File("fresh.db");
  ASSERT_EQ(RunHeadlessInLanguage(fresh, "Thai"), 0);
  engine::Preferences after(fresh);
  EXPECT_NE(after.GetString("USER_LOCALE"), "Thai");
}

}  // namespace
