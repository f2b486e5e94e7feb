// The alarm of a deadline on the thread's CPU clock (see cpu_alarm.h).

#include "lib/luau/runtime/cpu_alarm.h"

#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace luau::detail {
namespace {

/// How often the timer fires while deadlines are set, in monotonic time. A thread's CPU time
/// grows no faster than monotonic time, so this is the most CPU time that passes between the
/// deadline and the tick that sees it: what a step that no check measures may run past a
/// deadline, at most, besides the step itself.
constexpr long k_tick_ns = 1'000'000;
/// Ticks in a row without a deadline after which the timer stops (the next deadline starts it
/// again): ticks come while the thread waits too, so a thread that stopped running scripts is
/// left alone after a few.
constexpr int k_idle_ticks = 4;

}  // namespace

/// One thread's timer and the counter it is aimed at. Records are never freed: a state closed
/// on another thread disarms the record it armed, which may have outlived its thread.
struct CpuAlarm::Record {
    timer_t timer{};
    std::atomic<double*> target{nullptr};
    std::atomic<std::int64_t> deadline{0};  ///< the target's deadline, ns of thread CPU time
    std::atomic<bool> fired{false};
    std::atomic<double> overwritten{0};
    std::atomic<bool> ticking{false};  ///< the timer fires every tick
    int idle_ticks = 0;                ///< ticks in a row with no target (the handler's own)
};

namespace {

using Record = CpuAlarm::Record;

static_assert(std::atomic<double*>::is_always_lock_free);
static_assert(std::atomic<double>::is_always_lock_free);

struct Pool {
    std::mutex mutex;
    std::vector<Record*> all;   ///< every record made, so that none is ever lost
    std::vector<Record*> free;  ///< records of threads that ended
};

Pool& pool() {
    static Pool* records = new Pool();
    return *records;
}

int alarm_signal() { return SIGRTMAX - 2; }

void set_ticking(Record& record, bool on) {
    itimerspec spec{};
    if (on) {
        spec.it_value.tv_nsec = k_tick_ns;
        spec.it_interval.tv_nsec = k_tick_ns;
    }
    ::timer_settime(record.timer, 0, &spec, nullptr);
}

void on_alarm(int, siginfo_t* info, void*) {
    auto* record = static_cast<Record*>(info->si_value.sival_ptr);
    if (record == nullptr) return;
    double* target = record->target.load(std::memory_order_relaxed);
    if (target == nullptr) {
        if (++record->idle_ticks >= k_idle_ticks) {
            record->ticking.store(false, std::memory_order_relaxed);
            set_ticking(*record, false);  // async-signal-safe, as clock_gettime
        }
        return;
    }
    record->idle_ticks = 0;
    timespec now{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return;
    std::int64_t cpu = std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
    if (cpu < record->deadline.load(std::memory_order_relaxed)) return;
    std::atomic_ref<double> counter(*target);
    double value = counter.load(std::memory_order_relaxed);
    if (value < 0) return;  // the budget function runs, or the budget is spent already
    record->overwritten.store(value, std::memory_order_relaxed);
    counter.store(-1, std::memory_order_relaxed);
    record->fired.store(true, std::memory_order_relaxed);
}

/// Whether the process's handler is ours: installed once, and only where nobody else's is.
bool handler_installed() {
    static const bool installed = [] {
        struct sigaction current {};
        if (::sigaction(alarm_signal(), nullptr, &current) != 0) return false;
        if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler != SIG_DFL) return false;
        struct sigaction action {};
        action.sa_sigaction = on_alarm;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        return ::sigaction(alarm_signal(), &action, nullptr) == 0;
    }();
    return installed;
}

/// The calling thread's record and timer, made at its first use; given back when it ends.
class ThreadAlarm {
  public:
    ThreadAlarm() {
        if (!handler_installed()) return;
        {
            std::lock_guard lock(pool().mutex);
            if (!pool().free.empty()) {
                record_ = pool().free.back();
                pool().free.pop_back();
            } else {
                record_ = new Record();
                pool().all.push_back(record_);
            }
        }
        record_->target.store(nullptr);
        record_->fired.store(false);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = alarm_signal();
        event.sigev_value.sival_ptr = record_;
        event._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
        // On the monotonic clock: the kernel fires a timer on the thread's CPU clock only at a
        // scheduler tick that finds the thread running (4 ms apart at 250 Hz), so a thread that
        // shares its CPU, or runs between short waits, went tens of ms of its own CPU time past
        // a deadline before one fired. The handler reads the thread's CPU clock itself.
        if (::timer_create(CLOCK_MONOTONIC, &event, &record_->timer) != 0) {
            give_back();
            return;
        }
        made_ = true;
    }
    ~ThreadAlarm() {
        if (made_) {
            // A signal still pending when the thread ends is never delivered.
            sigset_t block;
            sigemptyset(&block);
            sigaddset(&block, alarm_signal());
            ::pthread_sigmask(SIG_BLOCK, &block, nullptr);
            record_->target.store(nullptr);
            ::timer_delete(record_->timer);
        }
        if (record_ != nullptr) give_back();
    }
    ThreadAlarm(const ThreadAlarm&) = delete;
    ThreadAlarm& operator=(const ThreadAlarm&) = delete;

    Record* record() const { return made_ ? record_ : nullptr; }

  private:
    void give_back() {
        std::lock_guard lock(pool().mutex);
        pool().free.push_back(record_);
        record_ = nullptr;
    }

    Record* record_ = nullptr;
    bool made_ = false;
};

ThreadAlarm& thread_alarm() {
    thread_local ThreadAlarm alarm;
    return alarm;
}

}  // namespace

CpuAlarm::Record* CpuAlarm::arm(double* counter, std::chrono::nanoseconds deadline) {
    Record* record = thread_alarm().record();
    if (record == nullptr) return nullptr;
    record->target.store(nullptr, std::memory_order_relaxed);
    record->fired.store(false, std::memory_order_relaxed);
    record->deadline.store(deadline.count(), std::memory_order_relaxed);
    record->target.store(counter, std::memory_order_relaxed);
    // After the target is set: a tick that stops the timer comes before it, and is seen here.
    if (!record->ticking.load(std::memory_order_relaxed)) {
        record->idle_ticks = 0;
        record->ticking.store(true, std::memory_order_relaxed);
        set_ticking(*record, true);
    }
    return record;
}

void CpuAlarm::disarm(Record* alarm, const double* counter) {
    if (alarm == nullptr) return;
    double* aimed = const_cast<double*>(counter);
    alarm->target.compare_exchange_strong(aimed, nullptr, std::memory_order_relaxed);
}

bool CpuAlarm::take_fired(Record* alarm, const double* counter, double& overwritten) {
    if (alarm == nullptr || alarm->target.load(std::memory_order_relaxed) != counter) return false;
    if (!alarm->fired.exchange(false, std::memory_order_relaxed)) return false;
    overwritten = alarm->overwritten.load(std::memory_order_relaxed);
    return true;
}

}  // namespace luau::detail
