#include "presentation/picture_worker.h"

PictureWorker::PictureWorker() : thread_([this] { run(); }) {}

PictureWorker::~PictureWorker()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        for (Job& job : jobs_) job.done.set_value({});
        jobs_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

std::shared_future<PictureWorker::Pictures> PictureWorker::submit(std::function<Pictures()> job)
{
    Job task{std::move(job), {}};
    std::shared_future<Pictures> result = task.done.get_future().share();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(task));
    }
    wake_.notify_one();
    return result;
}

void PictureWorker::cancel()
{
    std::unique_lock lock(mutex_);
    // A dropped job answers with no pictures rather than a broken promise.
    for (Job& job : jobs_) job.done.set_value({});
    jobs_.clear();
    idle_.wait(lock, [this] { return !busy_; });
}

void PictureWorker::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
        if (ending_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        try {
            job.done.set_value(job.work());
        } catch (...) {
            // A picture that cannot be made (out of memory) is made again, or not, when it is needed.
            job.done.set_value({});
        }
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}
