/*
 * Hands work from any thread to the main thread. Post and Answer store functions under one mutex;
 * Drain counts a frame, takes the functions out under the lock and runs them after releasing it,
 * so they may call the queue again. While answerFrames_ is negative an answer joins the posted
 * items at once. Otherwise it stays in expected_ under its ticket until its due frame, and Drain
 * waits there if it is late.
 */
#include "services/MainThreadQueue.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "engine/platform/log.h"

namespace svc {

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(fn));
}

namespace {

constexpr auto kSlice = std::chrono::milliseconds(50);

}  // namespace

void MainThreadQueue::StopWaitingWhen(std::function<bool()> stop) {
    std::lock_guard lock(mutex_);
    stopWaiting_ = std::move(stop);
}

// A negative count becomes 0, so this call cannot bring back taking answers as they arrive.
void MainThreadQueue::TakeAnswersAfterFrames(int frames) {
    std::lock_guard lock(mutex_);
    answerFrames_ = frames < 0 ? 0 : frames;
}

MainThreadQueue::Ticket MainThreadQueue::Expect() {
    std::lock_guard lock(mutex_);
    Ticket t = nextTicket_++;
    // With frame_ 10 and answerFrames_ 3 the answer is due at 13, the third Drain from now,
    // because Drain raises frame_ before it looks.
    expected_[t].dueFrame = frame_ + static_cast<std::uint64_t>(answerFrames_ < 0 ? 0 : answerFrames_);
    return t;
}

void MainThreadQueue::Answer(Ticket ticket, std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        auto it = expected_.find(ticket);
        if (it == expected_.end()) return;  // given up on, or answered twice
        if (answerFrames_ < 0) {
            expected_.erase(it);
            items_.push_back(std::move(fn));
            return;
        }
        it->second.answered = true;
        it->second.fn = std::move(fn);
    }
    answered_.notify_all();
}

std::vector<std::function<void()>> MainThreadQueue::TakeDueAnswers(std::unique_lock<std::mutex>& lock) {
    std::vector<std::function<void()>> due;
    if (answerFrames_ < 0) return due;
    // One deadline serves all tickets due in this call, so several late answers share the 60
    // seconds instead of adding up.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(kLongestWaitSeconds));
    for (auto it = expected_.begin(); it != expected_.end();) {
        if (it->second.dueFrame > frame_) {
            ++it;
            continue;
        }
        Ticket ticket = it->first;
        // The wait releases the mutex, so the entry is looked up afresh by its ticket.
        const auto here = [&] {
            auto e = expected_.find(ticket);
            return e == expected_.end() || e->second.answered;
        };
        // Waited for in short slices, so a run asked to stop stops now rather than at the deadline.
        bool came = false;
        // stopWaiting_ runs with mutex_ held, so it must not call this queue. An answer already
        // here is taken before the deadline or a stop is considered.
        while (!(came = answered_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + kSlice), here)) &&
               std::chrono::steady_clock::now() < deadline && !(stopWaiting_ && stopWaiting_()))
            ;
        it = expected_.find(ticket);
        if (it == expected_.end()) {
            it = expected_.upper_bound(ticket);
            continue;
        }
        if (came) due.push_back(std::move(it->second.fn));
        else eng::log::Error("a service answer did not come in " + std::to_string(kLongestWaitSeconds) +
                             " s; the run goes on without it");
        // Erased even when nothing came: Answer then finds no ticket and drops the late result.
        it = expected_.erase(it);
    }
    return due;
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::unique_lock lock(mutex_);
        ++frame_;
        batch.swap(items_);
        // Answers run behind the posted items and in ticket order, whatever order they arrived in.
        for (auto& fn : TakeDueAnswers(lock)) batch.push_back(std::move(fn));
    }
    for (auto& fn : batch) {
        // One failing result must not keep the others (or the frame) from running.
        try {
            if (fn) fn();
        } catch (const std::exception& e) {
            eng::log::Error(std::string("service result failed: ") + e.what());
        }
    }
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

std::size_t MainThreadQueue::expected() const {
    std::lock_guard lock(mutex_);
    return expected_.size();
}

}  // namespace svc
