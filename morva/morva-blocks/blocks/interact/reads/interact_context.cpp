#include "morva/morva-blocks/blocks/interact/reads/interact_context.h"

#include "dravo/dravo-package/item_def.h"
#include "morva/morva-blocks/blocks/disguise/disguise_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {
namespace {

// Another block's setting by the name its declaration gives it; null without the block or the
// setting.
const Value* setting_named(const BlockConfig* config, std::string_view name) {
    if (!config) return nullptr;
    const std::vector<FieldDef>& fields = config->descriptor.settings;
    for (std::size_t i = 0; i < fields.size() && i < config->settings.size(); ++i) {
        if (fields[i].name == name) return &config->settings[i];
    }
    return nullptr;
}

// The position of a table's column by name; none without it.
std::optional<std::size_t> column_named(const TableDecl& table, std::string_view name) {
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        if (table.fields[i].name == name) return i;
    }
    return std::nullopt;
}

// The currencies' ids and shown names: a currency's `name`, else its id with blanks for
// underscores and the first letter upper-cased (ids are [a-z0-9_]).
std::vector<std::pair<std::string, std::string>> currency_names(const BlockConfig* currency) {
    std::vector<std::pair<std::string, std::string>> out;
    if (!currency) return out;
    const auto& tables = currency->descriptor.tables;
    for (std::size_t t = 0; t < tables.size() && t < currency->table_rows.size(); ++t) {
        if (tables[t].name != "currencies") continue;
        const auto id = column_named(tables[t], "id");
        const auto name = column_named(tables[t], "name");
        if (!id) break;
        for (const ValueList& row : currency->table_rows[t]) {
            std::string shown(name && *name < row.size() ? text_of(&row[*name]) : "");
            std::string key(*id < row.size() ? text_of(&row[*id]) : "");
            if (shown.empty()) shown = dravo::package::item_name_from_id(key);
            out.emplace_back(std::move(key), std::move(shown));
        }
        break;
    }
    return out;
}

}  // namespace

InteractContext resolve_interact_context(world::ContextResolver& r) {
    const world::World& world = r.world();
    InteractContext c;
    c.shop = r.kind("Shop");
    const BlockConfig* shop = world::block_entry(world, "shop");
    c.shop_range = float_of(setting_named(shop, "range"), c.shop_range);
    c.shop_auto = bool_of(setting_named(shop, "auto"), c.shop_auto);
    c.disguisable = r.kind("Disguisable");
    if (const BlockConfig* disguise = world::block_entry(world, "disguise")) {
        const DisguiseSettings settings = disguise_settings_table().read(disguise->settings);
        c.disguise_range = settings.range;
        c.disguise_team = settings.team;
    }
    c.currencies = currency_names(world::block_entry(world, "currency"));
    return c;
}

}  // namespace morva::blocks
