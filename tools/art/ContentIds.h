// Finds the ids the content tables use, so that every picture and figure
// they name gets a placeholder.
//
// Reads every "*.csv" below the given folders (line 1 a comment, line 2 the
// column keys, then rows) and collects the values of the columns the
// generator cares about. Values that are not plain ids (letters, digits,
// "_" and "-") are skipped: they would not make safe file names.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "Images.h"

namespace art {

IdsByColumn readContentIds(const std::vector<std::string>& csvFolders);

// The figure ids: "chara_ss_id" and "enemy_ss_id" values that are integers,
// plus a default range so that a table added later still finds its figures.
std::set<int> figureIds(const IdsByColumn& ids);
// The figure ids the enemies use: these figures are drawn as monsters.
std::set<int> enemyFigureIds(const IdsByColumn& ids);

}  // namespace art
