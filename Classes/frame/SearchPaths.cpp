#include "frame/SearchPaths.h"

#include "engine/core/Files.h"

std::vector<std::string> gameSearchPaths(const std::string& writablePath) {
  const std::string assets = writablePath + "assets";
  return {
      assets + "/sounds/",
      assets + "/images/",
      assets + "/csv/",
      "csv",
      "images",
      "fonts",
      "sounds",
      assets + "/ss/",
      assets + "/ss_effect/",
  };
}

void configureSearchPaths() {
  auto& files = engine::Files::getInstance();
  files.setSearchDirs(gameSearchPaths(files.writableDir()));
}
