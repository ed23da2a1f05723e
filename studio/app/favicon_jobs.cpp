// The favicon worker: one thread, started with the first job.
#include "studio/app/favicon_jobs.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace Quillmark {

// Runs generations on one background thread fed by a queue. FaviconJobs::run appends a job and
// starts the thread when there is none, work takes jobs from the front and posts their answers,
// and stop raises the flag, empties the queue and joins. The mutex guards the queue and the flag,
// and is released while a generator runs so that run can add jobs meanwhile.
struct FaviconJobs::Queue {
    struct Job {
        Post post;
        FaviconGenerator generator;
        FaviconRequest request;
        std::function<void(const std::string&)> done;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    std::thread worker;

    void work() {
        while (true) {
            std::unique_lock<std::mutex> lock(mutex);
            // The predicate is tested before sleeping too, so a job queued before the wait began
            // is not missed.
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) return;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            std::string answer;
            try {
                answer = job.generator(job.request);
            } catch (const std::exception& error) {  // nothing may leave the worker thread
                answer = std::string("Could not make the favicon set: ") + error.what();
            }
            lock.lock();
            if (stopping) return;  // the program is going: nobody is left to hear it
            lock.unlock();
            job.post([done = std::move(job.done), answer = std::move(answer)] { done(answer); });
        }
    }
};

FaviconJobs::~FaviconJobs() { stop(); }

void FaviconJobs::run(const Post& post, FaviconGenerator generator, FaviconRequest request,
                      std::function<void(const std::string&)> done) {
    if (!generator) return;
    if (!post) {
        done(generator(request));
        return;
    }
    if (!queue_) queue_ = std::make_shared<Queue>();
    std::lock_guard<std::mutex> lock(queue_->mutex);
    // stop keeps the queue with its flag raised, so a later run ends here.
    if (queue_->stopping) return;
    queue_->jobs.push_back(Queue::Job{post, std::move(generator), std::move(request), std::move(done)});
    // A plain pointer is enough: stop, which the destructor calls, joins the thread before queue_
    // is released.
    if (!queue_->worker.joinable()) queue_->worker = std::thread([queue = queue_.get()] { queue->work(); });
    queue_->wake.notify_one();
}

void FaviconJobs::stop() {
    if (!queue_) return;
    {
        // The lock must end before the join, since the worker needs the mutex to see the flag.
        std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->stopping = true;
        queue_->jobs.clear();
    }
    queue_->wake.notify_all();
    if (queue_->worker.joinable()) queue_->worker.join();
}

}  // namespace Quillmark
