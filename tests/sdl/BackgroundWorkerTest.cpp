/*
 * Checks that jobs run in posting order on another thread and that destroying the worker frees
 * those still waiting. Timing is steered by drain() and promises, not by sleeping.
 */
#include "sdl/BackgroundWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <vector>

namespace {

TEST(BackgroundWorkerTest, RunsJobsInOrderOffTheCallingThread) {
    std::vector<int> order;
    std::thread::id ran;
    {
        sp::sdl::BackgroundWorker worker;
        for (int i = 0; i < 50; ++i) {
            worker.post([&order, &ran, i] {
                order.push_back(i);
                ran = std::this_thread::get_id();
            });
        }
        // After drain() no job is left to touch `order` or `ran`, so both can be read without a
        // lock.
        worker.drain();
        ASSERT_EQ(order.size(), 50u);
        EXPECT_NE(ran, std::this_thread::get_id());
    }
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
}

TEST(BackgroundWorkerTest, DestructionFinishesTheRunningJobAndFreesTheWaitingOnes) {
    auto held = std::make_shared<int>(0);
    std::atomic<int> ran{0};
    {
        sp::sdl::BackgroundWorker worker;
        std::promise<void> started;
        std::promise<void> release;
        // share() gives a copyable future, which keeps the lambda copyable too.
        worker.post([&started, gate = release.get_future().share(), &ran] {
            started.set_value();
            gate.wait();
            ++ran;
        });
        // Once the first job is known to run and block, the next ten must queue behind it.
        started.get_future().wait();
        for (int i = 0; i < 10; ++i) {
            worker.post([held, &ran] { ++ran; });
        }
        // Ten waiting jobs hold a copy each, plus `held` itself.
        EXPECT_EQ(held.use_count(), 11);
        release.set_value();
    }
    // However many of the waiting jobs ran before the destruction, none is left holding data.
    EXPECT_GE(ran.load(), 1);
    EXPECT_EQ(held.use_count(), 1);
}

} // namespace
