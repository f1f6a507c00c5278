// Bakes the game's models at build time: each .gltf named on the command line is read as the
// game reads it and written to the output folder in its baked form, which a start copies into
// memory instead of parsing the glTF. A model that does not read stops the build, named.
#include <cstdio>
#include <filesystem>
#include <string>

#include "px/model.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: paddock-bake-models OUTPUT_FOLDER MODEL.gltf...\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  int failed = 0;
  for (int i = 2; i < argc; ++i) {
    std::string error;
    if (!px::BakeModel(argv[i], argv[1], &error)) {
      std::fprintf(stderr, "paddock-bake-models: %s\n", error.c_str());
      ++failed;
    }
  }
  return failed ? 1 : 0;
}
