/*
 * Checks that a worker runs its jobs in order on another thread and answers each through a future,
 * also when jobs are dropped by a cancel or by the worker's end. The tests on dropping hold the
 * first job at a gate, so that the second is still queued when the drop comes. Promises and
 * futures set the order of events, so no test depends on sleeps.
 */
#include "presentation/picture_worker.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The width serves as a mark that tells which job a result came from.
PictureWorker::Pictures pictureOfWidth(int width) { return {QImage(width, 1, QImage::Format_RGB32)}; }

TEST(PictureWorker, JobsRunInTheOrderGivenAndHandBackTheirPictures)
{
    PictureWorker worker;
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::shared_future<PictureWorker::Pictures>> results;
    for (int k = 1; k <= 4; ++k)
        results.push_back(worker.submit([&, k] {
            // k is captured by value because the loop variable changes before the job may run;
            // order is shared, hence the lock.
            std::lock_guard lock(mutex);
            order.push_back(k);
            return pictureOfWidth(k);
        }));
    for (int k = 1; k <= 4; ++k) {
        const auto& pictures = results[static_cast<std::size_t>(k - 1)].get();
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures.front().width(), k);
    }
    // Every result has been waited for by now, so no job still writes to order and it can be read
    // without the lock.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

// The job under way is finished and kept; those not begun answer with no
// pictures and never run, so nothing reads the look after the cancel.
TEST(PictureWorker, CancelDropsTheJobsNotBegunAndWaitsForTheOneUnderWay)
{
    PictureWorker worker;
    std::promise<void> started, gate;
    std::shared_future<void> open = gate.get_future().share();
    bool secondRan = false;
    auto first = worker.submit([&] {
        started.set_value();
        open.wait();
        return pictureOfWidth(7);
    });
    auto second = worker.submit([&] {
        secondRan = true;
        return pictureOfWidth(8);
    });
    // Without this wait the cancel could come before the first job begins and drop it as well.
    started.get_future().wait();
    // The cancel blocks until the first job ends, and that job waits for the gate opened below, so
    // calling it on this thread would deadlock.
    std::thread canceller([&] { worker.cancel(); });
    EXPECT_TRUE(second.get().empty());
    EXPECT_NE(first.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    gate.set_value();
    canceller.join();
    ASSERT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(first.get().front().width(), 7);
    EXPECT_FALSE(secondRan);
    // The worker goes on taking jobs after a cancel.
    EXPECT_EQ(worker.submit([] { return pictureOfWidth(3); }).get().front().width(), 3);
}

TEST(PictureWorker, JobsLeftAtTheEndAnswerWithNoPictures)
{
    auto worker = std::make_unique<PictureWorker>();
    std::promise<void> started, gate;
    std::shared_future<void> open = gate.get_future().share();
    auto first = worker->submit([&] {
        started.set_value();
        open.wait();
        return pictureOfWidth(1);
    });
    auto late = worker->submit([] { return pictureOfWidth(2); });
    started.get_future().wait();
    // Destroying the worker waits for the job under way, so it too needs a thread of its own while
    // the gate is shut.
    std::thread ending([&] { worker.reset(); });
    EXPECT_TRUE(late.get().empty());
    gate.set_value();
    ending.join();
    EXPECT_EQ(first.get().size(), 1u);
}

} // namespace
