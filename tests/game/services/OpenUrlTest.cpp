// SDL's opener on Linux hands the address to xdg-open: a stand-in first on PATH records it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "game/services/PlatformServices.h"

#if defined(__linux__)
TEST(OpenUrl, TheAddressReachesThePlatformsHelper) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "vc_open_url_helper";
  fs::create_directories(dir);
  const fs::path record = dir / "opened.txt";
  // A record left by an earlier run would end the wait below at once and be compared in place of
  // the new one.
  fs::remove(record);
  {
    std::ofstream script(dir / "xdg-open");
    // Writes to a .tmp file and then renames it, so the wait never sees a half-written record.
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record.string() << ".tmp' && mv '" << record.string()
           << ".tmp' '" << record.string() << "'\n";
  }
  // Gives the script its execute bit. The block above has closed the file by now; Linux will not
  // run a file that is still open for writing.
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  // The old PATH stays behind the new folder because the script itself needs mv.
  setenv("PATH", (dir.string() + ":" + saved).c_str(), 1);

  Quillon::Services::SdlUrlOpener opener;
  const std::string address = "file:///tmp/voidcarver%20pages/privacy.html";
  EXPECT_TRUE(opener.Open(address));
  // The helper runs on its own; give it a moment.
  for (int i = 0; i < 200 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  // The loop waits at most 200 x 25 ms = 5 s. PATH is restored before the ASSERT, which may leave
  // the test early.
  setenv("PATH", saved.c_str(), 1);
  ASSERT_TRUE(fs::exists(record));
  std::ifstream in(record);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), address);
  fs::remove_all(dir);
}
#endif
