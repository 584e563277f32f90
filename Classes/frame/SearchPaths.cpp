#include "frame/SearchPaths.h"

#include "engine/core/FileUtils.h"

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
  auto& files = engine::FileUtils::getInstance();
  files.setSearchPaths(gameSearchPaths(files.getWritablePath()));
}
