// list_images and view_image: the image work of images.h on the blocking pool, over the game
// folder that the Folder round trip names.

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "dravo/dravo-mcp/tools/bodies.h"
#include "dravo/dravo-mcp/tools/images.h"
#include "lib/base/base64.h"

namespace dravo::mcp_tools {

namespace asio = boost::asio;

// Asks for the folder first, then lists it on the blocking pool, so the directory walk does not
// hold up the thread that serves the coroutines. The closure carries its own copy of the path.
ToolAnswer list_images(ToolServer& tools) {
    auto folder = co_await ask_folder(tools);
    if (!folder) co_return mcp::ToolResult::text(folder.error(), true);
    try {
        // Named first: g++ 12 may destroy a temporary of a co_await expression twice.
        auto list = [path = folder->path]() -> asio::awaitable<mcp::Json> { co_return image_listing(path); };
        // An exception thrown on the pool is rethrown here, which is why the await sits inside the
        // try.
        const mcp::Json listing = co_await asio::co_spawn(*tools.blocking, std::move(list), asio::use_awaitable);
        co_return json_answer(listing);
    } catch (const std::exception& error) {
        co_return mcp::ToolResult::text(std::string("the listing stopped: ") + error.what(), true);
    }
}

// Same route as list_images, but the work can also be refused without an exception, so failures
// arrive in two ways.
ToolAnswer view_image(ToolServer& tools, args::ImageArgs args) {
    auto folder = co_await ask_folder(tools);
    if (!folder) co_return mcp::ToolResult::text(folder.error(), true);
    std::optional<std::pair<std::uint32_t, std::uint32_t>> frame;
    // A frame size counts only when both sides are given; one side alone is dropped and the image
    // is shown without a grid.
    if (args.frame_width && args.frame_height) frame = std::pair{*args.frame_width, *args.frame_height};
    using Rendered = std::variant<std::pair<std::vector<std::uint8_t>, std::string>, std::string>;
    Rendered rendered;
    try {
        auto render = [path = folder->path, image = args.path, frame]() -> asio::awaitable<Rendered> {
            co_return render_image_view(path, image, frame);
        };
        rendered = co_await asio::co_spawn(*tools.blocking, std::move(render), asio::use_awaitable);
    } catch (const std::exception& error) {
        co_return mcp::ToolResult::text(std::string("the view stopped: ") + error.what(), true);
    }
    // The string alternative is the reason for refusal; the pair is the picture and its
    // description.
    if (auto* refused = std::get_if<std::string>(&rendered)) co_return mcp::ToolResult::text(*refused, true);
    auto& [png, text] = std::get<0>(rendered);
    mcp::ToolResult result = mcp::ToolResult::text(text);
    // The description stays first in the content and the picture follows it, in base64 because
    // JSON cannot carry raw bytes.
    result.content.push_back(
        mcp::Json{{"data", base::base64_encode(png)}, {"mimeType", "image/png"}, {"type", "image"}});
    co_return result;
}

}  // namespace dravo::mcp_tools
