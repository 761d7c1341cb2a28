// Feeds arbitrary bytes to the game as its skins.json and plays a moment of level 1 on it. A refused file is
// fine; a crash, a hang or a sanitizer report is a fault.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Play(fuzz::DataWith("skins.json", data, size));
    return 0;
}
