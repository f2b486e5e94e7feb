#include "morva/morva-blocks/blocks/save/save_block.h"

#include "morva/morva-blocks/blocks/save/save_records.h"
#include "morva/morva-blocks/blocks/save/save_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

struct ValueKind {
    const char* name;
    FieldType type;
};

// The kinds of value a save key holds, in the order their functions are declared.
std::vector<ValueKind> value_kinds() {
    return items<ValueKind>(ValueKind{"Number", number(-1e15, 1e15)},
                            ValueKind{"Text", text(save_text_bytes)}, ValueKind{"Flag", boolean()});
}

// Four functions per kind: the player getter and setter, then the world getter and setter. The
// key rule refuses a key of 65 bytes as it refuses any other bad key (a write answers false, a
// read nothing), so the key reaches the calls whole. A value is fitted to its type, as any
// argument is: a text past 4096 bytes is cut to them and stored, a number held to its range.
void append_typed_key_functions(std::vector<BlockFunction>& functions) {
    for (const ValueKind& kind : value_kinds()) {
        std::string name = kind.name;
        std::string lower = name;
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        functions.push_back(function(
            lower, items<ParamDecl>(param("player", entity()), given_param("key", text(64))),
            kind.type, {}));
        functions.push_back(
            function("set" + name,
                     items<ParamDecl>(param("player", entity()), given_param("key", text(64)),
                                      param("value", kind.type)),
                     boolean(), {}));
        functions.push_back(function("world" + name, items<ParamDecl>(given_param("key", text(64))),
                                     kind.type, {}));
        functions.push_back(
            function("setWorld" + name,
                     items<ParamDecl>(given_param("key", text(64)), param("value", kind.type)),
                     boolean(), {}));
    }
}

}  // namespace

const FieldTable<SaveSettings>& save_settings_table() {
    using S = SaveSettings;
    static const auto table =
        field_table<S>(field("autosave_seconds", &S::autosave_seconds, integer(30, 3600)),
                       field("player_components", &S::player_components, list_of(text(64), 16)),
                       field("away_cap_hours", &S::away_cap_hours, number(0, 720)));
    return table;
}

BlockDescriptor declare_save_block() {
    BlockDescriptor d;
    d.name = "save";
    d.version = {1, 0};
    d.settings = save_settings_table().fields();
    d.components.push_back(component("Saved", SavedRecord::table(), false));
    d.events.push_back(event("Loaded", SaveLoaded::table()));
    d.functions.push_back(
        function("isLoaded", items<ParamDecl>(param("player", entity())), boolean(), {}));
    d.functions.push_back(
        function("clear", items<ParamDecl>(param("player", entity()), given_param("key", text(64))),
                 boolean(), {}));
    d.functions.push_back(
        function("clearWorld", items<ParamDecl>(given_param("key", text(64))), boolean(), {}));
    d.functions.push_back(function("awaySeconds", items<ParamDecl>(param("player", entity())),
                                   number(0, 2592000), {}));
    append_typed_key_functions(d.functions);
    return d;
}

}  // namespace morva::blocks
