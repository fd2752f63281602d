/*
 * Checks the preference store mostly by closing it and opening the same path with a new object, so
 * a value counts as kept only if it came back from disk. The inner braces in the tests do the
 * closing. Damage, an unusable path and a read-only file are told apart by the logged text, by
 * IsPersistent and by whether a .corrupt copy appears beside the store. Several tests change
 * process-wide state, such as the environment, the recent log or the shared store, and have to
 * reset it themselves.
 */
#include "engine/platform/Preferences.h"

#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>

#include "TempFolder.h"
#include "engine/core/Log.h"

using engine::Preferences;

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(Preferences, ValuesSurviveCloseAndReopen) {
  TempFolder dir;
  // Neither folder exists yet, so opening the store has to create them.
  const std::string path = dir.File("nested/folder/prefs.db");
  // 3 << 20 is 3,145,728 characters, a single value of 3 MiB.
  const std::string big(3 << 20, 'Q');
  {
    Preferences prefs(path);
    ASSERT_TRUE(prefs.IsPersistent());
    prefs.SetInt("TimesLoaded", 42);
    prefs.SetFloat("musicVol", 0.25f);
    prefs.SetString("USER_LOCALE", "pt-BR");
    prefs.SetString("CustomPlanetSaveSlot2", big);
    // A key is data: its quotes and SQL text must neither end a statement nor run as one.
    prefs.SetString("quote'\"; DROP TABLE preferences; --", "still here");
    // The explicit lengths 7 and 3 carry the zero byte along; built from the bare literals, both
    // strings would end at it.
    prefs.SetString(std::string("nul\0key", 7), std::string("a\0b", 3));
    prefs.SetFloat("nan", std::nanf(""));
    prefs.SetInt("min", INT32_MIN);
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.HasUnsavedChanges());
  }
  Preferences prefs(path);
  EXPECT_EQ(prefs.GetInt("TimesLoaded"), 42);
  // The default differs from the stored value, so a silent fallback would show.
  EXPECT_EQ(prefs.GetFloat("musicVol", 0.5f), 0.25f);
  EXPECT_EQ(prefs.GetString("USER_LOCALE"), "pt-BR");
  EXPECT_EQ(prefs.GetString("CustomPlanetSaveSlot2"), big);
  EXPECT_EQ(prefs.GetString("quote'\"; DROP TABLE preferences; --"), "still here");
  EXPECT_EQ(prefs.GetString(std::string("nul\0key", 7)), std::string("a\0b", 3));
  // The key must not have been cut at its zero byte.
  EXPECT_FALSE(prefs.HasKey("nul"));
  // NaN is unequal even to itself, so EXPECT_EQ could not check it.
  EXPECT_TRUE(std::isnan(prefs.GetFloat("nan")));
  EXPECT_EQ(prefs.GetInt("min"), INT32_MIN);
}

TEST(Preferences, TypedGetsFallBackToTheDefault) {
  Preferences prefs;  // in memory
  prefs.SetInt("ShownCustomPlanetHelper", 2);
  prefs.SetFloat("sfxVol", 0.75f);
  prefs.SetString("Version", "1.2");

  EXPECT_EQ(prefs.GetInt("ShownCustomPlanetHelper", 0), 2);
  // No conversion between types: the stored int 2 read as a float gives the default 9, not 2.
  // Likewise the text "1.2" is not parsed as a number below.
  EXPECT_EQ(prefs.GetFloat("ShownCustomPlanetHelper", 9.0f), 9.0f);
  EXPECT_EQ(prefs.GetString("ShownCustomPlanetHelper", "d"), "d");
  EXPECT_EQ(prefs.GetInt("sfxVol", -1), -1);
  EXPECT_EQ(prefs.GetFloat("sfxVol", 1.0f), 0.75f);
  EXPECT_EQ(prefs.GetInt("Version", 7), 7);
  EXPECT_EQ(prefs.GetFloat("missing", 0.5f), 0.5f);
  EXPECT_EQ(prefs.GetString("missing", "empty"), "empty");

  // A key holds one type: setting another replaces it.
  prefs.SetString("sfxVol", "loud");
  EXPECT_EQ(prefs.GetFloat("sfxVol", 1.0f), 1.0f);
  EXPECT_EQ(prefs.GetString("sfxVol"), "loud");
}

TEST(Preferences, DeleteHasKeyAndDeleteAllPersist) {
  TempFolder dir;
  const std::string path = dir.File("prefs.db");
  {
    Preferences prefs(path);
    for (const char* key : {"a", "b", "c"}) prefs.SetInt(key, 1);
    ASSERT_TRUE(prefs.Save());
    prefs.DeleteKey("b");
    // Deleting an absent key is allowed and does not spoil the save that follows.
    prefs.DeleteKey("never-there");
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_TRUE(prefs.HasKey("a"));
    ASSERT_TRUE(prefs.Save());
  }
  {
    Preferences prefs(path);
    EXPECT_TRUE(prefs.HasKey("a"));
    EXPECT_FALSE(prefs.HasKey("b"));
    prefs.DeleteAll();
    // Set after the wipe but before the save, so that one save must remove the old keys and still
    // keep this one.
    prefs.SetInt("after", 5);
    EXPECT_FALSE(prefs.HasKey("a"));
    ASSERT_TRUE(prefs.Save());
  }
  Preferences prefs(path);
  EXPECT_FALSE(prefs.HasKey("a"));
  EXPECT_FALSE(prefs.HasKey("c"));
  EXPECT_EQ(prefs.GetInt("after"), 5);
}

TEST(Preferences, UnsavedChangesAreNotWritten) {
  TempFolder dir;
  const std::string path = dir.File("prefs.db");
  {
    Preferences prefs(path);
    prefs.SetInt("kept", 1);
    ASSERT_TRUE(prefs.Save());
    // These two changes are dropped at the closing brace: destroying an ordinary store does not
    // save it.
    prefs.SetInt("kept", 2);
    prefs.SetInt("lost", 3);
    EXPECT_EQ(prefs.GetInt("kept"), 2);  // visible before saving
  }
  Preferences prefs(path);
  EXPECT_EQ(prefs.GetInt("kept"), 1);
  EXPECT_FALSE(prefs.HasKey("lost"));
}

// Saved keys stay known to the store between saves: a key changed or deleted after a save
// must be written by the next one, and one left alone must not be rewritten with stale data.
TEST(Preferences, KeysChangedAfterASaveAreWrittenByTheNext) {
  TempFolder dir;
  const std::string path = dir.File("prefs.db");
  {
    Preferences prefs(path);
    prefs.SetInt("count", 1);
    prefs.SetString("gone", "soon");
    prefs.SetString("still", "here");
    ASSERT_TRUE(prefs.Save());
    prefs.SetInt("count", 2);
    prefs.DeleteKey("gone");
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    // A third save from the same object: it must write the new count without bringing back the key
    // deleted before the second.
    prefs.SetInt("count", 3);
    ASSERT_TRUE(prefs.Save());
  }
  Preferences prefs(path);
  EXPECT_EQ(prefs.GetInt("count"), 3);
  EXPECT_FALSE(prefs.HasKey("gone"));
  EXPECT_EQ(prefs.GetString("still"), "here");
}

TEST(Preferences, DamagedStoreIsLoggedAndReplaced) {
  TempFolder dir;
  // The fixed seed gives the same noise on each run.
  std::mt19937 rng(5);
  std::string noise(8192, '\0');
  for (char& c : noise) c = static_cast<char>(rng());

  // A real store cut short part-way through its pages.
  const std::string source = dir.File("source.db");
  {
    Preferences prefs(source);
    for (int i = 0; i < 2000; ++i) prefs.SetString("key" + std::to_string(i), std::string(200, 'x'));
    ASSERT_TRUE(prefs.Save());
  }
  const std::string whole = ReadFile(source);
  // Makes sure that a third of the file is still a sizeable piece, over 13,000 bytes.
  ASSERT_GT(whole.size(), 40000u);

  // The first two were never a store. The last two begin with the genuine first bytes of one, so
  // looking at the start of the file alone would not expose them.
  const std::pair<const char*, std::string> cases[] = {
      {"noise", noise},
      {"text", "these are not the bytes of a database, just some words"},
      {"truncated", whole.substr(0, whole.size() / 3)},
      {"header only", whole.substr(0, 100)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const std::string path = dir.File(std::string(name) + ".db");
    WriteFile(path, bytes);
    // Otherwise the message from the previous case would satisfy the check below.
    engine::Log::ClearRecent();
    Preferences prefs(path);
    EXPECT_TRUE(prefs.IsPersistent());
    EXPECT_NE(engine::Log::RecentText().find("is damaged"), std::string::npos) << engine::Log::RecentText();
    // The damaged bytes are kept unchanged beside the new store.
    EXPECT_EQ(ReadFile(path + ".corrupt"), bytes);
    // The source store held key1, so this shows that the replacement starts empty, even for the
    // truncated copy.
    EXPECT_FALSE(prefs.HasKey("key1"));
    prefs.SetInt("fresh", 1);
    ASSERT_TRUE(prefs.Save());
    // Opened while prefs is still alive, so the saved value must already be in the file.
    Preferences again(path);
    EXPECT_EQ(again.GetInt("fresh"), 1);
  }
}

TEST(Preferences, UnusablePathFallsBackToMemory) {
  TempFolder dir;
  // A folder where the file should be: not damage, so nothing is moved aside.
  const std::string path = dir.File("prefs.db");
  std::filesystem::create_directories(path);
  engine::Log::ClearRecent();
  Preferences prefs(path);
  EXPECT_FALSE(prefs.IsPersistent());
  EXPECT_NE(engine::Log::RecentText().find("cannot open"), std::string::npos) << engine::Log::RecentText();
  EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
  prefs.SetInt("x", 3);
  EXPECT_EQ(prefs.GetInt("x"), 3);
  // Save also succeeds in memory, so its result does not prove that anything reached the disk;
  // IsPersistent tells that.
  EXPECT_TRUE(prefs.Save());
}

// Makes a file one this process cannot write: its mode for most users, the immutable flag
// for root, whom modes do not stop. Returns false when neither works here.
bool MakeReadOnly(const std::string& path, bool readOnly) {
  ::chmod(path.c_str(), readOnly ? 0444 : 0644);
  // Also needed on the way back: the flag has to be cleared before the file can be changed or
  // removed.
  if (::geteuid() == 0) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    // The current flags are read first and one bit is changed, so the file's other attributes
    // stay.
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = readOnly ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    // Happens when the file system has no such flags or the process may not set them.
    if (!ok) return false;
  }
  // For ordinary users the mode is confirmed by asking for write access. Root is accepted because
  // the flag call above succeeded.
  return !readOnly || ::access(path.c_str(), W_OK) != 0 || ::geteuid() == 0;
}

TEST(Preferences, AReadOnlyFileGivesItsValuesButDoesNotClaimToKeepChanges) {
  TempFolder dir;
  const std::string path = dir.File("prefs.db");
  {
    Preferences prefs(path);
    prefs.SetInt("volume", 7);
    ASSERT_TRUE(prefs.Save());
  }
  if (!MakeReadOnly(path, true)) GTEST_SKIP() << "no way to make a file read-only for this user here";
  engine::Log::ClearRecent();
  {
    Preferences prefs;
    // Open returns false although the values were loaded: the result says whether changes will be
    // kept, not whether reading worked.
    EXPECT_FALSE(prefs.Open(path)) << "not backed by the file";
    EXPECT_FALSE(prefs.IsPersistent());
    EXPECT_EQ(prefs.Path(), Preferences::kInMemory);
    EXPECT_EQ(prefs.GetInt("volume"), 7) << "the player's settings still apply";
    EXPECT_NE(engine::Log::RecentText().find("is read-only"), std::string::npos) << engine::Log::RecentText();
    prefs.SetInt("volume", 9);
    // This stores 9 in memory only; the file must still say 7 when it is opened again.
    EXPECT_TRUE(prefs.Save());
  }
  // Must come before the reopen, which expects a writable store, and before the temporary folder
  // is cleaned up, as an immutable file cannot be deleted.
  MakeReadOnly(path, false);
  Preferences after(path);
  EXPECT_TRUE(after.IsPersistent());
  EXPECT_EQ(after.GetInt("volume"), 7);
  EXPECT_FALSE(std::filesystem::exists(path + ".corrupt")) << "a read-only store is not damage";
}

TEST(Preferences, DefaultPathHonoursTheEnvironment) {
  TempFolder dir;
  const std::string path = dir.File("from-env.db");
  setenv("VOIDCARVER_PREFS", path.c_str(), 1);
  EXPECT_EQ(Preferences::DefaultPath(), path);
  {
    Preferences prefs;
    // Without an argument, Open takes the default path, here the one from the environment.
    EXPECT_TRUE(prefs.Open());
    EXPECT_EQ(prefs.Path(), path);
  }
  unsetenv("VOIDCARVER_PREFS");
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied because a later setenv may invalidate the pointer getenv returned.
  const std::string saved = oldXdg != nullptr ? oldXdg : "";
  setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
  // With the direct override gone, the path is built under the data folder.
  EXPECT_EQ(Preferences::DefaultPath(), dir.File("xdg/voidcarver/prefs.db"));
  if (oldXdg != nullptr)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

TEST(Preferences, SharedStoreSavesWhenClosed) {
  TempFolder dir;
  const std::string path = dir.File("shared.db");
  ASSERT_TRUE(Preferences::OpenShared(path));
  EXPECT_EQ(&Preferences::Shared(), &Preferences::Shared());
  EXPECT_EQ(Preferences::Shared().Path(), path);
  Preferences::Shared().SetFloat("sfxVol", 0.3f);
  // Closing the shared store saves it, unlike destroying an ordinary one; no Save call is made
  // here.
  Preferences::CloseShared();
  // Shared stays callable after the close, but then gives an empty store that is not backed by the
  // file.
  EXPECT_FALSE(Preferences::Shared().IsPersistent());
  EXPECT_FALSE(Preferences::Shared().HasKey("sfxVol"));
  Preferences prefs(path);
  EXPECT_EQ(prefs.GetFloat("sfxVol", 1.0f), 0.3f);
}
