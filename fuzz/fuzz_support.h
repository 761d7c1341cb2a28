#pragma once
// What the reader fuzzers share: a quiet log, the input as a file, and a copy of the shipped data in which one
// file is the input, played by the whole game headless.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <spdlog/spdlog.h>

#include "app/HeadlessGame.h"
#include "engine/platform/log.h"
#include "engine/scene/template.h"

namespace fuzz {

namespace fs = std::filesystem;

// Refusals are logged; thousands a second would drown the fuzzer's own output.
inline void QuietLog() {
    eng::log::Init("");
    if (auto logger = spdlog::get("main")) logger->set_level(spdlog::level::off);
}

inline fs::path Scratch() {
    static const fs::path dir = fs::temp_directory_path() / ("barkwell_fuzz_" + std::to_string(::getpid()));
    return dir;
}

inline void WriteFile(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The input as a file of this name in the scratch folder.
inline fs::path InputFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    fs::create_directories(Scratch());
    const fs::path file = Scratch() / name;
    WriteFile(file, data, size);
    return file;
}

// A data folder of links to the shipped files, made once, where `fuzzed` (a path inside data/) is the input.
inline fs::path DataWith(const std::string& fuzzed, const std::uint8_t* data, std::size_t size) {
    static const fs::path root = [&] {
        const fs::path dir = Scratch() / "data";
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& e : fs::recursive_directory_iterator(BARKWELL_DATA_DIR)) {
            const fs::path to = dir / fs::relative(e.path(), BARKWELL_DATA_DIR);
            if (e.is_directory()) fs::create_directories(to);
            else fs::create_symlink(e.path(), to);
        }
        fs::remove(dir / fuzzed);
        return dir;
    }();
    WriteFile(root / fuzzed, data, size);
    return root;
}

// The whole game on that data: level 1 of the normal mode with its hint drawn, for a moment. A refusal of the
// data is fine; a crash, a hang or a sanitizer report is a fault.
inline void Play(const fs::path& dataDir, double seconds = 0.5, const std::string& remote = "") {
    app::HeadlessOptions options;
    options.launch.dataDir = dataDir.string();
    options.launch.levelMode = game::ETypeLevel::NORMAL;
    options.launch.levelNumber = 1;
    options.launch.stroke = "hint";
    options.remoteConfigAddress = remote;
    options.remoteConfigTimeoutSeconds = 0.5;
    try {
        app::HeadlessGame game(options);
        game.StepSeconds(seconds);
    } catch (const eng::DataError&) {  // also a refused option
    }
}

}  // namespace fuzz
