/*
 * Exercises Resources against a small real directory tree: loading text and bytes, listing
 * folders, and refusing paths that lead out of the root. The fixture writes the tree afresh for
 * each test, and the tests then check returned values, error texts or lists. A refused load
 * carries its reason in the error, while a refused listing is just an empty list, so the reason is
 * looked up in the log instead.
 */
#include "engine/platform/Resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TempFolder.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;
using engine::Resources;

namespace {

// Parent folders come first because an ofstream does not create directories. Binary mode keeps the
// bytes exactly as given.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// assets/resources with a few files, and a secret beside the resources folder.
class ResourcesTest : public testing::Test {
 protected:
  ResourcesTest() : root_(dir_.Path() / "assets" / "resources"), resources_(root_) {
    Write(root_ / "Localisation" / "English.json", "{\"hello\":\"Hello\"}");
    Write(root_ / "Localisation" / "Deutsch.JSON", "\xef\xbb\xbf{\"hello\":\"Hallo\"}");
    Write(root_ / "Localisation" / "notes.txt", "not a table");
    Write(root_ / "Localisation" / "Extra" / "Thai.json", "{}");
    // The explicit length keeps the zero byte; built from the bare literal, the string would stop
    // after "Og".
    Write(root_ / "Music" / "Theme.ogg", std::string("Og\0gS", 5));
    // 0xE9 opens a three-byte sequence in UTF-8 and nothing follows it here, so the file is not
    // valid text.
    Write(root_ / "bad.txt", "caf\xe9");
    Write(dir_.Path() / "assets" / "secret.txt", "keep out");
  }

  // Declaration order matters: root_ is built from dir_, and resources_ from root_.
  TempFolder dir_;
  fs::path root_;
  Resources resources_;
};

}  // namespace

TEST_F(ResourcesTest, LoadsTextAndBytes) {
  EXPECT_EQ(resources_.LoadText("Localisation/English.json").Value(), "{\"hello\":\"Hello\"}");
  EXPECT_EQ(resources_.LoadText("Localisation//./Deutsch.JSON").Value(), "{\"hello\":\"Hallo\"}");  // BOM dropped
  EXPECT_EQ(resources_.LoadBytes("Music/Theme.ogg").Value(), (engine::codec::Bytes{'O', 'g', 0, 'g', 'S'}));
  EXPECT_EQ(resources_.LoadBytes("Music/Theme").Value().size(), 5u);  // extension found
  EXPECT_FALSE(resources_.LoadText("bad.txt"));                       // not UTF-8
  auto missing = resources_.LoadText("Music/Nothing.ogg");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.Error().find("no file"), std::string::npos);
  EXPECT_FALSE(resources_.LoadText("Music"));  // a folder is not a file
}

TEST_F(ResourcesTest, RefusesPathsThatEscapeTheRoot) {
  // "Music/.." only leads back to the root, yet it is refused too. The last path is given its
  // length, 8, so that its zero byte and the ".." behind it are kept.
  const std::string bad[] = {
      "../secret.txt", "Localisation/../../secret.txt", "..", "/etc/passwd", "//etc/passwd",
      "Music/..", "..\\secret.txt", "C:/Windows/win.ini", "c:secret.txt", std::string("ok\0/../x", 8),
  };
  for (const std::string& path : bad) {
    SCOPED_TRACE(path);
    auto text = resources_.LoadText(path);
    ASSERT_FALSE(text);
    EXPECT_NE(text.Error().find("refused"), std::string::npos) << text.Error();
    // Emptied on each pass, or a "refused" logged earlier would satisfy the check below.
    engine::Log::ClearRecent();
    EXPECT_TRUE(resources_.ListFolder(path).empty());
    EXPECT_NE(engine::Log::RecentText().find("refused"), std::string::npos);
  }
  // Names that merely contain dots are fine.
  Write(root_ / "..hidden..txt", "dots");
  EXPECT_EQ(resources_.LoadText("..hidden..txt").Value(), "dots");
}

TEST_F(ResourcesTest, RefusesLinksThatLeaveTheRoot) {
  std::error_code ec;
  fs::create_symlink(dir_.Path() / "assets" / "secret.txt", root_ / "link.txt", ec);
  fs::create_directory_symlink(dir_.Path() / "assets", root_ / "up", ec);
  if (ec) GTEST_SKIP() << "cannot make links here: " << ec.message();
  // Neither path has a ".." in it, and the secret file exists, so only looking at where the links
  // lead can stop these loads.
  EXPECT_FALSE(resources_.LoadText("link.txt"));
  EXPECT_FALSE(resources_.LoadText("up/secret.txt"));
  EXPECT_TRUE(resources_.ListFolder("up").empty());
}

TEST_F(ResourcesTest, ListsAFolderSortedAndFiltered) {
  using List = std::vector<std::string>;
  // The extension filter ignores case, so Deutsch.JSON is found, and without the third argument
  // the Extra subfolder is not entered.
  EXPECT_EQ(resources_.ListFolder("Localisation", ".json"), (List{"Localisation/Deutsch.JSON", "Localisation/English.json"}));
  // A trailing slash on the folder and a missing dot on the extension make no difference.
  EXPECT_EQ(resources_.ListFolder("Localisation/", "JSON"), resources_.ListFolder("Localisation", ".json"));
  EXPECT_EQ(resources_.ListFolder("Localisation", "json", true),
            (List{"Localisation/Deutsch.JSON", "Localisation/English.json", "Localisation/Extra/Thai.json"}));
  EXPECT_EQ(resources_.ListFolder("Localisation"),
            (List{"Localisation/Deutsch.JSON", "Localisation/English.json", "Localisation/notes.txt"}));
  // An empty folder name means the root itself, and the results are relative to it with no leading
  // slash.
  EXPECT_EQ(resources_.ListFolder("", "ogg", true), (List{"Music/Theme.ogg"}));
  EXPECT_TRUE(resources_.ListFolder("NoSuchFolder").empty());
  // Every listed path loads.
  for (const auto& path : resources_.ListFolder("Localisation", "json", true)) EXPECT_TRUE(resources_.LoadText(path)) << path;
}
