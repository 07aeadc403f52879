#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace sp::sdl {

/// One thread that runs jobs in the order they were posted, so that slow work (decoding a
/// picture or a sound) leaves the frame loop alone. One thread on purpose: work in flight holds
/// its memory, and one decode at a time holds what a decode on the main thread did.
class BackgroundWorker {
public:
    BackgroundWorker();
    /// Jobs not yet started are dropped; the running one is finished first.
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    void post(std::function<void()> job);
    /// Returns once every job posted so far has run.
    void drain();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace sp::sdl
