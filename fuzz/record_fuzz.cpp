// Feeds arbitrary bytes to the player record reader as the stored text. Whatever is read is mended and written
// again, and what is written must read back without a problem and unchanged: a record the game writes but
// refuses at the next start is a fault, as is a crash or a sanitizer report.
#include <cstdlib>

#include "engine/platform/platform.h"
#include "fuzz_support.h"
#include "game/progress/PlayerData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Far east of UTC, so a local time near the calendar's edges leaves it.
    static const eng::FixedClock zone(1798243200, 14 * 60);
    const std::string text(reinterpret_cast<const char*>(data), size);
    game::PlayerDataRead read = game::PlayerData::FromJson(text, zone);
    if (!read.record) return 0;
    read.record->Mend(game::DateTimeHelper::Now(zone));
    const std::string written = read.record->ToJson();
    const game::PlayerDataRead again = game::PlayerData::FromJson(written, zone);
    if (!again.record || !again.problems.empty()) std::abort();
    if (again.record->ToJson() != written) std::abort();
    return 0;
}
