#include "apps/cli/commands/preview/page.h"

namespace cli {

namespace {

// Runs once as the page loads. It puts the game address into the page URL's "ws" parameter,
// where the browser client reads its endpoint, and wraps console.error so that the client's
// script errors reach the terminal with their module paths as the creator's files name them.
constexpr std::string_view script_template = R"js((function () {
  var url = new URL(window.location.href);
  url.searchParams.set("ws", "$WS");
  window.history.replaceState(window.history.state, "", url.toString());
  var consoleError = console.error;
  console.error = function () {
    consoleError.apply(console, arguments);
    var text = arguments.length > 0 ? String(arguments[0]) : "";
    if (text.indexOf("tovlen: script error: ") !== 0) return;
    text = text.replace(/(^|\s)(shared\/)?([\w.-]+):(\d+):/gm,
      function (match, space, shared, name, line) {
        return space + (shared ? "shared/" : "client/") + name + ".luau:" + line + ":";
      });
    try {
      fetch("/diagnostic", {
        method: "POST",
        headers: { "X-Tovlen-Preview": "1" },
        body: text.slice(0, 2000)
      }).catch(function () {});
    } catch (ignored) {}
  };
})();)js";

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    for (;;) {
        const auto at = text.find(from);
        if (at == std::string_view::npos) break;
        out.append(text.substr(0, at)).append(to);
        text.remove_prefix(at + from.size());
    }
    return out.append(text);
}

}  // namespace

std::string client_script(std::string_view game_address) {
    return replace_all(script_template, "$WS", game_address);
}

std::string inject_client_script(std::string_view page, std::string_view script) {
    const auto head_end = page.find("</head>");
    if (head_end == std::string_view::npos) return std::string(page);
    std::string out(page.substr(0, head_end));
    out.append("<script>").append(script).append("</script></head>");
    return out.append(page.substr(head_end + 7));
}

}  // namespace cli
