// Writes the game's placeholder content into a folder: every picture it
// names, its animated figures and effects, and its font.
//
// usage: zentrel_art OUTDIR FONT [CSVDIR...]
//   OUTDIR  the generated content root (images/, ss/, ss_effect/, fonts/)
//   FONT    the TTF to draw words with; copied to fonts/LOGOG_UG.TTF
//   CSVDIR  folders of master tables whose ids need pictures and figures
// Writes OUTDIR/art.stamp last, so a build knows the set is complete.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ContentIds.h"
#include "Figures.h"
#include "Images.h"
#include "SaveQueue.h"

namespace fs = std::filesystem;

namespace {

bool copyFont(const std::string& font, const fs::path& outDir) {
  std::error_code ec;
  fs::create_directories(outDir / "fonts", ec);
  fs::copy_file(font, outDir / "fonts" / "LOGOG_UG.TTF", fs::copy_options::overwrite_existing, ec);
  if (ec)
    std::fprintf(stderr, "art: cannot copy the font %s: %s\n", font.c_str(), ec.message().c_str());
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTDIR FONT [CSVDIR...]\n", argv[0]);
    return 2;
  }
  const fs::path outDir = argv[1];
  const std::string fontPath = argv[2];
  std::vector<std::string> csvFolders(argv + 3, argv + argc);

  // Loads the PNG writer once, before the saving threads use it.
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "art: %s\n", SDL_GetError());
    return 1;
  }
  TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 24);
  if (!font) {
    std::fprintf(stderr, "art: cannot open the font %s: %s\n", fontPath.c_str(), TTF_GetError());
    TTF_Quit();
    return 1;
  }
  art::IdsByColumn ids = art::readContentIds(csvFolders);
  art::SaveQueue saves;
  int images = art::writeImages((outDir / "images").string(), font, ids, saves);
  int figures = art::writeFigures(outDir.string(), font, art::figureIds(ids),
                                  art::enemyFigureIds(ids), saves);
  bool saved = saves.finish();
  TTF_CloseFont(font);
  TTF_Quit();
  IMG_Quit();
  if (figures < 0 || !saved || !copyFont(fontPath, outDir)) return 1;

  std::ofstream stamp(outDir / "art.stamp", std::ios::trunc);
  stamp << images << " images, " << figures << " animation sets\n";
  std::printf("art: %d images and %d animation sets in %s\n", images, figures,
              outDir.string().c_str());
  return stamp ? 0 : 1;
}
