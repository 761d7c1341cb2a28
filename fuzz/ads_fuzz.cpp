// Feeds arbitrary bytes to the ad profile reader and, when a profile is taken, runs the simulated network on it
// for a minute of requests. A refused profile is fine; a crash, a hang or a sanitizer report is a fault.
#include "fuzz_support.h"
#include "services/SimulatedAdNetwork.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    svc::AdProfile profile;
    try {
        profile = svc::AdProfile::Load(fuzz::InputFile("profile.json", data, size).string());
    } catch (const eng::DataError&) {
        return 0;
    }
    svc::MainThreadQueue queue;
    eng::FixedNetwork network(true);
    svc::SimulatedAdNetwork ads(queue, profile, 1, &network);
    ads.Initialize();
    for (int second = 0; second < 60; ++second) {
        ads.Load(svc::AdKind::Interstitial, "unit");
        ads.Load(svc::AdKind::Rewarded, "unit");
        if (second % 10 == 5) {
            ads.Show(svc::AdKind::Interstitial, "unit");
            ads.Show(svc::AdKind::Rewarded, "unit");
        }
        ads.Advance(second);
        queue.Drain();
    }
    return 0;
}
