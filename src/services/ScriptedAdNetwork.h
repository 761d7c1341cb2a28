#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "services/AdNetwork.h"
#include "services/MainThreadQueue.h"

namespace svc {

// An ad network that answers from a script, for tests: each load takes the next load answer of its
// kind (fill when none is left), each show the next show answer. Answers arrive through the queue,
// so at the start of the next frame, like a real network's.
class ScriptedAdNetwork : public AdNetwork {
public:
    enum class LoadAnswer { Fill, NoFill };
    enum class ShowAnswer {
        Watch,          // displayed, paid, watched to the end (rewarded: the reward), closed
        CloseEarly,     // displayed, paid, closed before the end: no reward
        FailToDisplay,  // the display fails
        Hold,           // displayed and paid, then stays up until Finish()
    };

    explicit ScriptedAdNetwork(MainThreadQueue& queue) : queue_(queue) {}

    // Reads words such as "fill nofill watch close-early fail-display hold" into the answers of a kind.
    // Returns an error text naming the first word it does not know, or "".
    std::string Script(AdKind kind, const std::string& words);
    std::deque<LoadAnswer>& loadAnswers(AdKind kind) { return loads_[kind]; }
    std::deque<ShowAnswer>& showAnswers(AdKind kind) { return shows_[kind]; }
    // The loaded ad of a kind goes away (it expired).
    void Expire(AdKind kind) { ready_[kind] = false; }
    // Ends an ad kept up by Hold: with the reward, or closed early.
    void Finish(AdKind kind, bool watchedToEnd);
    void Click(AdKind kind);

    double revenuePerImpression = 0.004;
    bool sendRevenueInfo = true;
    std::string countryCode = "US";
    int loadRequests(AdKind kind) const;
    int showRequests(AdKind kind) const;
    const std::string& sdkKey() const { return sdkKey_; }
    bool initialized() const { return initialized_; }

    void SetListener(AdNetworkListener l) override { listener_ = std::move(l); }
    void SetSdkKey(const std::string& key) override { sdkKey_ = key; }
    void Initialize() override;
    void StartMobileAds() override;
    void Load(AdKind kind, const std::string& adUnitId) override;
    bool IsReady(AdKind kind, const std::string& adUnitId) const override;
    void Show(AdKind kind, const std::string& adUnitId) override;
    void AppStateChanged(bool foreground) override;

private:
    void Paid(AdKind kind, const std::string& unit);
    void Close(AdKind kind, const std::string& unit, bool watchedToEnd);
    MainThreadQueue& queue_;
    AdNetworkListener listener_;
    std::string sdkKey_;
    bool initialized_ = false;
    std::map<AdKind, std::deque<LoadAnswer>> loads_;
    std::map<AdKind, std::deque<ShowAnswer>> shows_;
    std::map<AdKind, bool> ready_;
    std::map<AdKind, std::string> units_;
    std::map<AdKind, int> loadCount_, showCount_;
};

}  // namespace svc
