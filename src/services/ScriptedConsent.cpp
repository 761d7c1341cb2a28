/*
 * Plays a consent service from fields a test sets. Completions go through the main thread queue,
 * and a form shown without error keeps its callback until Answer.
 */
#include "services/ScriptedConsent.h"

namespace svc {

void ScriptedConsent::RequestInfoUpdate(const ConsentRequest& request, std::function<void(const std::string&)> done) {
    ++updates_;
    request_ = request;
    queue_.Post([this, done = std::move(done)] { done(updateError); });
}

void ScriptedConsent::LoadForm(std::function<void(int, const std::string&)> done) {
    ++loads_;
    // Both fields are read when the queue runs: two loads before one drain both get form 2.
    queue_.Post([this, done = std::move(done)] { done(loadError.empty() ? loads_ : 0, loadError); });
}

void ScriptedConsent::ShowForm(int, std::function<void(const std::string&)> dismissed) {
    ++shows_;
    if (!showError.empty()) {
        queue_.Post([this, dismissed = std::move(dismissed)] { dismissed(showError); });
        return;
    }
    dismissed_ = std::move(dismissed);
}

void ScriptedConsent::Answer() {
    if (!dismissed_) return;
    auto done = std::move(dismissed_);
    dismissed_ = nullptr;
    // Changed before the callback is posted, so the callback already sees the new status.
    status = statusAfterAnswer;
    queue_.Post([done = std::move(done)] { done(""); });
}

}  // namespace svc
