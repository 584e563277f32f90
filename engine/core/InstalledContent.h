// Where an installed launcher finds its content.
//
// `cmake --install` puts the program in PREFIX/bin and the packaged content
// (tables, settings, art, sounds, font) in PREFIX/share/zentrel/content. A
// program started from such a tree reads that content, wherever it is started
// from; a program run from its build folder reads the source tree's content
// and the build's generated files, as compiled in.
#pragma once

#include <string>
#include <vector>

namespace engine {

// The content folder beside the running program, if it was installed, else "".
std::string installedContentRoot();

// The content roots a fresh Files starts with.
std::vector<std::string> defaultContentRoots();

}  // namespace engine
