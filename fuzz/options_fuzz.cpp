// Feeds arbitrary bytes to the command line reader, split into arguments at each zero byte. Every outcome is
// a parsed command line or a refusal naming an option; a crash or a sanitizer report is a fault.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Options.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back() += static_cast<char>(data[i]);
    }
    const app::ParsedOptions parsed = app::ParseOptions(args);
    // An accepted run length is one the host can step.
    if (parsed.ok() && parsed.options.seconds && !(*parsed.options.seconds >= 0.0 && *parsed.options.seconds <= app::kMaxRunSeconds))
        std::abort();
    return 0;
}
