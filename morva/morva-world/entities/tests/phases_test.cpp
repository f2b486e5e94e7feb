// Places: visibility between players and entities, places of points, effect filtering, place
// owners and bases.

#include "morva/morva-world/entities/phases.h"

#include <gtest/gtest.h>

#include "morva/morva-world/entities/place_events.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world {
namespace {

using namespace testing;

// Four players joined in a fixed order, which gives them keys 1 to 4. `world` must stay declared
// ahead of the players, because members are initialized in declaration order and each player's
// initializer joins that world; the constructor body then writes the places.
struct PlacesWorld {
    explicit PlacesWorld(std::vector<blocks::BlockDescriptor> extra = {})
        : world(core_world(std::move(extra))) {
        set_phase(world, host.second, "base", 1, 3);
        set_phase(world, guest.second, "base", 1, 3);
        set_phase(world, lobby.second, "", std::nullopt, 0);
    }
    World world;
    // Players: host (key 1) at home in base slot 3, guest (key 2) visiting the host,
    // lobby (key 3) with an unowned empty-map phase, loose (key 4) without phase.
    JoinedPlayer host = *join_player_entity(world, "Host");
    JoinedPlayer guest = *join_player_entity(world, "Guest");
    JoinedPlayer lobby = *join_player_entity(world, "Lobby");
    JoinedPlayer loose = *join_player_entity(world, "Loose");
    // Spawns an entity without other components and writes its Phase; owner 0 makes the place
    // unowned.
    ScriptId thing(std::string map, std::uint32_t owner, std::uint32_t slot) {
        ScriptId id = *allocate_script_id(world);
        spawn_with_id(world, id);
        set_phase(world, id, std::move(map), owner, slot);
        return id;
    }
};

TEST(Phases, Visibility) {
    PlacesWorld p;
    World& w = p.world;
    ScriptId plain = *allocate_script_id(w);
    spawn_with_id(w, plain);
    ScriptId home3 = p.thing("base", 1, 3), home4 = p.thing("base", 1, 4);
    ScriptId other = p.thing("base", 2, 3), lobby_own = p.thing("", 3, 9);
    ScriptId lobby_shared = p.thing("", 0, 0), loose_own = p.thing("x", 4, 1);
    struct Case {
        PlayerKey key;
        ScriptId entity;
        bool visible;
    };
    // Player 1 misses `home4` by its slot and `other` by its owner. Player 3 sees `lobby_own`
    // despite slot 9, since it owns that place, and player 4 sees `loose_own` for the same reason
    // though it has no Phase itself. `plain` has no Phase and so is hidden from neither player
    // asked, and the unknown key 99 sees even `home3`.
    const Case cases[] = {
        {1, plain, true},         {1, home3, true},     {1, home4, false},
        {1, other, false},        {2, home3, true},     {2, other, false},
        {3, lobby_own, true},     {3, home3, false},    {3, lobby_shared, true},
        {1, lobby_shared, false}, {4, loose_own, true}, {4, home3, false},
        {4, plain, true},         {99, home3, true},    {2, p.host.second, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(same_phase(w, c.key, c.entity), c.visible) << c.key << " " << c.entity;
    }
    EXPECT_FALSE(is_visitor(w, p.host.second));
    EXPECT_TRUE(is_visitor(w, p.guest.second));
    EXPECT_FALSE(is_visitor(w, p.loose.second));
    // `home3` stands in an owned place as well, but it is not a player.
    EXPECT_FALSE(is_visitor(w, home3));
    EXPECT_EQ(player_phase(w, 2), (std::pair{true, 1u}));
    EXPECT_EQ(player_phase(w, 4), (std::pair{false, 0u}));
    auto members = phase_members(w);
    // Six things and the three players with a Phase; `loose` and `plain` have none.
    EXPECT_EQ(members.size(), 9u);
    EXPECT_EQ(std::get<2>(members.at(home4)), 4u);
}

TEST(Phases, MalformedPhaseCountsAsNone) {
    PlacesWorld p;
    ScriptId bad = p.thing("base", 2, 3);
    // The slot is missing, as `set_component` does not complete the list the way a spawn does.
    // Taken as a place, owner 2 would hide the entity from player 1; as malformed it stays
    // visible.
    set_component(p.world, bad, *phase_kind(p.world), {Value::string("base"), Value::integer(2)});
    EXPECT_FALSE(phase_of(p.world, bad));
    EXPECT_TRUE(same_phase(p.world, 1, bad));
}

TEST(Phases, PlacesOfPointsAndEffects) {
    PlacesWorld p;
    World& w = p.world;
    EXPECT_FALSE(phases_active(w));
    EXPECT_TRUE(point_in_player_place(w, 4, {0, 0, 0}));  // nothing decides places
    EXPECT_FALSE(effects_in_player_place(w, 1, {}));

    // The first box spans x 0 to 10 and the second x 20 to 30, so x = 25 lies in owner 2's base
    // and x = 50 in none.
    set_world_bases(
        w, Bases{"base", {{1, 3, {0, 0, 0}, {10, 10, 10}}, {2, 4, {20, 0, 0}, {30, 5, 5}}}});
    EXPECT_TRUE(phases_active(w));
    EXPECT_TRUE(point_in_player_place(w, 1, {10, 10, 10}));  // on the face
    EXPECT_FALSE(point_in_player_place(w, 1, {25, 1, 1}));
    EXPECT_TRUE(point_in_player_place(w, 3, {50, 0, 0}));   // the lobby: empty map, slot 0
    EXPECT_FALSE(point_in_player_place(w, 4, {50, 0, 0}));  // no phase: no point is its
    EXPECT_TRUE(point_in_player_place(w, 99, {25, 1, 1}));
    EXPECT_EQ(base_at_point(w, {25, 1, 1})->owner, 2u);
    EXPECT_EQ(base_by_owner(w, 1)->slot, 3u);
    EXPECT_FALSE(base_by_owner(w, 5));

    // A positioned sound named by its letter, or a shake (no point) for "c".
    auto ev = [](std::optional<schema::Vec3> point, std::string kind) {
        if (!point) return EffectEvent{{}, Effect{dravo::net::effect::Music{std::move(kind)}}};
        return EffectEvent{
            {}, Effect{dravo::net::effect::Sound{dravo::net::effect::Named{kind}, point, 1}}};
    };
    // Works for the two effects `ev` builds; `std::get` throws on other kinds.
    auto kind_of = [](const EffectEvent& e) {
        if (const auto* music = std::get_if<dravo::net::effect::Music>(&e.effect)) {
            return *music->name;
        }
        return std::get<dravo::net::effect::Named>(
                   std::get<dravo::net::effect::Sound>(e.effect).sound)
            .name;
    };
    // The first point is in the host's box and the second event has no point, so nothing is left
    // out and no new list comes back.
    std::vector<EffectEvent> all_pass = {ev({{1, 1, 1}}, "a"), ev({}, "b")};
    EXPECT_FALSE(effects_in_player_place(w, 1, all_pass));
    // For player 1 the points at x 25 and 26 lie in the other base, so `b` and `d` go; `c` has no
    // point and stays. The rest keep their order.
    std::vector<EffectEvent> mixed = {ev({{1, 1, 1}}, "a"), ev({{25, 1, 1}}, "b"), ev({}, "c"),
                                      ev({{26, 1, 1}}, "d"), ev({{2, 2, 2}}, "e")};
    auto kept = effects_in_player_place(w, 1, mixed);
    ASSERT_TRUE(kept);
    std::string kinds;
    for (const auto& e : *kept) kinds += kind_of(e);
    EXPECT_EQ(kinds, "ace");

    // With the bases gone, the kit's hooks are what decides places from here on.
    set_world_bases(w, std::nullopt);
    EXPECT_FALSE(world_bases(w));
    install_kit_slots(w, {{"rpg", blocks::KitHooks{}}});
    // Points with x above 0 map to slot 3 of `base`, which is where the host stands. None for the
    // other points means the unowned place, so the lobby player gets x = -1.
    w.kits[0].second.place_at = [](const World&, schema::Vec3 pt) {
        return pt.x > 0 ? std::optional(KitPlace{"base", 3}) : std::nullopt;
    };
    w.kits[0].second.phases_hook = [](const World&) { return true; };
    EXPECT_TRUE(phases_active(w));
    EXPECT_TRUE(point_in_player_place(w, 1, {1, 0, 0}));
    EXPECT_FALSE(point_in_player_place(w, 3, {1, 0, 0}));
    EXPECT_TRUE(point_in_player_place(w, 3, {-1, 0, 0}));
    EXPECT_TRUE(phase_view(w, 1));
    EXPECT_FALSE(phase_view(w, 9));
}

// A block with two events, queued as place events by their handles.
blocks::BlockDescriptor stall_block() {
    blocks::BlockDescriptor d;
    d.name = "stall";
    d.events = {{"Bought", {}}, {"Opened", {}}};
    return d;
}

EventHandle stall_event(const World& w, std::uint32_t event) {
    // The block's index depends on what else the world was built with, so it is looked up by name.
    for (std::size_t b = 0; b < w.blocks.size(); ++b) {
        if (w.blocks[b].descriptor.name == "stall") return {static_cast<std::uint32_t>(b), event};
    }
    return {};
}

TEST(Phases, PlaceOwnersAndPlaceEvents) {
    PlacesWorld p;
    World& w = p.world;
    Value guest = Value::entity(p.guest.second);
    // The guest's Phase names owner key 1, and that key leads to the host's entity.
    EXPECT_EQ(place_owner(w, &guest), Value::entity(p.host.second));
    Value lobby = Value::entity(p.lobby.second);
    EXPECT_EQ(place_owner(w, &lobby), Value::entity(std::nullopt));
    Value number = Value::integer(1);
    EXPECT_EQ(place_owner(w, &number), Value::entity(std::nullopt));
    EXPECT_EQ(place_owner(w, nullptr), Value::entity(std::nullopt));

    auto host_key = p.host.first;
    set_phase(w, p.host.second, "", std::nullopt, 0);
    remove_player(w.players, host_key);  // the owner has left
    // The guest's Phase still names key 1; the result is empty because no player has that key any
    // more.
    EXPECT_EQ(place_owner(w, &guest), Value::entity(std::nullopt));
}

// A world notes once, when its blocks are set, whether the game uses the places block; only
// then do place events carry the owner of the place.
TEST(Phases, PlaceEventsCarryTheOwnerOnlyInAGameWithPlaces) {
    for (const bool places : {false, true}) {
        SCOPED_TRACE(places ? "with places" : "without places");
        std::vector<blocks::BlockDescriptor> extra{stall_block()};
        if (places) {
            blocks::BlockDescriptor d;
            d.name = "places";
            d.keeps_places = true;
            extra.push_back(std::move(d));
        }
        PlacesWorld p(std::move(extra));
        World& w = p.world;
        EXPECT_EQ(w.uses_places, places);
        const Value guest = Value::entity(p.guest.second);
        const Value host = Value::entity(p.host.second);
        const Value none = Value::entity(std::nullopt);

        // Drops whatever the set-up queued, so that indices 0 to 2 below are the three events
        // emitted here.
        w.events.clear();
        emit_place_event(w, stall_event(w, 0), {guest});
        emit_place_event(w, stall_event(w, 1), {});
        emit_place_event(w, stall_event(w, 0), {host});
        ASSERT_EQ(w.events.size(), 3u);
        EXPECT_TRUE(stall_event(w, 0).matches(w.events[0]));
        // The owner comes from the first payload value: the guest yields the host, an empty
        // payload yields the empty `Entity`, and the host at home yields itself, so it appears
        // twice.
        EXPECT_EQ(w.events[0].payload, places ? (ValueList{guest, host}) : (ValueList{guest}));
        EXPECT_EQ(w.events[1].payload, places ? (ValueList{none}) : (ValueList{}));
        EXPECT_EQ(w.events[2].payload, places ? (ValueList{host, host}) : (ValueList{host}));
    }
}

}  // namespace
}  // namespace morva::world
