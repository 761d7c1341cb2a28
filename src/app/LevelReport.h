#pragma once
#include <string>
#include <vector>

#include "app/LevelCheck.h"

namespace app {

// One idea of data/levels/ideas.json: what the player must see and do.
struct Idea {
    std::string name, sentence;
    bool isNew = false;  // it needed a mechanism the game did not have before
};
// The ideas file; problems name the file and the entry that is wrong.
std::vector<Idea> ReadIdeas(const std::string& path, std::vector<std::string>& problems);

// The map files listed as waiting for their redesign (one file name a line, # for a comment); none when the
// file is missing.
std::vector<std::string> ReadAwaitingRedesign(const std::string& path);

// The level tool's findings over a catalogue: the table, the near-copies and the ramp of each mode.
struct LevelReport {
    std::vector<LevelVerdict> verdicts;
    std::vector<std::string> nearCopies;  // "normal 4 and normal 9: only Hive 3 differs"
    std::vector<ModeRamp> ramps;          // empty when only part of the catalogue was checked
    std::vector<std::string> catalogueProblems;
    std::vector<std::string> catalogueFailures;  // the whole catalogue's: ideas, ramps, nightmare against normal
    std::vector<std::string> catalogueWarnings;  // the same, held back while levels wait for their redesign
    std::vector<Idea> ideas;
    int strokes = 0, solverStrokes = 0;

    bool Passed() const;
    // One line a level and a summary, as printed.
    std::string Table() const;
    // As JSON, for scripts that place levels.
    std::string Json() const;
};

// Writes docsDir/levels.md with the table, docsDir/levels-difficulty.png (the share of winning random strokes
// along each mode's list) and docsDir/levels-<mode>.png (a contact sheet of the thumbnails in thumbsDir, one
// named after each map). False with error set when a file cannot be written.
// The checks of the whole catalogue (the ideas: at most 4 normal levels each, at least 50 in use; each mode's ramp rises; every nightmare level at least as hard as the hardest normal one).
// Failures when strict, else warnings.
void JudgeCatalogue(LevelReport& report, bool strict);

bool WriteLevelDocs(const LevelReport& report, const std::string& docsDir, const std::string& thumbsDir,
                    std::string& error);

// The thumbnail file of a map: its file name with .png.
std::string ThumbnailName(const CatalogueLevel& level);

}  // namespace app
