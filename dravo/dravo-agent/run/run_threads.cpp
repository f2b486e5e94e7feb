/*
 * Moves bytes between a program's three pipes and the run's shared record, with one detached
 * thread for each pipe. The task goes in and its pipe is closed; output is cut into lines, parsed
 * and queued as events; standard error is collected and stored in one step. The closing flags are
 * set last and under the lock, so a reader that holds the lock and sees one also sees the data
 * stored before it.
 */
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "dravo/dravo-agent/run/run_shared.h"
#include "dravo/dravo-agent/run/stream.h"
#include "lib/base/text.h"
#include "lib/sys/child_process.h"

namespace dravo::agent {

namespace {

// Writes the task; a program that stops reading gives EPIPE here, never a SIGPIPE to us.
void input_main(int fd, std::string task) {
    // The signal mask belongs to this thread, so SIGPIPE handling in the rest of the process is
    // unchanged.
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_only, nullptr);
    std::string_view rest = task;
    while (!rest.empty()) {
        const ssize_t wrote = ::write(fd, rest.data(), rest.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(wrote));
    }
    // A SIGPIPE raised by a failed write stays pending on this thread only; take it.
    timespec now{0, 0};
    // The zero timeout makes this a check, not a wait: with nothing pending it returns -1 at once.
    while (sigtimedwait(&pipe_only, nullptr, &now) > 0) {
    }
    // Closing our end is how the program learns that the task is complete.
    sys::close_fd(fd);
}

// Hands one line to the parser; false when reading must end.
bool take_line(RunShared& shared, std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!base::is_valid_utf8(line)) return false;
    std::vector<RunEvent> events = parse_stream_line(line);
    std::lock_guard guard(shared.lock);
    if (shared.receiver_gone) return false;
    for (RunEvent& event : events) shared.events.push_back(std::move(event));
    return true;
}

// `line` carries an unfinished line from one read to the next: reads of "ab" and "c\nd" hand on
// "abc" and leave "d" waiting.
void output_main(std::shared_ptr<RunShared> shared, int fd) {
    std::string line;
    char buffer[8192];
    bool going = true;
    while (going) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // At a normal end a last line without a line feed still counts; after a read error the
            // partial line is dropped.
            if (got == 0 && !line.empty()) take_line(*shared, line);
            break;
        }
        std::string_view chunk(buffer, static_cast<std::size_t>(got));
        while (going && !chunk.empty()) {
            const std::size_t end = chunk.find('\n');
            if (end == std::string_view::npos) {
                line.append(chunk);
                chunk = {};
            } else {
                line.append(chunk.substr(0, end));
                chunk.remove_prefix(end + 1);
                going = take_line(*shared, line);
                line.clear();
            }
            // A finished line was cleared just above, so this measures only an unfinished one,
            // which is then dropped unparsed.
            if (line.size() > k_longest_line) going = false;
        }
    }
    sys::close_fd(fd);
    std::lock_guard guard(shared->lock);
    shared->output_closed = true;
}

void error_main(std::shared_ptr<RunShared> shared, int fd) {
    std::string text;
    char buffer[8192];
    bool cut = false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // A few bytes past the limit are kept so that the cut can find a character boundary.
        const std::size_t room = k_error_kept + 4 - std::min(k_error_kept + 4, text.size());
        // With 65,000 bytes held, room is 540, so a full read of 8192 adds 540 and sets `cut`.
        // Once room is 0 the loop still reads, or the program could block on a full pipe.
        if (static_cast<std::size_t>(got) > room) cut = true;
        text.append(buffer, std::min(room, static_cast<std::size_t>(got)));
    }
    sys::close_fd(fd);
    if (cut) text = std::string(base::cut_at_byte_limit(text, k_error_kept));
    if (!base::is_valid_utf8(text)) text.clear();
    std::lock_guard guard(shared->lock);
    shared->error_text = std::move(text);
    shared->error_done = true;
}

}  // namespace

void start_pipe_threads(std::shared_ptr<RunShared> shared, int input, std::string task, int output,
                        int error) {
    // The descriptors now belong to the threads, so the caller must not close them. The shared
    // pointers keep the record alive until the last reader ends.
    std::thread(input_main, input, std::move(task)).detach();
    std::thread(output_main, shared, output).detach();
    std::thread(error_main, std::move(shared), error).detach();
}

}  // namespace dravo::agent
