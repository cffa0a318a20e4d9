/*
 * Walks a data tree for the template paths it uses, and parses template files ahead of need on a
 * few worker threads. A request puts one shared job both in a map by key and in a queue; workers
 * take jobs from the front of the queue, while take() looks them up by key. One mutex guards the
 * map, the queue and each job's state, and one condition variable announces both new work and
 * finished jobs. Parsing itself runs with the mutex released.
 */
#include "platform/runtime/TemplatePrefetch.h"

#include "platform/runtime/Component.h"

#include <algorithm>
#include <system_error>
#include <unordered_set>

namespace ir {

namespace {
// A few: the main thread builds while they read, and the machine has other work.
constexpr unsigned kMaxWorkers = 4;

// One set serves both lists, so a path lands only in the list it is first met for.
struct Uses {
    std::unordered_set<std::string> seen;
    std::vector<std::string> created, named;
    void add(const std::string& path, std::vector<std::string>& to) {
        if (seen.insert(path).second) to.push_back(path);
    }
};

void collectUses(const DataNode& n, Uses& uses) {
    for (const auto& [key, value] : n.entries) {
        if (key == "template" && value.isScalar()) {
            uses.add(value.scalar, uses.named);
            continue;
        }
        if (key == "components")
            for (const DataNode& c : value.items) {
                // A component is written either as a bare name or as a map with a single entry
                // whose key is the name; other forms give null and are passed over.
                const std::string* type = c.isScalar()                         ? &c.scalar
                                          : c.isMap() && c.entries.size() == 1 ? &c.entries[0].first
                                                                               : nullptr;
                if (const ComponentClass* cls = type ? ComponentClass::find(*type) : nullptr)
                    for (const std::string& path : cls->creates()) uses.add(path, uses.created);
            }
        collectUses(value, uses);
    }
    for (const DataNode& item : n.items) collectUses(item, uses);
}
}  // namespace

std::vector<std::string> templatesUsed(const DataNode& tree) {
    Uses uses;
    collectUses(tree, uses);
    uses.created.insert(uses.created.end(), uses.named.begin(), uses.named.end());
    return uses.created;
}

TemplatePrefetch::~TemplatePrefetch() {
    stop();
}

void TemplatePrefetch::request(const std::string& key, const std::string& file) {
    std::lock_guard lock(mutex_);
    if (stopping_ || jobs_.count(key)) return;
    if (workers_.empty()) {
        const unsigned cores = std::thread::hardware_concurrency();
        // hardware_concurrency() may give 0 when it cannot tell, which counts as one worker; 8
        // cores give 7, clamped to 4.
        const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kMaxWorkers);
        try {
            for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // No thread to be had: whatever is asked for is parsed where it is taken.
            if (workers_.empty()) return;
        }
    }
    auto job = std::make_shared<Job>();
    job->file = file;
    jobs_.emplace(key, job);
    queue_.push_back(std::move(job));
    changed_.notify_all();
}

DataNode TemplatePrefetch::take(const std::string& key, const std::string& file) {
    std::shared_ptr<Job> job;
    {
        std::unique_lock lock(mutex_);
        auto it = jobs_.find(key);
        if (it != jobs_.end() && it->second->file == file) {
            job = std::move(it->second);
            jobs_.erase(it);
            if (job->state == Job::State::queued) {
                job->state = Job::State::taken;  // the worker that comes to it passes it by
                job.reset();
            } else {
                changed_.wait(lock, [&] { return job->state == Job::State::done; });
            }
        }
    }
    if (!job) return parseDataFile(file);
    if (job->error) std::rethrow_exception(job->error);
    // The job left the map above and its worker has finished writing to it, so the tree can be
    // moved out.
    return std::move(job->tree);
}

void TemplatePrefetch::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    // Joined without holding the mutex, since a worker in mid-parse must lock it again before it
    // can see stopping_ and return.
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    std::lock_guard lock(mutex_);
    jobs_.clear();
    stopping_ = false;
}

void TemplatePrefetch::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::shared_ptr<Job> job = std::move(queue_.front());
        queue_.pop_front();
        if (job->state != Job::State::queued) continue;
        job->state = Job::State::running;
        lock.unlock();
        try {
            job->tree = parseDataFile(job->file);
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is kept for
            // take() to rethrow.
            job->error = std::current_exception();
        }
        lock.lock();
        job->state = Job::State::done;
        changed_.notify_all();
    }
}

}  // namespace ir
