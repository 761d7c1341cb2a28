#pragma once
#include <string>
#include <vector>

#include "app/LevelCheck.h"

namespace app {

// The level tool's findings over a catalogue: the table, the near-copies and the ramp of each mode.
struct LevelReport {
    std::vector<LevelVerdict> verdicts;
    std::vector<std::string> nearCopies;  // "normal 4 and normal 9: only Hive 3 differs"
    std::vector<ModeRamp> ramps;          // empty when only part of the catalogue was checked
    std::vector<std::string> catalogueProblems;
    int strokes = 0;

    bool Passed() const;
    // One line a level and a summary, as printed.
    std::string Table() const;
    // As JSON, for scripts that place levels.
    std::string Json() const;
};

// Writes docsDir/levels.md with the table, docsDir/levels-difficulty.png (the share of winning random strokes
// along each mode's list) and docsDir/levels-<mode>.png (a contact sheet of the thumbnails in thumbsDir, one
// named after each map). False with error set when a file cannot be written.
bool WriteLevelDocs(const LevelReport& report, const std::string& docsDir, const std::string& thumbsDir,
                    std::string& error);

// The thumbnail file of a map: its file name with .png.
std::string ThumbnailName(const CatalogueLevel& level);

}  // namespace app
