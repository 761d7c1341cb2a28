// Feeds arbitrary bytes to the --script reader and, when the script is taken, plays its first two seconds on
// level 1. A refused script or a line that cannot be done is fine; a crash, a hang or a sanitizer report is
// a fault.
#include "app/Script.h"
#include "engine/scene/scene.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        app::Script script = app::Script::Parse(text, "fuzz.txt");
        app::HeadlessOptions options;
        options.launch.dataDir = BARKWELL_DATA_DIR;
        options.launch.levelNumber = 1;
        app::HeadlessGame game(options);
        for (int frame = 0; frame < 120; ++frame) {
            script.BeforeFrame(game.scene(), [](const std::string&) { return false; });
            game.Step();
        }
    } catch (const app::ScriptError&) {
    } catch (const eng::DataError&) {
    }
    return 0;
}
