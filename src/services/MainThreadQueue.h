#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace svc {

// Results of background service work wait here until the game's main thread drains them at the start
// of a frame, so every service callback runs on the main thread.
//
// Work done on another thread (a download) announces its answer with a ticket taken when it is asked
// for. In a window the answer is taken on the first frame after it arrives. A headless run instead takes
// it on a frame fixed when it was asked for, waiting for it there if need be, so the run repeats exactly
// whatever the machine's speed.
class MainThreadQueue {
public:
    using Ticket = std::uint64_t;

    // Any thread.
    void Post(std::function<void()> fn);
    // Main thread: runs what was posted before the call; work posted while draining waits for the next drain.
    void Drain();
    std::size_t pending() const;

    // Main thread, before any request: from now on each ticket's answer is taken exactly `frames` drains
    // after the ticket was taken.
    void TakeAnswersAfterFrames(int frames);
    // Main thread, when the background work is asked for.
    Ticket Expect();
    // Any thread, once: the answer of a ticket.
    void Answer(Ticket ticket, std::function<void()> fn);
    // Answers still waiting for their frame or their work.
    std::size_t expected() const;
    // A wait for a late answer also ends, without it, once this says so (the run is being stopped).
    void StopWaitingWhen(std::function<bool()> stop);

    // Longest a headless frame waits for a late answer before it gives up on it.
    static constexpr double kLongestWaitSeconds = 60.0;

private:
    struct Expected {
        std::uint64_t dueFrame = 0;
        bool answered = false;
        std::function<void()> fn;
    };
    std::vector<std::function<void()>> TakeDueAnswers(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable answered_;
    std::vector<std::function<void()>> items_;
    std::map<Ticket, Expected> expected_;  // in the order they were asked for
    Ticket nextTicket_ = 1;
    std::uint64_t frame_ = 0;
    int answerFrames_ = -1;  // < 0: answers are taken as they arrive
    std::function<bool()> stopWaiting_;
};

}  // namespace svc
