// Writes the antimatter blast's crack stamp as antimatter_cracks.png into the folder given.
#include <cstdio>
#include <filesystem>

#include "tools/blastgen/BlastCracks.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: blastgen OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path out(argv[1]);
  std::filesystem::create_directories(out);
  const std::string path = (out / "antimatter_cracks.png").string();
  if (!blastgen::WritePng(blastgen::MakeBlastCracks(128, 0xA17u), path.c_str())) {
    std::fprintf(stderr, "blastgen: failed to write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
