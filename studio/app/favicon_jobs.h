// Favicon sets made off the user-interface thread, one at a time and in the order asked, each answer
// handed back on that thread through the model's post hook, so typing never waits for a generation.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "studio/config/favicon_hook.h"

namespace Quillmark {

class FaviconJobs {
public:
    using Post = std::function<void(std::function<void()>)>;

    FaviconJobs() = default;
    ~FaviconJobs();
    FaviconJobs(const FaviconJobs&) = delete;
    FaviconJobs& operator=(const FaviconJobs&) = delete;

    // Generates in the background and later calls done with the generator's answer through post. Without
    // a post hook it generates at once and calls done before returning. After stop nothing runs.
    void run(const Post& post, FaviconGenerator generator, FaviconRequest request,
             std::function<void(const std::string&)> done);

    // Lets the running generation finish, drops the waiting ones, and hands nothing back any more.
    void stop();

private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
};

}  // namespace Quillmark
