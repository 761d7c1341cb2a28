// Feeds arbitrary bytes straight to the catalogue readers, without the rest of the game, so it runs many times
// faster than `catalogue` and `skins`: with an even first byte the rest is the level catalogue, with an odd one
// the skin catalogue, each read against the shipped data folder. A refusal is fine; a crash or a sanitizer
// report is a fault.
#include "engine/scene/scene.h"
#include "fuzz_support.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/catalogue/SkinDatabaseController.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const fuzz::fs::path file = fuzz::InputFile("catalogue.json", data + 1, size - 1);
    eng::Scene scene;
    if (data[0] & 1) {
        auto* skins = scene.CreateObject("SkinDatabase")->AddComponent<game::SkinDatabaseController>();
        skins->Load(file.string(), BARKWELL_DATA_DIR);
    } else {
        auto* levels = scene.CreateObject("LevelDatabase")->AddComponent<game::LevelDatabaseController>();
        levels->Load(file.string(), BARKWELL_DATA_DIR);
    }
    return 0;
}
