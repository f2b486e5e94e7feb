/*
 * Carries an egg from offer to pet and works out the odds shown on the way. `offer_egg` stores the
 * egg's id in the collection's `offer` and emits an event; `pets_tick_requests` turns that event
 * into an opened sheet, and the player's answer arrives in `pets_ui_reply`, which clears the offer
 * or runs `hatch`. The `hatched` event that follows closes the sheet again. The stored offer ties
 * these steps together across ticks: a pick hatches only while it names the egg on offer.
 */
#include "morva/morva-blocks/blocks/pets/live/hatch.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/loot/live/loot_rolls.h"
#include "morva/morva-blocks/blocks/pets/egg_stands.h"
#include "morva/morva-blocks/blocks/pets/live/persist.h"
#include "morva/morva-blocks/blocks/pets/pet_records.h"
#include "morva/morva-blocks/blocks/pets/reads/pets_context.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/blocks/trading/live/credit_goods.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

namespace ui = dravo::net::ui;

// The menu number is negative, while sheets and replies carry it unsigned: -4 becomes 4294967292.
// Comparing through this one constant keeps both sides in the same form.
constexpr auto sheet_number = static_cast<std::uint32_t>(egg_sheet_menu);

void refuse(world::World& world, ScriptId player, std::string_view egg, std::string_view reason) {
    world::emit_event(world, &PetsContext::refused,
                      EggRefused{player, std::string(egg), std::string(reason)});
}

// Whether a save store will hold the player's pets but they are not back yet.
bool still_loading(const world::World& world, ScriptId player) {
    // Without a save there is nothing to wait for, and `pets_loaded` would stay false, so that
    // case must not count as loading. Waiting matters because `load_saved_pets` replaces the whole
    // pet list when saved text exists, and a pet hatched earlier would be lost.
    return (save_store(world) || save_block_on(world)) && !pets_loaded(world, player);
}

// Repeats the offer check of its caller, then settles every "no" it can foresee before touching
// the wallet. Until the coins are spent a return leaves the collection, and with it the offer, as
// it was, so the player can pick again.
void hatch(world::World& world, ScriptId player, const Egg& egg) {
    auto collection = pet_collection_of(world, player);
    if (!collection || collection->offer != egg.id) return;
    if (still_loading(world, player)) return refuse(world, player, egg.id, "loading");
    const PetsSettings& settings = pets_settings(world);
    // `add_pet` is tried on a copy, so its own reasons to refuse are found before the charge
    // without changing the real collection.
    PetCollection probe = *collection;
    if (collection->pets.size() >= static_cast<std::size_t>(settings.storage) ||
        !add_pet(probe, "", false)) {
        return refuse(world, player, egg.id, "full");
    }
    // A missing wallet counts as 0 coins, so it still passes for an egg priced 0.
    if (wallet_balance(world, player).value_or(0) < egg.price) {
        return refuse(world, player, egg.id, "coins");
    }
    const auto table = loot_table(world, egg.loot);
    if (!table) return;
    // The roll comes before the charge, so an egg that gives no pet costs nothing.
    std::optional<std::string> kind;
    // The first rolled item that names a known pet kind wins. Other items are skipped and the
    // count is ignored: a roll of a non-pet, then two pets, gives the first of the two, once.
    for (const auto& [item, count] : roll_loot(world, *table)) {
        if (pet_kind_by_id(world, item)) {
            kind = item;
            break;
        }
    }
    if (!kind) return refuse(world, player, egg.id, "empty");
    // Settled before the coins go, and kept until the new pet has an id that can be marked.
    const bool bought = pays_with_credit(world, player, egg.price);
    if (!spend_coins(world, player, egg.price)) return refuse(world, player, egg.id, "coins");
    // The shift leaves 53 bits, as many as a double holds exactly, so u lies from 0 up to but not
    // including 1. At 5 percent, u = 0.03 gives 3 and a shiny pet, u = 0.07 gives 7 and a plain
    // one; 0 percent is never shiny and 100 always is. The number is drawn whatever the
    // percentage, so the world's stream moves on equally.
    const double u = static_cast<double>(world::next_random(world) >> 11) * 0x1.0p-53;
    const bool shiny = settings.shiny_percent > u * 100;
    // Read afresh after the charge, so that the copy taken at the top doesn't overwrite a newer
    // record; that copy serves only if the record is gone.
    collection = pet_collection_of(world, player).value_or(std::move(*collection));
    const auto id = add_pet(*collection, *kind, shiny);
    if (!id) return;  // Room was checked above; nothing else changes the record in between.
    collection->hatches = std::min(collection->hatches + 1, most_pet_id);
    collection->last = *id;
    // Uses the offer up: a second pick from the same sheet finds it empty and hatches nothing.
    collection->offer.clear();
    // Saved before the event goes out, so whoever handles `hatched` finds the pet in the
    // collection.
    save_pet_collection(world, player, std::move(*collection));
    if (bought) mark_credit_pet(world, player, *id);
    world::emit_event(world, &PetsContext::hatched, PetGot{player, *id, *kind});
}

}  // namespace

// Replaces any earlier offer and starts a collection for a player who has none. The id isn't
// looked up here; an unknown egg is recorded, but `egg_sheet` then gives no sheet to open.
void offer_egg(world::World& world, ScriptId player, std::string_view egg) {
    PetCollection collection = pet_collection_of(world, player).value_or(PetCollection{});
    collection.offer = egg;
    // The plain write is enough, as the offer is not among the keys `save_pet_collection` puts in
    // the save.
    write_pet_collection(world, player, collection);
    world::emit_event(world, &PetsContext::offered, EggOffered{player, std::string(egg)});
}

std::vector<std::pair<std::string, double>> egg_chances(const world::World& world,
                                                        std::string_view loot) {
    std::vector<std::pair<std::string, double>> chances;
    const auto table = loot_table(world, loot);
    if (!table) return chances;
    const std::vector<double> odds = loot_odds(*table);
    for (const LootEntry& entry : table->entries) {
        // An item listed twice gets one row: entries cat, dog, cat give cat, dog.
        const bool seen = std::any_of(chances.begin(), chances.end(),
                                      [&](const auto& c) { return c.first == entry.item; });
        if (!seen) chances.emplace_back(entry.item, 0.0);
    }
    // Chances are matched by position, which relies on `loot_odds` giving one number per distinct
    // item in the same first-seen order. An item without a number keeps 0.
    for (std::size_t i = 0; i < chances.size() && i < odds.size(); ++i) chances[i].second = odds[i];
    return chances;
}

std::vector<std::pair<std::string, double>> egg_odds_for(const world::World& world,
                                                         std::string_view egg) {
    const Egg* found = egg_by_id(world, egg);
    return found ? egg_chances(world, found->loot) : std::vector<std::pair<std::string, double>>{};
}

std::string percent_text(double value) {
    std::string text = fmt::format("{:.2f}", value);
    // Texts such as "inf" have no point and are left alone. Otherwise the point stops the
    // stripping: 100.00 becomes 100, 12.50 becomes 12.5.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // 0.004 is rounded to 0.00 and stripped to 0, which would call a rare pet impossible.
    if (value > 0 && (text == "0" || text == "-0")) return "<0.01%";
    return text + "%";
}

std::optional<ui::MenuDto> egg_sheet(const world::World& world, std::string_view egg_id) {
    const Egg* egg = egg_by_id(world, egg_id);
    if (!egg) return std::nullopt;
    const double shiny = pets_settings(world).shiny_percent;
    ui::menu_body::Shop shop;
    shop.currency = "coins";
    shop.stack = false;
    ui::ShopItem item;
    // This id comes back in the player's pick, where it is compared with the stored offer.
    item.id = egg->id;
    item.name = fmt::format("Hatch {}", egg->name);
    item.icon = egg->icon;
    item.price = egg->price;
    item.description = shiny <= 0 ? std::string("One pet, at these chances.")
                                  : fmt::format("Any pet can hatch shiny: {}", percent_text(shiny));
    item.max = 1;
    shop.items.push_back(std::move(item));
    for (const auto& [kind, chance] : egg_chances(world, egg->loot)) {
        // A loot item without a pet kind still gets its row, under its raw id with a stock icon
        // and rarity 0, so the listed chances stay complete.
        const PetKind* row = pet_kind_by_id(world, kind);
        shop.odds.push_back(ui::OddsEntry{row ? row->name : kind, row ? row->icon : "paw",
                                          row ? row->rarity : std::uint8_t{0},
                                          static_cast<float>(chance)});
    }
    return ui::MenuDto{sheet_number, egg->name, std::move(shop)};
}

// Requests keep the order of the events, so an offer and a hatch in one tick open the sheet and
// then close it.
std::vector<PlayerUi> pets_tick_requests(world::World& world, std::span<const BlockEvent> events) {
    std::vector<PlayerUi> out;
    const PetsContext* c = pets_context(world);
    if (!c) return out;
    for (const BlockEvent& event : events) {
        const bool offered = c->offered.matches(event);
        if (!offered && !c->hatched.matches(event)) continue;
        // Both payloads open with the player.
        const auto player = field_of(event.payload, &PetsPlayer::player);
        if (!player) continue;
        const auto [joined, key] = world::is_player(world, *player);
        // Someone who has left since the event has no screen to address.
        if (!joined) continue;
        if (offered) {
            if (auto sheet = egg_sheet(world, field_of(event.payload, &EggOffered::egg))) {
                out.emplace_back(key, ui::kind::Open{std::move(*sheet)});
            }
        } else {
            out.emplace_back(key, ui::kind::Close{sheet_number});
        }
    }
    return out;
}

void pets_ui_reply(world::World& world, ScriptId player, const dravo::net::UiReply& reply) {
    namespace reply_kind = dravo::net::ui_reply;
    if (const auto* close = std::get_if<reply_kind::MenuClose>(&reply)) {
        if (close->menu != sheet_number) return;
        auto collection = pet_collection_of(world, player);
        // With no offer left, as after a hatch, a close writes nothing.
        if (!collection || collection->offer.empty()) return;
        collection->offer.clear();
        write_pet_collection(world, player, *collection);
        return;
    }
    const auto* pick = std::get_if<reply_kind::MenuPick>(&reply);
    if (!pick || pick->menu != sheet_number) return;
    const auto collection = pet_collection_of(world, player);
    // A late pick from a sheet whose offer was since replaced or cleared ends here.
    if (!collection || collection->offer.empty() || pick->id != collection->offer) return;
    const Egg* egg = egg_by_id(world, pick->id);
    if (!egg) return;
    hatch(world, player, *egg);
}

std::vector<std::array<float, 3>> affordable_egg_stands(const world::World& world,
                                                        ScriptId player) {
    const auto collection = pet_collection_of(world, player);
    // With storage full `hatch` would refuse, so no stand is worth naming whatever its price.
    if (!collection ||
        collection->pets.size() >= static_cast<std::size_t>(pets_settings(world).storage)) {
        return {};
    }
    const auto stand_kind = world::kind_of(world, &PetsContext::egg_stand);
    const auto transform = world::kind_of(world, &PetsContext::transform);
    if (!stand_kind || !transform) return {};
    std::vector<EggStandSeen> stands;
    // Asking for both kinds leaves out stands that have no place in the world.
    const world::KindIndex kinds[] = {*stand_kind, *transform};
    for (const ScriptId id : world::query_ids(world, kinds)) {
        EggStandSeen seen;
        seen.id = id;
        if (const ValueList* values = world::component_values(world, id, *stand_kind)) {
            seen.egg = field_of(*values, &EggStandRecord::egg);
        }
        if (const auto at = world::position_of(world, id)) seen.position = {{at->x, at->y, at->z}};
        stands.push_back(std::move(seen));
    }
    const std::int64_t coins = wallet_balance(world, player).value_or(0);
    const PetsContext* c = pets_context(world);
    return c ? stands_within_budget(stands, c->eggs, coins) : std::vector<std::array<float, 3>>{};
}

}  // namespace morva::blocks
