/*
 * Checks the capped file readers against real files in a temporary folder. Regular files and links
 * to them must be read byte for byte up to the cap, while folders, FIFOs, devices and missing
 * paths must come back as errors.
 */
#include "engine/codec/FileRead.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/codec/SpecialPaths.h"
#include "tests/engine/platform/TempFolder.h"

using namespace engine::codec;

namespace {

// The temporary stream closes at the end of the statement, so the content is on disk before the
// next read. Binary mode prevents newline translation.
void Write(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

TEST(FileRead, ReadsRegularFilesUpToTheCap) {
  TempFolder folder;
  // The explicit length keeps the bytes after the NUL, which a plain literal would lose.
  const std::string nul("a\0b", 3);
  Write(folder.File("three.bin"), nul);
  Write(folder.File("empty.txt"), "");
  std::filesystem::create_symlink(folder.File("three.bin"), folder.File("link.bin"));

  auto text = ReadFileText(folder.File("three.bin"), 3);
  ASSERT_TRUE(text) << text.Error();
  EXPECT_EQ(text.Value(), nul) << "read as bytes, embedded NULs kept";
  auto bytes = ReadFileBytes(folder.File("link.bin"), 3);
  ASSERT_TRUE(bytes) << "a link to a regular file is read";
  EXPECT_EQ(bytes.Value().size(), 3u);
  // An empty file fits even a cap of zero.
  auto empty = ReadFileText(folder.File("empty.txt"), 0);
  ASSERT_TRUE(empty) << empty.Error();
  EXPECT_TRUE(empty.Value().empty());

  auto big = ReadFileBytes(folder.File("three.bin"), 2);
  ASSERT_FALSE(big);
  EXPECT_NE(big.Error().find("larger than 2 bytes"), std::string::npos) << big.Error();
  EXPECT_NE(big.Error().find("three.bin"), std::string::npos) << "the error names the file";
}

TEST(FileRead, AnythingButARegularFileIsAnErrorAtOnce) {
  TempFolder folder;
  for (const SpecialPath& p : SpecialPaths(folder)) {
    SCOPED_TRACE(p.what);
    auto text = ReadFileText(p.path, kMaxDataFileBytes);
    ASSERT_FALSE(text);
    // The message must give both the reason and the path.
    EXPECT_NE(text.Error().find(p.error), std::string::npos) << text.Error();
    EXPECT_NE(text.Error().find(p.path), std::string::npos) << text.Error();
    auto bytes = ReadFileBytes(p.path, kMaxMediaFileBytes);
    EXPECT_FALSE(bytes);
  }
}

}  // namespace
