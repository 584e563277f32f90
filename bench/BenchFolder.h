// A temporary writable directory and content root for one benchmark program.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Files.h"

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zentrel-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data()) ? pattern : std::string("zentrel-bench");
    std::filesystem::create_directories(root_ + "/content/csv");
    std::filesystem::create_directories(root_ + "/data");
    install();
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  // Points the file utilities here again (after a reset of the singletons).
  void install() const {
    auto& files = engine::Files::getInstance();
    files.setWritableDir(root_ + "/data/");
    files.setContentRoots({root_ + "/content"});
    files.setSearchDirs({});
  }
  std::string contentPath(const std::string& relative) const {
    return root_ + "/content/" + relative;
  }
  // Writes the master table "csv/" + name + ".csv": a comment line, the
  // column keys, the rows.
  void writeTable(const std::string& name, const std::string& keys,
                  const std::vector<std::string>& rows) const {
    std::string path = contentPath("csv/" + name + ".csv");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path);
    out << "# bench table\n" << keys << "\n";
    for (const std::string& row : rows)
      out << row << "\n";
  }

 private:
  std::string root_;
};
