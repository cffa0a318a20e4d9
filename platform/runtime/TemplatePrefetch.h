#pragma once
// Template files read on worker threads while a scene loads, so that the files a scene needs are
// not parsed one after another on the main thread. Each file has its own parser on its worker;
// what the main thread takes is the tree, or the error, that parsing the file there would give.
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/runtime/DataNode.h"

namespace ir {

class TemplatePrefetch {
  public:
    TemplatePrefetch() = default;
    ~TemplatePrefetch();
    TemplatePrefetch(const TemplatePrefetch&) = delete;
    TemplatePrefetch& operator=(const TemplatePrefetch&) = delete;

    // Queues `file` for a worker under `key`; a key already queued is left as it is. The
    // workers start with the first request.
    void request(const std::string& key, const std::string& file);
    // The tree of `file`: a worker's if it has parsed it or is parsing it (waits), else parsed
    // here. Throws the LoadError parsing it gives.
    DataNode take(const std::string& key, const std::string& file);
    // Drops what no worker has started, waits for the rest and stops the workers: what was read
    // and not taken is read again at its next use, as the file then stands.
    void stop();

  private:
    struct Job {
        enum class State { queued, taken, running, done } state = State::queued;
        std::string file;
        DataNode tree;
        std::exception_ptr error;
    };
    void work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::unordered_map<std::string, std::shared_ptr<Job>> jobs_;
    std::deque<std::shared_ptr<Job>> queue_;  // in the order asked for
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

// The templates `tree` uses, each once: first those its components' classes create as they are
// created (the main thread needs them last, and they are the large ones: the road), then those
// its objects name (`template` keys), in the order the main thread comes to them.
std::vector<std::string> templatesUsed(const DataNode& tree);

}  // namespace ir
