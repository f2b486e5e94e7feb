#pragma once
// The command line's asynchronous runtime: an I/O context served by a pool of worker threads.
// The main thread blocks on the main task; commands spawn their asynchronous work (the preview
// web server, HTTP requests) on the context.

#include <functional>
#include <memory>

#include "lib/base/error.h"
#include "lib/base/function_ref.h"

namespace boost::asio {
class io_context;
}

namespace cli {

/// The multi-threaded runtime every command runs on.
class Runtime {
public:
    /// Starts the worker threads (one per hardware thread).
    static base::Result<std::unique_ptr<Runtime>> build();
    ~Runtime();

    /// The I/O context that the workers run.
    boost::asio::io_context& io();

    /// Runs `task` on the calling thread while the workers serve the context; returns its result.
    int block_on(base::FunctionRef<int()> task);

private:
    Runtime();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cli
