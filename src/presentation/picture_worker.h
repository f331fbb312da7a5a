// Builds pictures one after another on a thread of their own, so that a
// picture that takes longer than a frame is ready when the screen needs it
// instead of holding up the window. Jobs draw into QImages only and read
// what nobody changes while they run; one at a time keeps the memory of a
// single triple-size layer.
#pragma once
#include <QImage>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

class PictureWorker {
public:
    using Pictures = std::vector<QImage>;

    PictureWorker();
    // Jobs not yet begun are dropped; the one under way is finished.
    ~PictureWorker();
    PictureWorker(const PictureWorker&) = delete;
    PictureWorker& operator=(const PictureWorker&) = delete;

    // The job's pictures, once built; jobs run in the order they are given.
    std::shared_future<Pictures> submit(std::function<Pictures()> job);

    // Drops the jobs not yet begun (their futures then hold no pictures) and
    // waits for the one under way: after it nothing reads what the jobs used.
    void cancel();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    struct Job {
        std::function<Pictures()> work;
        std::promise<Pictures> done;
    };
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool ending_ = false;
    std::thread thread_;
};
