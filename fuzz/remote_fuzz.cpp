// Feeds arbitrary bytes to the game as a remote configuration answer (a file: address) and plays on with the
// values it applies. A refused answer is fine; a crash, a hang or a sanitizer report is a fault.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::fs::path answer = fuzz::InputFile("answer.json", data, size);
    // The headless game takes the answer 30 frames after asking; a second is enough to apply it.
    fuzz::Play(BARKWELL_DATA_DIR, 1.0, "file:" + answer.string());
    return 0;
}
