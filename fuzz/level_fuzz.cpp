// Feeds arbitrary bytes to the level loader as a map file and, when the map loads, plays two seconds of it
// headless with a stroke drawn. A refused map is fine; a crash, a hang or a sanitizer report is a fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/HeadlessGame.h"
#include <spdlog/spdlog.h>

#include "engine/platform/log.h"
#include "engine/scene/template.h"
#include "game/maps/TiledLevelLoader.h"

namespace {

const std::string& MapPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("barkwell_fuzz_" + std::to_string(::getpid()) + ".tmj")).string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Refusals are logged; thousands a second would drown the fuzzer's own output.
    eng::log::Init("");
    if (auto logger = spdlog::get("main")) logger->set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = MapPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    game::TiledLevel level;
    try {
        level = game::TiledLevelLoader::Read(path);
    } catch (const eng::DataError&) {
        return 0;
    }
    app::HeadlessOptions options;
    options.launch.levelFile = path;
    // The level's own solution when it has one, else a short stroke across the middle.
    options.launch.stroke = level.HintPoints().empty() ? "-3,0 0,0.5 3,0" : "hint";
    try {
        app::HeadlessGame game(options);
        game.StepSeconds(2.0);
    } catch (const eng::DataError&) {
    }
    return 0;
}
