// The management-2d starter under `dev --headless` with two real clients, one sending its input
// at the tick and one every 50 ms: each player's colony starts as it joins, with the goal of
// its first step sent to its owner; the starter rooms already meet it, so within the colony's
// first seconds the goal moves on to growing the crew; three colonists arrive where the owner
// stands, and the quartermaster walks to the water still while the farmer works where it came
// in and the keeper waits at the airlock. The owner taps an empty room slot for the build
// menu, taps a room to see it, and drags a colonist into the air pump to give them work there.
// Each owner picks a kelp farm from the menu of an empty slot and builds it against the back
// wall: it stands in that slot, is paid for, refuses a second room in the slot and makes kelp
// for the stock. A colony is saved: on the game server of `dev` with a save folder,
// stopped and started again, it comes back as it was with what it made while its owner was
// away, and a card tells of the time away.

#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <functional>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dravo/dravo-server/session/local_server.h"
#include "lib/base/function_ref.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/input/input_wire.h"
#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/play_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
namespace ui = dravo::net::ui;
using namespace std::chrono_literals;
using dravo::net::ClientMessage;

// The texts of the "Goal" remote events `p` was sent for its own colony, in order.
std::vector<std::string> home_goals(const e2e::PlayClient& p) {
    std::vector<std::string> texts;
    for (const auto& remote : p.remotes) {
        if (remote.name != "Goal") continue;
        std::optional<std::string> text;
        bool home = false;
        for (const auto& value : remote.values) {
            if (value.as_str()) text = *value.as_str();
            if (value.as_bool()) home = *value.as_bool();
        }
        if (text && home) texts.push_back(*text);
    }
    return texts;
}

// Where a colony's colonists came in (the owner's feet) and which they are.
struct CrewSeen {
    morva::schema::Vec3 origin{};
    std::map<std::uint32_t, morva::schema::Vec3> crew;
};

// `other` keeps up when it has joined.
void colony_starts(e2e::PlayClient& p, e2e::PlayClient& other, CrewSeen* seen = nullptr) {
    p.company.clear();
    if (other.client) p.company.push_back(&other);
    ASSERT_TRUE(p.idle_until([&] { return p.position().has_value(); }, 300, "position"))
        << p.failure;
    std::set<std::uint32_t> before;
    for (const auto& [id, view] : p.entities) before.insert(id);
    const auto origin = *p.position();

    // The first goal, then the next once the colony has run a second.
    ASSERT_TRUE(p.idle_until([&] { return home_goals(p).size() >= 2; }, 300, "second goal"))
        << p.failure;
    const std::vector<std::string> goals = home_goals(p);
    EXPECT_EQ(goals[0], "Build a kelp farm, a water still and an air pump");
    EXPECT_EQ(goals[1], "Grow the colony to five colonists");

    // Three colonists come in where the owner stands (the owner came in from above and has
    // landed since, so only the row along the floor is compared).
    std::map<std::uint32_t, morva::schema::Vec3> crew;
    ASSERT_TRUE(p.idle_until(
        [&] {
            crew.clear();
            for (const auto& [id, view] : p.entities) {
                if (before.contains(id) || id == other.entity) continue;
                const auto at = view.position();
                if (at && std::fabs(at->x - origin.x) < 1.5) crew[id] = *at;
            }
            return crew.size() == 3;
        },
        300, "three colonists"))
        << p.failure;

    // One of them walks to the water still, 3 m along the row; the others stay.
    std::map<std::uint32_t, double> moved;
    ASSERT_TRUE(p.idle_until(
        [&] {
            std::size_t there = 0;
            for (const auto& [id, start] : crew) {
                const auto at = p.position_of(id);
                if (!at) return false;
                moved[id] = std::fabs(at->x - start.x);
                // A walker stops once within a metre of where it was sent.
                there += moved[id] > 1.5 && std::fabs(at->x - (origin.x + 3)) <= 1.05 ? 1 : 0;
            }
            return there == 1;
        },
        450, "a colonist at the water still"))
        << p.failure;
    int stayed = 0;
    for (const auto& [id, distance] : moved) stayed += distance < 0.5 ? 1 : 0;
    EXPECT_EQ(stayed, 2);
    p.company = {};
    if (seen) *seen = {{origin.x, origin.y - 0.9f, origin.z}, crew};
}

// The starter under `dev --headless`, and two players not yet joined: Ann sends her input at
// the tick, Bob every 50 ms.
class CliStarterManagementDev : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.empty());
        ASSERT_FALSE(url.empty()) << dev.out << dev.err;
        ann.dev = bob.dev = &dev;
        bob.pace = e2e::Pace::every_50ms;
    }

    e2e::TempDir home;
    fs::path dir = e2e::init_starter(home.path(), "management-2d");
    e2e::Running dev{{"dev", "--headless", dir.string()}};
    std::string url = e2e::server_url(dev);
    e2e::PlayClient ann, bob;
};

TEST_F(CliStarterManagementDev, EachColonyStartsSetsItsGoalAndPutsItsCrewToWork) {
    ASSERT_TRUE(ann.join(url, "ann")) << ann.failure;
    ASSERT_NO_FATAL_FAILURE(colony_starts(ann, bob));
    ASSERT_TRUE(bob.join(url, "bob")) << bob.failure;
    ASSERT_NO_FATAL_FAILURE(colony_starts(bob, ann));
    // Ann's goals are hers alone: Bob's colony sent her nothing.
    EXPECT_EQ(home_goals(ann).size(), 2u);

    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    EXPECT_EQ(dev.out.find("Runtime: "), std::string::npos) << dev.out;
    EXPECT_EQ(dev.err.find("Runtime: "), std::string::npos) << dev.err;
}

// The middle of room slot `slot` (1 to 9, three across from the lower left) of the base whose
// lower middle slot is `middle`.
morva::schema::Vec3 slot_middle(const morva::schema::Vec3& middle, int slot) {
    const int column = (slot - 1) % 3, row = (slot - 1) / 3;
    return {middle.x + 3.0f * static_cast<float>(column - 1),
            middle.y + 2.2f * static_cast<float>(row), middle.z};
}

// The lower middle room slot of the base nearest to `p`: of the pieces that stand 1 m up with
// one 3 m to either side and one a floor above, the nearest.
std::optional<morva::schema::Vec3> base_middle(const e2e::PlayClient& p) {
    const auto own = p.position();
    if (!own) return std::nullopt;
    auto piece_at = [&](float x, float y) {
        for (const auto& [id, view] : p.entities) {
            const auto at = view.position();
            if (at && std::fabs(at->x - x) < 0.01 && std::fabs(at->y - y) < 0.01) return true;
        }
        return false;
    };
    std::optional<morva::schema::Vec3> best;
    for (const auto& [id, view] : p.entities) {
        const auto at = view.position();
        if (!at || std::fabs(at->y - 1) > 0.01 || !piece_at(at->x - 3, 1) ||
            !piece_at(at->x + 3, 1) || !piece_at(at->x, 3.2f)) {
            continue;
        }
        if (!best || std::fabs(at->x - own->x) < std::fabs(best->x - own->x)) best = *at;
    }
    return best;
}
std::array<std::int32_t, 3> mm(const morva::schema::Vec3& at) {
    return {morva::world::press_mm(at.x), morva::world::press_mm(at.y),
            morva::world::press_mm(at.z)};
}

// One input carrying `press`.
dravo::net::InputState pressing(morva::world::Press press) {
    morva::world::ControlInput input;
    input.press = press;
    return morva::world::wire_input_of(input);
}

bool tap(e2e::PlayClient& p, const morva::schema::Vec3& at) {
    morva::world::TapPress press;
    press.point = mm(at);
    press.normal = {0, 0, 1000};
    return p.exchange(pressing(morva::world::tap_press(press))) && p.idle();
}

// Holds `npc` for a few inputs, then lets it go at `at`.
bool drag(e2e::PlayClient& p, std::uint32_t npc, const morva::schema::Vec3& at) {
    for (int i = 0; i < 8; ++i) {
        morva::world::DragPress press;
        press.dragged = npc;
        press.pointer = mm(at);
        if (const auto now = p.position_of(npc)) press.pointer = mm(*now);
        if (!p.exchange(pressing(morva::world::drag_press(press)))) return false;
    }
    morva::world::DragPress release;
    release.dragged = npc;
    release.pointer = mm(at);
    release.phase = 1;
    return p.exchange(pressing(morva::world::drag_press(release))) && p.idle();
}

bool is_toast(const dravo::net::UiMessageDto& message) {
    return std::holds_alternative<ui::kind::Toast>(message);
}

TEST_F(CliStarterManagementDev, TheOwnerTapsForTheBuildMenuSeesARoomAndDragsAColonistToWork) {
    ASSERT_TRUE(bob.join(url, "bob")) << bob.failure;
    ASSERT_TRUE(ann.join(url, "ann")) << ann.failure;
    CrewSeen seen;
    ASSERT_NO_FATAL_FAILURE(colony_starts(ann, bob, &seen));
    ann.company = {&bob};

    // A tap on the empty middle slot of the second floor opens the build menu.
    const auto middle = base_middle(ann);
    ASSERT_TRUE(middle);
    const auto workshop_slot = slot_middle(*middle, 5);
    std::size_t mark = ann.ui.size();
    ASSERT_TRUE(tap(ann, workshop_slot)) << ann.failure;
    EXPECT_TRUE(ann.wait_ui(
        mark,
        [](const dravo::net::UiMessageDto& m) { return std::holds_alternative<ui::kind::Open>(m); },
        "build menu"))
        << ann.failure << dev.out << dev.err;

    // A tap on the kelp farm tells what it is.
    mark = ann.ui.size();
    ASSERT_TRUE(tap(ann, slot_middle(*middle, 2))) << ann.failure;
    EXPECT_TRUE(ann.wait_ui(mark, e2e::toast_of("Kelp farm, level 1"), "room toast"))
        << ann.failure;

    // A colonist still where it came in, dragged into the air pump, works there from then on.
    std::optional<std::uint32_t> idle;
    for (const auto& [id, start] : seen.crew) {
        const auto at = ann.position_of(id);
        if (at && std::fabs(at->x - start.x) < 0.5) idle = id;
    }
    ASSERT_TRUE(idle);
    mark = ann.ui.size();
    ASSERT_TRUE(drag(ann, *idle, slot_middle(*middle, 4))) << ann.failure;
    const auto moved = ann.wait_ui(mark, is_toast, "job toast");
    ASSERT_TRUE(moved) << ann.failure << dev.out;
    const std::string said = std::get<ui::kind::Toast>(ann.ui[*moved]).text;
    EXPECT_TRUE(said == "Farmer now works in the Air pump" ||
                said == "Keeper now works in the Air pump")
        << said;
    ann.company = {};

    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    for (const std::string* text : {&dev.out, &dev.err}) {
        EXPECT_EQ(text->find("script error"), std::string::npos) << *text;
        EXPECT_EQ(text->find("warning"), std::string::npos) << *text;
    }
}

// The amount of `resource` the player's own entity holds, or none.
std::optional<std::int64_t> held(const e2e::PlayClient& p, const std::string& resource) {
    std::optional<std::int64_t> amount;
    p.own([&](const morva::schema::ValueList& values) {
        const auto* ids = values.size() == 2 ? values[0].as_list() : nullptr;
        const auto* amounts = values.size() == 2 ? values[1].as_list() : nullptr;
        for (std::size_t i = 0; ids && amounts && i < ids->size() && i < amounts->size(); ++i) {
            const auto* id = (*ids)[i].as_str();
            if (id && *id == resource && (*amounts)[i].as_int()) amount = *(*amounts)[i].as_int();
        }
        return amount.has_value();
    });
    return amount;
}

// Whether the player holds the item `item` in its equipped slot.
bool holding(const e2e::PlayClient& p, const std::string& item) {
    return p.own([&](const morva::schema::ValueList& values) {
        // The inventory: its slots' items, their counts and the equipped slot, first.
        const auto* ids = values.size() >= 3 ? values[0].as_list() : nullptr;
        const auto* slot = values.size() >= 3 ? values[2].as_int() : nullptr;
        if (!ids || !slot || *slot < 1 || static_cast<std::size_t>(*slot) > ids->size()) {
            return false;
        }
        const auto* id = (*ids)[static_cast<std::size_t>(*slot - 1)].as_str();
        return id && *id == item;
    });
}

// The pieces of placeable `placeable` placed by the player `owner`, by entity.
std::map<std::uint32_t, morva::schema::Vec3> pieces(const e2e::PlayClient& p,
                                                    const std::string& placeable,
                                                    std::uint32_t owner) {
    const morva::schema::ValueList placed{
        morva::schema::Value::string(placeable),
        morva::schema::Value::entity(owner)};
    std::map<std::uint32_t, morva::schema::Vec3> out;
    for (const auto& [id, view] : p.entities) {
        if (view.holds(placed) && view.position()) out[id] = *view.position();
    }
    return out;
}

// A build request for the held piece of row `index` with its centre at `at`, against a wall
// that looks out of the screen, as the side-view builder sends it for a tap on the back wall.
bool place_against_wall(e2e::PlayClient& p, std::uint8_t index, const morva::schema::Vec3& at) {
    morva::world::PlacePress press;
    press.point = mm(at);
    press.orientation = {index, 3, 0};
    return p.exchange(pressing(morva::world::place_press(press))) && p.idle();
}

// `p`, whose colony has started, taps the empty middle slot of its base's second floor, picks
// a kelp farm from the build menu and builds it there.
void builds_a_kelp_farm(e2e::PlayClient& p) {
    const auto middle = base_middle(p);
    ASSERT_TRUE(middle);
    const auto slot = slot_middle(*middle, 5);

    // The empty middle slot of the second floor: the build menu, with the kelp farm for sale.
    std::size_t mark = p.ui.size();
    ASSERT_TRUE(tap(p, slot)) << p.failure;
    const auto menu = p.wait_ui(
        mark,
        [](const dravo::net::UiMessageDto& m) { return std::holds_alternative<ui::kind::Open>(m); },
        "build menu");
    ASSERT_TRUE(menu) << p.failure;
    const auto& open = std::get<ui::kind::Open>(p.ui[*menu]);
    EXPECT_EQ(open.menu.title, "Build");
    const auto* shop = std::get_if<ui::menu_body::Shop>(&open.menu.body);
    ASSERT_TRUE(shop);
    bool for_sale = false;
    for (const auto& item : shop->items) {
        for_sale = for_sale || (item.id == "kelp_farm" && item.price == 8 && item.locked.empty());
    }
    EXPECT_TRUE(for_sale);

    // Picking it puts it in the owner's hands.
    ASSERT_TRUE(p.client->send(
        {ClientMessage::UiReply{dravo::net::ui_reply::MenuPick{open.menu.menu, "kelp_farm", "", 0}}}));
    ASSERT_TRUE(p.idle_until([&] { return holding(p, "kelp_farm"); }, 150, "kelp farm in hand"))
        << p.failure;
    const auto pearls = held(p, "pearls");
    ASSERT_TRUE(pearls);

    // Aimed at the slot off its middle, against the back wall: the room stands in the middle
    // of the slot, in front of it, and is paid for.
    mark = p.ui.size();
    const morva::schema::Vec3 aimed{slot.x + 0.7f, slot.y - 0.4f, -1};
    ASSERT_TRUE(place_against_wall(p, 1, aimed)) << p.failure;
    EXPECT_TRUE(p.wait_ui(mark, e2e::toast_of("Kelp farm built"), "built toast"))
        << p.failure;
    std::map<std::uint32_t, morva::schema::Vec3> built;
    ASSERT_TRUE(p.idle_until(
        [&] {
            built = pieces(p, "kelp_farm", p.entity);
            return !built.empty();
        },
        150, "the kelp farm"))
        << p.failure;
    ASSERT_EQ(built.size(), 1u);
    const auto at = built.begin()->second;
    EXPECT_NEAR(at.x, slot.x, 0.01);
    EXPECT_NEAR(at.y, slot.y, 0.01);
    EXPECT_LT(at.z, -0.4);
    EXPECT_TRUE(p.idle_until([&] { return held(p, "pearls") == *pearls - 8; }, 150, "the price"))
        << p.failure;

    // The slot now holds a room: another request for it builds nothing, and a tap on it tells
    // what it is.
    mark = p.ui.size();
    ASSERT_TRUE(place_against_wall(p, 1, {slot.x, slot.y, -1})) << p.failure;
    EXPECT_TRUE(p.wait_ui(mark, e2e::toast_of("That slot has a room"), "taken toast"))
        << p.failure;
    mark = p.ui.size();
    ASSERT_TRUE(tap(p, slot)) << p.failure;
    EXPECT_TRUE(p.wait_ui(mark, e2e::toast_of("Kelp farm, level 1"), "room toast"))
        << p.failure;
    EXPECT_EQ(pieces(p, "kelp_farm", p.entity).size(), 1u);

    // Two kelp farms make 0.8 kelp a second and three colonists eat 0.15: in eight seconds the
    // stock gains more than one farm alone would make.
    const auto kelp = held(p, "kelp");
    ASSERT_TRUE(kelp);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < 8s) ASSERT_TRUE(p.idle()) << p.failure;
    const auto later = held(p, "kelp");
    ASSERT_TRUE(later);
    EXPECT_GE(*later - *kelp, 4) << *kelp << " then " << *later;
}

TEST_F(CliStarterManagementDev, ARoomPickedForAnEmptySlotIsBuiltThereAndItsOutputReachesTheStock) {
    ASSERT_TRUE(ann.join(url, "ann")) << ann.failure;
    ASSERT_TRUE(bob.join(url, "bob")) << bob.failure;
    for (auto [player, other] : {std::pair{&ann, &bob}, std::pair{&bob, &ann}}) {
        SCOPED_TRACE(player->pace == e2e::Pace::tick ? "at the tick" : "every 50 ms");
        player->company = {other};
        ASSERT_TRUE(player->idle_until([&] { return home_goals(*player).size() >= 2; }, 300,
                                       "colony"))
            << player->failure;
        ASSERT_NO_FATAL_FAILURE(builds_a_kelp_farm(*player)) << dev.out << dev.err;
        player->company = {};
    }

    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    for (const std::string* text : {&dev.out, &dev.err}) {
        EXPECT_EQ(text->find("script error"), std::string::npos) << *text;
        EXPECT_EQ(text->find("warning"), std::string::npos) << *text;
    }
}

// The texts of a panel's tree.
void panel_texts(const ui::UiNode& node, std::vector<std::string>& out) {
    if (const auto* text = std::get_if<ui::element::Text>(&node.element)) {
        out.push_back(text->text);
    }
    for (const auto& child : node.children) panel_texts(child, out);
}

// One run of the `dev` preset with a save folder: Ann joins, plays until `enough` holds of
// what she was sent, and leaves; the server is stopped as Ctrl+C stops it.
void one_run(const fs::path& game, const fs::path& saves,
             base::FunctionRef<bool(const e2e::PlayClient&)> enough, e2e::PlayClient& ann) {
    auto options = dravo::server::dev_server_options(game);
    options.watch = false;
    options.save_folder = saves;
    auto server = dravo::server::start_local_server(options);
    ASSERT_TRUE(server) << server.error().to_string();
    ASSERT_TRUE(ann.join("ws://127.0.0.1:" + std::to_string(server->ready.ws_addr.port), "Ann"))
        << ann.failure;
    EXPECT_TRUE(ann.idle_until([&] { return enough(ann); }, 600, "the colony")) << ann.failure;
    ann.client.reset();
    std::raise(SIGINT);
    for (int i = 0; i < 100 && !server->ended.finished(); ++i) server->ended.take_for(100ms);
    EXPECT_TRUE(server->ended.finished());
    dravo::server::join_ended_server(*server);
}

TEST(CliStarterManagement, AColonyComesBackWithWhatItMadeWhileItsOwnerWasAway) {
    e2e::TempDir home;
    const fs::path game = e2e::init_starter(home.path(), "management-2d");
    ASSERT_FALSE(game.empty());
    const fs::path saves = home.path() / "saves";

    // The first visit: a new colony, whose starter rooms meet the first goal at once.
    e2e::PlayClient first;
    ASSERT_NO_FATAL_FAILURE(one_run(game, saves, [](const e2e::PlayClient& p) {
        return home_goals(p).size() >= 2;
    }, first));
    EXPECT_EQ(home_goals(first)[0], "Build a kelp farm, a water still and an air pump");

    // Ten minutes pass: the save says it was written then.
    const fs::path save = saves / "players" / "Ann.json";
    std::string text;
    {
        std::ifstream in(save);
        std::stringstream read;
        read << in.rdbuf();
        text = read.str();
    }
    std::smatch at;
    ASSERT_TRUE(std::regex_search(text, at, std::regex(R"("at"\s*:\s*(\d+))"))) << text;
    const std::string earlier = std::to_string(std::stoull(at[1]) - 600);
    text.replace(static_cast<std::size_t>(at.position(1)), static_cast<std::size_t>(at.length(1)),
                 earlier);
    std::ofstream(save, std::ios::trunc) << text;

    // The second visit: the colony comes back at its second goal, and the card tells of the
    // ten minutes away and what the rooms made.
    e2e::PlayClient second;
    std::vector<std::string> card;
    ASSERT_NO_FATAL_FAILURE(one_run(game, saves, [&](const e2e::PlayClient& p) {
        for (const auto& message : p.ui) {
            const auto* panel = std::get_if<ui::kind::Panel>(&message);
            const auto* show = panel ? std::get_if<ui::panel_op::Show>(&panel->op) : nullptr;
            if (show && show->id == "away") {
                card.clear();
                panel_texts(show->root, card);
            }
        }
        return !card.empty() && !home_goals(p).empty();
    }, second));
    ASSERT_FALSE(home_goals(second).empty());
    EXPECT_EQ(home_goals(second)[0], "Grow the colony to five colonists");
    ASSERT_FALSE(card.empty());
    EXPECT_EQ(card[0], "While you were away (10 min)");
    // The kelp farm, the water still and the air pump made more than three colonists used.
    for (const char* resource : {"kelp", "water", "air"}) {
        bool told = false;
        for (const std::string& line : card) {
            told = told || (line.starts_with("+") && line.ends_with(std::string(" ") + resource));
        }
        EXPECT_TRUE(told) << resource;
    }
}

}  // namespace
