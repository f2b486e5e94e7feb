// The rpg starter played end to end: `dev --headless` on a copy of `rpg-2d` with a real client
// joined over WebSockets on 127.0.0.1. The client walks its hero tile by tile to the elder and
// presses; the kit's dialog, choice, shop and inn menus arrive with the kit's owner number and
// the client's picks answer them: a purchase and a rest change the coins, the bag and the
// hero's HP (as the copy's server script tells the client), refusals come back as toasts, and a battle
// shows its screens in order until the client closes the results card. A client that joins
// again under the same name starts over, as `dev` keeps no saves.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "lib/base/function_ref.h"
#include "morva/morva-kit-rpg/screen/messages.h"
#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/entity_view.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
namespace ui = dravo::net::ui;
using namespace std::chrono_literals;
using dravo::net::ClientMessage;
using dravo::net::UiMessageDto;
using morva::kit_rpg::ScreenMessage;

/// The kit's menus carry this owner number (a signed 32-bit number's bits).
constexpr std::uint32_t kit_owner = static_cast<std::uint32_t>(-17);

// Tells a player whenever its coins, potions or first hero's HP change.
constexpr const char* k_probe = R"(local Rpg = require("@blocks/rpg")
local Inventory = require("@blocks/inventory")
local Currency = require("@blocks/currency")
Remote.event("probe", { line = "" })
local last = {}
task.spawn(function()
    while true do
        task.wait(0.1)
        for _, p in Players.all() do
            local ok, line = pcall(function()
                local stats = Rpg.heroStats(p, "fox")
                return `purse {Currency.balance(p)} potions {Inventory.count(p, "potion")} hp {stats[4]}/{stats[5]}`
            end)
            if ok and line ~= last[p.id] then
                last[p.id] = line
                Remote.sendTo(p, "probe", { line = line })
            end
        end
    end
end)
)";

// A solid villager beside the elder asks whether to fight two slimes.
const nlohmann::json k_duel = nlohmann::json::parse(R"({"id": "duel", "x": 19, "y": 11,
  "pages": [{"trigger": "press", "prompt": "Talk", "solid": true,
    "sprite": "stock:npc_villager/walk",
    "commands": [{"cmd": "choice", "text": "Fight the slimes?", "options": ["Fight", "Leave"],
                  "branches": [[{"cmd": "battle", "troop": "slimes"}], []]}]}]})");

// The starter's copy with 50 starting coins, the duel and the probe.
fs::path write_copy(const e2e::TempDir& home) {
    const fs::path dir = e2e::init_starter(home.path(), "rpg-2d");
    if (dir.empty()) return dir;
    std::ofstream(dir / "tovlen.toml", std::ios::app)
        << "\n[blocks.currency]\nversion = \"1\"\n[blocks.currency.settings]\nstart = 50\n";
    nlohmann::json town = nlohmann::json::parse(std::ifstream(dir / "maps" / "town.json"));
    town["events"].push_back(k_duel);
    std::ofstream(dir / "maps" / "town.json") << town.dump(1);
    std::ofstream(dir / "server" / "probe.luau") << k_probe;
    return dir;
}

enum class Dir { Up, Down, Left, Right };

struct Tile {
    int x = 0, y = 0;
    bool operator==(const Tile&) const = default;
};

std::string show(Tile t) { return "(" + std::to_string(t.x) + ", " + std::to_string(t.y) + ")"; }

// One joined client: it sends an input for every message it reads, follows its character's
// position and keeps every UI message in arrival order.
struct Player {
    std::unique_ptr<e2e::GameClient> client;
    std::uint32_t entity = 0;
    e2e::EntityView view;
    std::optional<std::uint32_t> acked;
    std::uint32_t seq = 0;
    std::vector<UiMessageDto> ui;
    /// The copy's probe lines, in arrival order.
    std::vector<std::string> probes;
    std::string failure;
    // The map's corner in the world: the start tile's centre minus its tile numbers.
    double ox = 0, oz = 0;

    bool join(const std::string& url, const std::string& name) {
        auto made = e2e::GameClient::connect(url);
        if (!made) return fail("connect: " + made.error());
        client = std::move(*made);
        auto joined = client->join(name, 30s);
        if (!joined) return fail("join: " + joined.error());
        entity = joined->welcome.entity;
        return true;
    }
    bool fail(std::string why) {
        if (failure.empty()) failure = std::move(why);
        return false;
    }
    // Sends the input and reads one message.
    bool exchange(dravo::net::InputState input) {
        if (!failure.empty()) return false;
        input.seq = ++seq;
        if (auto sent = client->send({ClientMessage::Input{input, acked}}); !sent) {
            return fail("send: " + sent.error());
        }
        auto message = client->next(10s);
        if (!message) return fail("read: " + message.error());
        if (const auto* snapshot = std::get_if<dravo::net::server_dto::Snapshot>(&message->kind)) {
            acked = snapshot->update.tick();
            view.apply(snapshot->update, entity);
        } else if (const auto* shown = std::get_if<dravo::net::server_msg::Ui>(&message->kind)) {
            ui.push_back(shown->message);
        } else if (const auto* remote = std::get_if<dravo::net::server_msg::Remote>(&message->kind)) {
            if (remote->name == "probe" && !remote->values.empty() && remote->values[0].as_str()) {
                probes.push_back(*remote->values[0].as_str());
            }
        }
        return true;
    }
    bool idle() { return exchange({}); }
    bool reply(dravo::net::UiReply reply) {
        if (auto sent = client->send({ClientMessage::UiReply{std::move(reply)}}); !sent) {
            return fail("send: " + sent.error());
        }
        return true;
    }
    bool pick(const std::string& id, std::uint32_t quantity = 0) {
        return reply(dravo::net::ui_reply::MenuPick{kit_owner, id, "", quantity});
    }

    // Idles until a UI message after `from` passes `test`; its index, or none.
    std::optional<std::size_t> wait_ui(std::size_t from,
                                       base::FunctionRef<bool(const UiMessageDto&)> test,
                                       const std::string& what, int reads = 900) {
        for (int i = 0; i < reads; ++i) {
            for (std::size_t at = from; at < ui.size(); ++at) {
                if (test(ui[at])) return at;
            }
            if (!idle()) return std::nullopt;
        }
        fail("no " + what);
        return std::nullopt;
    }

    std::optional<morva::schema::Vec3> position() const { return view.position(); }
    static bool centred(double v) { return std::fabs(v - std::floor(v) - 0.5) < 0.02; }
    bool at_centre() const {
        const auto p = position();
        return p && centred(p->x) && centred(p->z);
    }
    Tile tile() const {
        const auto p = position();
        if (!p) return {-1, -1};
        return {static_cast<int>(std::floor(p->x - ox)), static_cast<int>(std::floor(p->z - oz))};
    }
    // Waits until the character has stood still on a tile centre for a while and takes that
    // tile as `start`.
    bool settle_on(Tile start) {
        std::optional<morva::schema::Vec3> last;
        int still = 0;
        for (int i = 0; i < 900 && still < 20; ++i) {
            if (!idle()) return false;
            const auto p = position();
            still = p && at_centre() && last && *last == *p ? still + 1 : 0;
            last = p;
        }
        if (still < 20) return fail("the character never stood on a tile centre");
        ox = last->x - (start.x + 0.5);
        oz = last->z - (start.y + 0.5);
        return true;
    }
    static dravo::net::InputState push(Dir d) {
        dravo::net::InputState input;
        if (d == Dir::Up) input.move_z = -1;
        if (d == Dir::Down) input.move_z = 1;
        if (d == Dir::Left) input.move_x = -1;
        if (d == Dir::Right) input.move_x = 1;
        return input;
    }
    // One step: pushes until the character leaves its centre, then lets go until it stands
    // on the next one.
    bool step(Dir d) {
        const Tile from = tile();
        int i = 0;
        for (; i < 90 && at_centre() && tile() == from; ++i) {
            if (!exchange(push(d))) return false;
        }
        for (int j = 0; j < 90 && !at_centre(); ++j) {
            if (!idle()) return false;
        }
        if (!at_centre() || tile() == from) return fail("no step from " + show(from));
        return true;
    }
    bool walk(Dir d, int n) {
        for (int i = 0; i < n; ++i) {
            if (!step(d)) return false;
        }
        return true;
    }
    // Pushes against a solid tile for a moment: the character turns and stays.
    bool turn(Dir d) {
        for (int i = 0; i < 8; ++i) {
            if (!exchange(push(d))) return false;
        }
        for (int i = 0; i < 4; ++i) {
            if (!idle()) return false;
        }
        return true;
    }
    bool press() {
        dravo::net::InputState input;
        input.interact = true;
        return exchange(input) && idle();
    }
};

const ui::MenuDto* kit_menu(const UiMessageDto& message) {
    const auto* open = std::get_if<ui::kind::Open>(&message);
    return open && open->menu.menu == kit_owner ? &open->menu : nullptr;
}

// A kit dialog showing `text`.
std::function<bool(const UiMessageDto&)> dialog_with(std::string text) {
    return [text](const UiMessageDto& message) {
        const auto* menu = kit_menu(message);
        const auto* dialog = menu ? std::get_if<ui::menu_body::Dialog>(&menu->body) : nullptr;
        return dialog && dialog->text == text;
    };
}

std::function<bool(const UiMessageDto&)> toast_of(std::string text) {
    return [text](const UiMessageDto& message) {
        const auto* toast = std::get_if<ui::kind::Toast>(&message);
        return toast && toast->text == text;
    };
}

bool kit_close(const UiMessageDto& message) {
    const auto* close = std::get_if<ui::kind::Close>(&message);
    return close && close->menu == kit_owner;
}

std::optional<ScreenMessage> screen_of(const UiMessageDto& message) {
    const auto* kit = std::get_if<ui::kind::KitView>(&message);
    if (!kit || kit->name != "rpg") return std::nullopt;
    return morva::kit_rpg::read_screen_message(kit->values);
}

const char* kind_name(ScreenMessage::Kind kind) {
    switch (kind) {
        case ScreenMessage::Kind::Open: return "open";
        case ScreenMessage::Kind::Play: return "play";
        case ScreenMessage::Kind::End: return "end";
        case ScreenMessage::Kind::Close: return "close";
    }
    return "?";
}

// Every hero that can act attacks the first enemy still standing.
morva::kit_rpg::ScreenAnswer attack_all(const morva::kit_rpg::View& view) {
    morva::kit_rpg::ScreenAnswer answer{.kind = morva::kit_rpg::ScreenAnswer::Kind::Round,
                                        .round = view.round};
    std::uint32_t enemy = 0;
    while (enemy < view.enemies.size() && view.enemies[enemy].hp <= 0) ++enemy;
    for (std::uint32_t hero = 0; hero < view.heroes.size(); ++hero) {
        if (!view.heroes[hero].can_act) continue;
        morva::rpg::Pick pick;
        pick.kind = morva::rpg::Pick::Kind::Attack;
        pick.enemy = enemy;
        answer.picks.push_back({hero, pick});
    }
    return answer;
}

struct Purse {
    long coins = -1, potions = -1, hp = -1, max_hp = -1;
};

// Idles until the client has more than `count` probe lines; the last one read.
Purse probe_after(Player& player, std::size_t count) {
    for (int i = 0; i < 900 && player.probes.size() <= count; ++i) {
        if (!player.idle()) break;
    }
    Purse p;
    if (player.probes.size() <= count) {
        player.fail("no probe line after " + std::to_string(count));
        return p;
    }
    std::sscanf(player.probes.back().c_str(), "purse %ld potions %ld hp %ld/%ld", &p.coins,
                &p.potions, &p.hp, &p.max_hp);
    return p;
}

TEST(CliRpgDev, TheStarterPlaysFromTheElderThroughABattleTheShopAndTheInn) {
    e2e::TempDir home;
    const fs::path dir = write_copy(home);
    ASSERT_FALSE(dir.empty());
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;

    Player p;
    ASSERT_TRUE(p.join(url, "hero")) << p.failure << dev.err;
    ASSERT_TRUE(p.settle_on({16, 12})) << p.failure << dev.err;

    // Up, then right along row 11 to below the elder, who stands at (18, 10).
    ASSERT_TRUE(p.step(Dir::Up)) << p.failure;
    ASSERT_TRUE(p.walk(Dir::Right, 2)) << p.failure;
    EXPECT_EQ(p.tile(), (Tile{18, 11})) << show(p.tile());
    ASSERT_TRUE(p.turn(Dir::Up)) << p.failure;
    EXPECT_EQ(p.tile(), (Tile{18, 11})) << show(p.tile());

    // The elder's text box, answered; the story script's goal toast; the box closes.
    std::size_t mark = p.ui.size();
    ASSERT_TRUE(p.press()) << p.failure;
    auto elder = p.wait_ui(mark, dialog_with("The forest grows dark. Will you look into it?"),
                           "elder dialog");
    ASSERT_TRUE(elder) << p.failure << dev.err;
    const auto& said = std::get<ui::menu_body::Dialog>(kit_menu(p.ui[*elder])->body);
    EXPECT_EQ(said.speaker, "Elder");
    ASSERT_EQ(said.replies.size(), 1u);
    EXPECT_EQ(said.replies[0].id, "next");
    mark = p.ui.size();
    ASSERT_TRUE(p.pick("next")) << p.failure;
    ASSERT_TRUE(p.wait_ui(mark, toast_of("Find the mage in the eastern forest"), "goal toast"))
        << p.failure;
    ASSERT_TRUE(p.wait_ui(mark, kit_close, "dialog close")) << p.failure;

    // The duel to the right: a choice, then the battle's screens in order until the card.
    ASSERT_TRUE(p.turn(Dir::Right)) << p.failure;
    mark = p.ui.size();
    ASSERT_TRUE(p.press()) << p.failure;
    auto choice = p.wait_ui(mark, dialog_with("Fight the slimes?"), "choice");
    ASSERT_TRUE(choice) << p.failure << dev.err;
    const auto& options = std::get<ui::menu_body::Dialog>(kit_menu(p.ui[*choice])->body).replies;
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0].id + "=" + options[0].label + " " + options[1].id + "=" + options[1].label,
              "0=Fight 1=Leave");
    mark = p.ui.size();
    ASSERT_TRUE(p.pick("0")) << p.failure;
    std::vector<std::string> screens;
    std::size_t seen = mark;
    for (int reads = 0; reads < 9000 && (screens.empty() || screens.back() != "close"); ++reads) {
        ASSERT_TRUE(p.idle()) << p.failure << dev.err;
        for (; seen < p.ui.size(); ++seen) {
            const auto screen = screen_of(p.ui[seen]);
            if (!screen) continue;
            const std::string kind = kind_name(screen->kind);
            if (screens.empty() || screens.back() != kind || kind == "play") {
                screens.push_back(kind);
            }
            if (screen->kind == ScreenMessage::Kind::End) {
                EXPECT_EQ(screen->end.outcome, "won");
                ASSERT_TRUE(p.reply(dravo::net::ui_reply::KitReply{
                    "rpg", morva::kit_rpg::encode_screen_answer({})}));
            } else if (screen->kind != ScreenMessage::Kind::Close && screen->view.choosing) {
                ASSERT_TRUE(p.reply(dravo::net::ui_reply::KitReply{
                    "rpg", morva::kit_rpg::encode_screen_answer(attack_all(screen->view))}));
            }
        }
    }
    ASSERT_GE(screens.size(), 4u) << testing::PrintToString(screens);
    EXPECT_EQ(screens.front(), "open");
    EXPECT_EQ(screens[1], "play");
    EXPECT_EQ(screens[screens.size() - 2], "end");
    EXPECT_EQ(screens.back(), "close");
    for (std::size_t i = 1; i + 2 < screens.size(); ++i) {
        EXPECT_EQ(screens[i], "play") << testing::PrintToString(screens);
    }
    ASSERT_TRUE(p.wait_ui(mark, kit_close, "choice close")) << p.failure;

    // Left along row 11 and up column 14 to below the shop at (14, 6).
    ASSERT_TRUE(p.walk(Dir::Left, 4)) << p.failure;
    ASSERT_TRUE(p.walk(Dir::Up, 4)) << p.failure;
    EXPECT_EQ(p.tile(), (Tile{14, 7})) << show(p.tile());
    ASSERT_TRUE(p.turn(Dir::Up)) << p.failure;
    const Purse before_shop = probe_after(p, 0);
    ASSERT_GE(before_shop.coins, 50) << p.failure;  // the start's 50 and the slimes' gold
    EXPECT_EQ(before_shop.potions, 0);
    mark = p.ui.size();
    ASSERT_TRUE(p.press()) << p.failure;
    ASSERT_TRUE(p.wait_ui(mark, dialog_with("Take a look!"), "shop greeting")) << p.failure;
    mark = p.ui.size();
    ASSERT_TRUE(p.pick("next")) << p.failure;
    auto shop = p.wait_ui(
        mark,
        [](const UiMessageDto& m) {
            const auto* menu = kit_menu(m);
            return menu && std::holds_alternative<ui::menu_body::Shop>(menu->body);
        },
        "shop");
    ASSERT_TRUE(shop) << p.failure;
    std::vector<std::string> wares;
    for (const auto& item : std::get<ui::menu_body::Shop>(kit_menu(p.ui[*shop])->body).items) {
        wares.push_back(item.id);
    }
    EXPECT_EQ(wares, (std::vector<std::string>{"potion", "ether", "antidote", "wooden_sword",
                                               "leather_vest"}));
    // Two potions at 8 coins each.
    ASSERT_TRUE(p.pick("potion", 2)) << p.failure;
    const Purse bought = probe_after(p, p.probes.size());
    EXPECT_EQ(bought.coins, before_shop.coins - 16) << p.probes.back();
    EXPECT_EQ(bought.potions, 2) << p.probes.back();
    // Ten swords cost more than the purse holds.
    mark = p.ui.size();
    ASSERT_TRUE(p.pick("wooden_sword", 10)) << p.failure;
    ASSERT_TRUE(p.wait_ui(mark, toast_of("Not enough coins"), "refusal toast")) << p.failure;
    mark = p.ui.size();
    ASSERT_TRUE(p.reply(dravo::net::ui_reply::MenuClose{kit_owner})) << p.failure;
    ASSERT_TRUE(p.wait_ui(mark, kit_close, "shop close")) << p.failure;

    // Down, left along row 8 and up to below the inn at (10, 6); a rest for 10 coins.
    ASSERT_TRUE(p.step(Dir::Down)) << p.failure;
    ASSERT_TRUE(p.walk(Dir::Left, 4)) << p.failure;
    ASSERT_TRUE(p.step(Dir::Up)) << p.failure;
    EXPECT_EQ(p.tile(), (Tile{10, 7})) << show(p.tile());
    ASSERT_TRUE(p.turn(Dir::Up)) << p.failure;
    mark = p.ui.size();
    ASSERT_TRUE(p.press()) << p.failure;
    ASSERT_TRUE(p.wait_ui(mark, dialog_with("Rest for 10 gold?"), "inn greeting")) << p.failure;
    mark = p.ui.size();
    ASSERT_TRUE(p.pick("next")) << p.failure;
    ASSERT_TRUE(p.wait_ui(
        mark,
        [](const UiMessageDto& m) {
            const auto* menu = kit_menu(m);
            return menu && std::holds_alternative<ui::menu_body::Confirm>(menu->body);
        },
        "inn"))
        << p.failure;
    const std::size_t before_rest = p.probes.size();
    mark = p.ui.size();
    ASSERT_TRUE(p.pick("yes")) << p.failure;
    ASSERT_TRUE(p.wait_ui(mark, kit_close, "inn close")) << p.failure;
    const Purse rested = probe_after(p, before_rest);
    EXPECT_EQ(rested.coins, bought.coins - 10) << p.probes.back();
    EXPECT_EQ(rested.hp, rested.max_hp) << p.probes.back();

    // A client joining again under the same name replaces the first. `dev` keeps no saves, so
    // the rejoin is a new player with a new adventure, back on the start tile with the start's
    // coins and none of the old player's screens.
    Player again;
    ASSERT_TRUE(again.join(url, "hero")) << again.failure << dev.err;
    EXPECT_NE(again.entity, p.entity);
    again.ox = p.ox;
    again.oz = p.oz;
    const std::string fresh = "purse 50 potions 0 hp 42/42";
    for (int i = 0; i < 900 && (again.probes.empty() || again.probes.back() != fresh ||
                                !again.at_centre() || again.tile() != Tile{16, 12});
         ++i) {
        ASSERT_TRUE(again.idle()) << again.failure;
    }
    EXPECT_EQ(again.probes.empty() ? "" : again.probes.back(), fresh)
        << testing::PrintToString(again.probes);
    EXPECT_EQ(again.tile(), (Tile{16, 12})) << show(again.tile());
    for (const auto& message : again.ui) {
        EXPECT_FALSE(kit_menu(message) || screen_of(message)) << "a kit screen after the rejoin";
    }

    EXPECT_EQ(dev.err.find("script error"), std::string::npos) << dev.out << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.out << dev.err;
}

}  // namespace
