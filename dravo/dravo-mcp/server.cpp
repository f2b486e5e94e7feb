/*
 * Builds the hook that serves the tools: a call sets up one ToolServer with its ask channel,
 * thread pool and time limit, then blocks in serve_endpoint until serving ends.
 */
#include "dravo/dravo-mcp/server.h"

#include <boost/asio/thread_pool.hpp>

#include "dravo/dravo-mcp/tools/catalogue.h"

namespace dravo::mcp_tools {

server::ServeMcp serve_mcp_with(mcp::EndpointSettings settings,
                                std::chrono::milliseconds answer_limit) {
    // Captures by copy, as the returned function outlives this call.
    return [settings, answer_limit](boost::asio::io_context& io, int listener,
                                    const std::optional<std::string>& path_token,
                                    net::QueueSender<server::StudioAsk> asks) -> base::Result<void> {
        auto tools = std::make_shared<ToolServer>();
        tools->asks = std::move(asks);
        tools->blocking = std::make_shared<boost::asio::thread_pool>(2);
        tools->answer_limit = answer_limit;
        mcp::EndpointSettings endpoint = settings;
        // A token becomes part of the path: "abc" gives "/mcp/abc".
        endpoint.path = path_token ? "/mcp/" + *path_token : "/mcp";
        auto served = mcp::serve_endpoint(io, listener, build_tool_router(tools), endpoint);
        // Waits for work still running on the pool before handing back the result.
        tools->blocking->join();
        return served;
    };
}

base::Result<void> serve_mcp(boost::asio::io_context& io, int listener,
                             const std::optional<std::string>& path_token,
                             net::QueueSender<server::StudioAsk> asks) {
    // 60000 ms gives each round trip a minute.
    return serve_mcp_with(mcp::EndpointSettings{}, std::chrono::milliseconds(60000))(
        io, listener, path_token, std::move(asks));
}

}  // namespace dravo::mcp_tools
