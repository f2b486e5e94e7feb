// The check of a remote message against its declared event: the name, the argument count and
// each argument coerced to its field.

#include <fmt/format.h>

#include "morva/morva-schema/coerce_value.h"
#include "morva/morva-world/package/validate.h"

namespace morva::world::package {

std::expected<schema::ValueList, std::string> coerce_event_args(const RemoteEvent& event,
                                                                const schema::ValueList& args) {
    schema::ValueList coerced;
    coerced.reserve(args.size());
    for (std::size_t i = 0; i < event.fields.size() && i < args.size(); ++i) {
        const schema::FieldDef& field = event.fields[i];
        auto value = schema::coerce_value(args[i], field.type);
        if (!value) {
            return std::unexpected(fmt::format("{}.{}: {}", event.name, field.name, value.error()));
        }
        coerced.push_back(std::move(*value));
    }
    return coerced;
}

std::expected<schema::ValueList, std::string> check_remote_message(const RemoteEvent& event,
                                                                   const RemoteMessage& message) {
    if (message.event != event.name) {
        return std::unexpected(
            fmt::format("message {} checked against event {}", message.event, event.name));
    }
    const std::size_t fields = event.fields.size();
    if (message.args.size() != fields) {
        return std::unexpected(fmt::format("{} takes {} argument{}, got {}", event.name, fields,
                                           fields == 1 ? "" : "s", message.args.size()));
    }
    return coerce_event_args(event, message.args);
}

}  // namespace morva::world::package
