#pragma once
// Paths where a loader expects a data file but finds something else. Every loader is run on
// each; each must return its error value at once (a FIFO with no writer must not block).
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/platform/TempFolder.h"

struct SpecialPath {
  const char* what;
  std::string path;
  const char* error;  // part of the message expected
};

inline std::vector<SpecialPath> SpecialPaths(const TempFolder& folder) {
  const std::string dir = folder.File("a_folder.json");
  std::filesystem::create_directories(dir);
  const std::string fifo = folder.File("a_fifo.json");
  EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  return {
      {"folder", dir, "is a folder"},
      {"fifo", fifo, "not a regular file"},
      {"device", "/dev/zero", "not a regular file"},
      {"missing", folder.File("missing.json"), "cannot open"},
  };
}
