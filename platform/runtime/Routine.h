#pragma once
// Waiting routines: C++20 coroutines owned by a component and driven by the world.
//
//   Routine carscript::StartingScenario() {
//       co_await wait(0.2f);     // seconds of scaled game time
//       co_await nextFrame();
//       co_await Other();        // runs another routine to its end
//   }
//
// A routine's first step runs inside startRoutine(); later steps run in the frame's routine
// phase. It ends with its owner: when the owning object is destroyed or deactivated, the
// coroutine frame is destroyed at its current suspension point.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace ir {

namespace detail {
struct RoutineRecord;
RoutineRecord* runningRoutine();
void suspendFor(RoutineRecord* record, std::coroutine_handle<> handle, float seconds, bool frame);
void routineThrew();
// Coroutine frames come from per-size free lists, so a routine started every burst of a gun
// allocates nothing once the first few have ended.
void* allocateRoutineFrame(std::size_t bytes);
void freeRoutineFrame(void* frame, std::size_t bytes) noexcept;
}  // namespace detail

class [[nodiscard]] Routine {
  public:
    struct promise_type {
        static void* operator new(std::size_t bytes) { return detail::allocateRoutineFrame(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept {
            detail::freeRoutineFrame(frame, bytes);
        }
        std::coroutine_handle<> continuation;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { detail::routineThrew(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

    // Awaiting a routine inside another runs it to its end before the outer one goes on.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> outer) noexcept {
        h_.promise().continuation = outer;
        return h_;
    }
    void await_resume() const noexcept {}

  private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::suspendFor(detail::runningRoutine(), h, seconds, false);
    }
    void await_resume() const noexcept {}
};

struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::suspendFor(detail::runningRoutine(), h, 0, true);
    }
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(float seconds) {
    return {seconds};
}
inline WaitFrame nextFrame() {
    return {};
}

using RoutineId = std::uint64_t;

}  // namespace ir
