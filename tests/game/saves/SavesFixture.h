// A world for the save tests: small tables for the game state, the jewel
// shop and the hero roster, or the packaged content for whole start-ups, and
// helpers that read the folder as a killed process would leave it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/action/Action.h"
#include "frame/StartUp.h"

class SavesTest : public GameTest {
 protected:
  void SetUp() override;

  // The small tables: one stage, three heroes, a shop of two products.
  void writeSmallTables();
  // The packaged content behind the test's own tables.
  void usePackagedContent();
  // A new process on the same files (and the same content choice).
  void restart();

  // The game state and shop stores, as the start-up brings them up.
  void startSmall();
  // The whole start-up on the packaged content.
  StartUpResult startAll();

  std::string saveDir() const { return writable() + "ztmaster/"; }
  std::string savePath(const std::string& name) const { return saveDir() + name; }
  // Every file below the writable directory with its bytes, by relative path.
  std::map<std::string, std::string> snapshot() const;
  // Relative paths below the writable directory whose names contain `part`.
  std::vector<std::string> filesNamed(const std::string& part) const;

  std::string coinOnDisk() const;

 private:
  bool packaged_ = false;
};
