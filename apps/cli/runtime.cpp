#include "apps/cli/runtime.h"

#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "lib/base/function_ref.h"

namespace cli {

struct Runtime::Impl {
    boost::asio::io_context io;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;
    std::vector<std::thread> workers;
};

Runtime::Runtime() : impl_(std::make_unique<Impl>()) {}

Runtime::~Runtime() {
    impl_->work.reset();
    impl_->io.stop();
    for (auto& worker : impl_->workers) worker.join();
}

base::Result<std::unique_ptr<Runtime>> Runtime::build() {
    std::unique_ptr<Runtime> runtime(new Runtime());
    auto& impl = *runtime->impl_;
    impl.work.emplace(impl.io.get_executor());
    const unsigned count = std::max(1u, std::thread::hardware_concurrency());
    try {
        for (unsigned i = 0; i < count; ++i) impl.workers.emplace_back([&impl] { impl.io.run(); });
    } catch (const std::system_error& e) {
        return base::fail(base::Error(e.what()));
    }
    return runtime;
}

boost::asio::io_context& Runtime::io() { return impl_->io; }

int Runtime::block_on(base::FunctionRef<int()> task) { return task(); }

}  // namespace cli
