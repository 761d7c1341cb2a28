// Feeds arbitrary bytes to the game as one of its row and item templates (the first byte picks which: the level
// row, the nightmare item, the skin card or the login day), starts the game on it and opens every list built from
// templates. A template refused at start is fine; once the start has taken it, opening its list must never fail:
// a DataError then is a broken promise, as is a crash, a hang or a sanitizer report.
#include <cstdlib>

#include "fuzz_support.h"
#include "game/screens/UIManager.h"

namespace {

const char* const kTemplates[] = {"ui/RowLV.json", "ui/ItemLvNM.json", "ui/ItemSkin.json", "ui/ItemLogginReward.json"};

// A data folder of links to the shipped files where the four templates are copies, one of them the input.
fuzz::fs::path DataWithTemplate(std::size_t which, const std::uint8_t* data, std::size_t size) {
    static const fuzz::fs::path root = [] {
        const fuzz::fs::path dir = fuzz::Scratch() / "data-rows";
        fuzz::fs::remove_all(dir);
        fuzz::fs::create_directories(dir);
        for (const auto& e : fuzz::fs::recursive_directory_iterator(BARKWELL_DATA_DIR)) {
            const fuzz::fs::path to = dir / fuzz::fs::relative(e.path(), BARKWELL_DATA_DIR);
            if (e.is_directory()) fuzz::fs::create_directories(to);
            else fuzz::fs::create_symlink(e.path(), to);
        }
        return dir;
    }();
    for (std::size_t i = 0; i < std::size(kTemplates); ++i) {
        fuzz::fs::remove(root / kTemplates[i]);
        if (i == which) fuzz::WriteFile(root / kTemplates[i], data, size);
        else fuzz::fs::copy_file(fuzz::fs::path(BARKWELL_DATA_DIR) / kTemplates[i], root / kTemplates[i]);
    }
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const fuzz::fs::path dir = DataWithTemplate(data[0] % std::size(kTemplates), data + 1, size - 1);
    app::HeadlessOptions options;
    options.launch.dataDir = dir.string();
    std::unique_ptr<app::HeadlessGame> game;
    try {
        game = std::make_unique<app::HeadlessGame>(options);
    } catch (const eng::DataError&) {
        return 0;  // refused at start, as it should be
    }
    try {
        auto* ui = game::UIManager::Instance.get();
        if (!ui) std::abort();
        ui->ShowPopupSelectLV();
        game->Step(2);
        ui->ShowPopupSelectLVNM(false);
        game->Step(2);
        ui->ShowPopupSkins(false);
        game->Step(2);
        ui->ShowPopupLogginReward();
        game->Step(2);
    } catch (const eng::DataError&) {
        std::abort();  // the start took the template, so its list must open
    }
    return 0;
}
