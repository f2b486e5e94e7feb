/*
 * Collects the behaviour that blocks and kits register under their names and copies it into their
 * declarations. A BlockBinder writes into one entry of a shared BlockBehaviours table, or into the
 * table's host part for hooks and services of the host. Once the table is filled,
 * bind_declarations and bind_kits look up each declaration by name and overwrite just the slots
 * that have a registration. A name without a match is passed over there in silence;
 * unknown_behaviours lists such names, along with services and bot queries registered twice.
 */
#include "morva/morva-blocks/live/binder.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <map>

namespace morva::blocks {

namespace {

// The entry of that name in a list of named entries; null when there is none.
template <typename T>
const T* named(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
    for (const auto& [n, value] : list) {
        if (n == name) return &value;
    }
    return nullptr;
}

// Replaces the entry of that name or appends one: a second registration of a name wins.
template <typename T>
void put(std::vector<std::pair<std::string, T>>& list, std::string_view name, T value) {
    for (auto& [n, v] : list) {
        if (n == name) {
            v = std::move(value);
            return;
        }
    }
    list.emplace_back(std::string(name), std::move(value));
}

// Adds a line for each registered name that no declaration carries; name_of picks the name out of
// a declaration. If block "x" registers a native "f" it does not declare, the line is "x: native
// f".
template <typename T, typename Decl, typename NameOf>
void report_unknown(std::vector<std::string>& out, std::string_view block, std::string_view what,
                    const std::vector<std::pair<std::string, T>>& registered,
                    const std::vector<Decl>& declared, NameOf name_of) {
    for (const auto& entry : registered) {
        bool found = std::any_of(declared.begin(), declared.end(),
                                 [&](const Decl& d) { return name_of(d) == entry.first; });
        if (!found) out.push_back(fmt::format("{}: {} {}", block, what, entry.first));
    }
}

}  // namespace

// Hands out 0, 1, 2 and so on, one per call across the whole process. The atomic increment keeps
// two threads from getting the same number.
std::uint32_t next_context_slot() {
    static std::atomic<std::uint32_t> next{0};
    return next++;
}

// Null when nothing is registered under the name. The pointer leads into the table, so adding
// another entry may invalidate it.
const BlockBehaviour* BlockBehaviours::find(std::string_view name) const {
    for (const BlockBehaviour& b : blocks) {
        if (b.block == name) return &b;
    }
    return nullptr;
}

// Two binders made for the same name share one entry. The position is kept instead of a pointer
// because a later push_back may move the entries.
BlockBinder::BlockBinder(BlockBehaviours& table, std::string_view block) : table_(table) {
    auto it = std::find_if(table.blocks.begin(), table.blocks.end(),
                           [&](const BlockBehaviour& b) { return b.block == block; });
    if (it == table.blocks.end()) {
        table.blocks.push_back(BlockBehaviour{});
        table.blocks.back().block = std::string(block);
        index_ = table.blocks.size() - 1;
    } else {
        index_ = static_cast<std::size_t>(it - table.blocks.begin());
    }
}

// Nothing here checks that the block declares the function; a misspelt name shows up only in
// unknown_behaviours.
void BlockBinder::native(std::string_view function, NativeFn fn) {
    put(entry().natives, function, std::move(fn));
}
void BlockBinder::view(std::string_view function, NativeView fn) {
    put(entry().views, function, std::move(fn));
}
void BlockBinder::system(std::string_view name, SystemRun run) {
    put(entry().systems, name, std::move(run));
}
void BlockBinder::kind_ops(std::string_view component, KindOps ops) {
    put(entry().kind_ops, component, std::move(ops));
}
// The two functions are stored as one pair, so registering a component again replaces both
// together.
void BlockBinder::mirror(std::string_view component, MirrorMerge merge, MirrorDiffers differs) {
    put(entry().mirror, component, std::make_pair(std::move(merge), std::move(differs)));
}

// The first parameter is a tag that picks the overload. An entry holds one function for each of
// these hooks, so a second registration replaces the first.
void BlockBinder::hook(Hook::PlayerLeft, EntityHook fn) { entry().on_player_left = std::move(fn); }
void BlockBinder::hook(Hook::EntityDestroyed, EntityHook fn) {
    entry().on_entity_destroyed = std::move(fn);
}
void BlockBinder::hook(Hook::AddActions, ActionsHook fn) { entry().add_actions = std::move(fn); }
void BlockBinder::hook(Hook::Events, EventsHook fn) { entry().on_events = std::move(fn); }
void BlockBinder::hook(Hook::PosesAt, PosesHook fn) { entry().poses_at = std::move(fn); }
void BlockBinder::hook(Hook::CarriedEntity, CarriedHook fn) {
    entry().carried_entity = std::move(fn);
}

// Host hooks go into lists shared by all blocks: each registration is added, none is replaced, and
// the block's name is not kept with it.
void BlockBinder::hook(HostHook::PlayerView, PlayerViewHook fn) {
    table_.host.player_views.push_back(std::move(fn));
}
void BlockBinder::hook(HostHook::UiTick, UiTickHook fn) {
    table_.host.ui_ticks.push_back(std::move(fn));
}
void BlockBinder::hook(HostHook::UiReply, UiReplyHook fn) {
    table_.host.ui_replies.push_back(std::move(fn));
}
void BlockBinder::hook(HostHook::MenuOpened, MenuOpenedHook fn) {
    table_.host.menus_opened.push_back(std::move(fn));
}
void BlockBinder::hook(HostHook::ReplyCheck, ReplyCheckHook fn) {
    table_.host.reply_checks.push_back(std::move(fn));
}
void BlockBinder::hook(HostHook::Settle, SettleHook fn) {
    table_.host.settles.push_back(std::move(fn));
}
void BlockBinder::hook(HostHook::CarryOver, CarryOverHook fn) {
    table_.host.carry_overs.push_back(std::move(fn));
}

// The table holds one save function, so a later service replaces an earlier one. The name is still
// added to this entry's services each time, which lets unknown_behaviours report the second offer.
void BlockBinder::service(SaveService fn) {
    entry().services.emplace_back("saves");
    table_.host.save = std::move(fn);
}
void BlockBinder::service(CommerceService fn) {
    entry().services.emplace_back("purchases");
    table_.host.commerce = std::move(fn);
}
void BlockBinder::service(TradingService fn) {
    entry().services.emplace_back("trades");
    table_.host.trading = std::move(fn);
}
void BlockBinder::scene_check(SceneCheck check, std::uint8_t rank) {
    entry().scene_check = SceneCheckDecl{check, rank};
}
void BlockBinder::service(BoardService fn) {
    entry().services.emplace_back("board");
    table_.host.boards = std::move(fn);
}

// The first call creates the kit part, and its presence alone marks the entry as a kit's:
// unknown_behaviours reports it if no kit has the name. The reference leads into the table, so it
// may not survive the adding of another block.
KitBehaviour& BlockBinder::kit() {
    BlockBehaviour& b = entry();
    if (!b.kit) b.kit.emplace();
    return *b.kit;
}

// Changes the given declarations in place. A slot without a registration keeps what it had, and a
// declaration whose name has no entry is left as it is.
void bind_declarations(std::span<BlockDescriptor> declarations, const BlockBehaviours& behaviours) {
    for (BlockDescriptor& d : declarations) {
        const BlockBehaviour* b = behaviours.find(d.name);
        if (!b) continue;
        for (BlockFunction& f : d.functions) {
            if (const NativeFn* fn = named(b->natives, f.name)) f.native = *fn;
            if (const NativeView* fn = named(b->views, f.name)) f.view = *fn;
        }
        for (BlockSystem& s : d.systems) {
            if (const SystemRun* run = named(b->systems, s.name)) s.run = *run;
        }
        for (BlockComponent& c : d.components) {
            if (const KindOps* ops = named(b->kind_ops, c.name)) c.ops = *ops;
        }
        for (MirrorRule& rule : d.mirror_rules) {
            if (const auto* fns = named(b->mirror, rule.component)) {
                rule.merge = fns->first;
                rule.differs = fns->second;
            }
        }
        if (b->on_player_left) d.on_player_left = b->on_player_left;
        if (b->on_entity_destroyed) d.on_entity_destroyed = b->on_entity_destroyed;
        if (b->add_actions) d.add_actions = b->add_actions;
        if (b->on_events) d.on_events = b->on_events;
        if (b->poses_at) d.poses_at = b->poses_at;
        if (b->carried_entity) d.carried_entity = b->carried_entity;
        // The slot number goes with its resolver: where no resolver is registered, the declaration
        // keeps its own context_slot.
        if (b->resolve_context) {
            d.resolve_context = b->resolve_context;
            d.context_slot = b->context_slot;
        }
        if (b->scene_check.check) d.scene_check = b->scene_check;
    }
}

// Writes one line per mismatch and goes on, so a single call shows them all. Nothing is changed;
// the lines follow the table's order, with doubled services and then doubled bot queries last.
std::vector<std::string> unknown_behaviours(std::span<const BlockDescriptor> declarations,
                                            std::span<const GenreKit> kits,
                                            const BlockBehaviours& behaviours) {
    std::vector<std::string> out;
    for (const BlockBehaviour& b : behaviours.blocks) {
        auto d = std::find_if(declarations.begin(), declarations.end(),
                              [&](const BlockDescriptor& x) { return x.name == b.block; });
        auto kit = std::find_if(kits.begin(), kits.end(),
                                [&](const GenreKit& k) { return k.name == b.block; });
        if (d == declarations.end() && kit == kits.end()) {
            out.push_back(fmt::format("{}: no block or kit has this name", b.block));
            continue;
        }
        if (b.kit) {
            if (kit == kits.end()) {
                out.push_back(fmt::format("{}: kit behaviour of a block that is no kit", b.block));
            } else {
                // Script natives are looked up by table and function joined with a dot: function
                // "f" of table "t" must be registered as "t.f".
                for (const auto& [name, fn] : b.kit->script_natives) {
                    bool found =
                        std::any_of(kit->script_functions.begin(), kit->script_functions.end(),
                                    [&](const KitScriptFunction& f) {
                                        return f.table + "." + f.function == name;
                                    });
                    if (!found) out.push_back(fmt::format("{}: script function {}", b.block, name));
                }
            }
        }
        if (d == declarations.end()) {
            // For a kit without a block of the same name there is no descriptor to compare with,
            // so any block part is out of place. One line covers them all.
            bool block_parts = !b.natives.empty() || !b.views.empty() || !b.systems.empty() ||
                               !b.kind_ops.empty() || !b.mirror.empty() || b.on_player_left ||
                               b.on_entity_destroyed || b.add_actions || b.on_events ||
                               b.poses_at || b.carried_entity || b.scene_check.check;
            if (block_parts) {
                out.push_back(fmt::format("{}: block behaviour of a kit without a block", b.block));
            }
            continue;
        }
        // The return type is spelled out because a plain lambda would return a copy of the string.
        auto function_name = [](const BlockFunction& f) -> const std::string& { return f.name; };
        report_unknown(out, b.block, "native", b.natives, d->functions, function_name);
        report_unknown(out, b.block, "view", b.views, d->functions, function_name);
        report_unknown(out, b.block, "system", b.systems, d->systems,
                       [](const BlockSystem& s) -> const std::string& { return s.name; });
        report_unknown(out, b.block, "kind operations of", b.kind_ops, d->components,
                       [](const BlockComponent& c) -> const std::string& { return c.name; });
        report_unknown(out, b.block, "mirror rule of", b.mirror, d->mirror_rules,
                       [](const MirrorRule& r) -> const std::string& { return r.component; });
    }
    // The first block to offer a service is kept and each later offer is reported against it: if
    // a, b and c all offer "saves", b and c each get a line naming a. A block that offers one
    // twice is reported against itself.
    std::map<std::string_view, std::string_view> offered_by;
    for (const BlockBehaviour& b : behaviours.blocks) {
        for (const std::string& service : b.services) {
            auto [first, inserted] = offered_by.emplace(service, b.block);
            if (!inserted) {
                out.push_back(fmt::format("{}: {} service, offered by {} already", b.block, service,
                                          first->second));
            }
        }
    }
    // The same rule for bot queries: the first block in table order keeps the query.
    std::map<std::string_view, std::string_view> asked_of;
    for (const BlockBehaviour& b : behaviours.blocks) {
        for (const auto& [query, fn] : b.bot_queries) {
            auto [first, inserted] = asked_of.emplace(query, b.block);
            if (!inserted) {
                out.push_back(fmt::format("{}: bot query {}, registered by {} already", b.block,
                                          query, first->second));
            }
        }
    }
    return out;
}

// Works on copies, so the kits passed in stay as declared. A kit without a registered kit part
// comes back unchanged.
std::vector<GenreKit> bind_kits(std::span<const GenreKit> kits, const BlockBehaviours& behaviours) {
    std::vector<GenreKit> bound(kits.begin(), kits.end());
    for (GenreKit& kit : bound) {
        const BlockBehaviour* b = behaviours.find(kit.name);
        if (!b || !b->kit) continue;
        const KitBehaviour& k = *b->kit;
        if (!k.hooks.empty()) {
            // The new function runs the declared hooks first, then each completion in order of
            // registration, so a later one sees and can override what an earlier one set. Both are
            // captured by copy, since the function outlives this call and kit.hooks itself is
            // being replaced.
            auto declared = kit.hooks;
            auto completions = k.hooks;
            kit.hooks = [declared, completions] {
                KitHooks hooks = declared ? declared() : KitHooks{};
                for (const auto& complete : completions) complete(hooks);
                return hooks;
            };
        }
        for (KitScriptFunction& f : kit.script_functions) {
            if (const NativeFn* fn = named(k.script_natives, f.table + "." + f.function)) {
                f.native = *fn;
            }
        }
        if (k.reply_claim) kit.reply_claim = k.reply_claim;
        if (k.reply_handler) kit.reply_handler = k.reply_handler;
        if (k.tick_ui) kit.tick_ui = k.tick_ui;
        if (k.player_ui) kit.player_ui = k.player_ui;
        if (k.folder_patcher) kit.folder_patcher = k.folder_patcher;
        if (k.view_state) kit.view_state = k.view_state;
        for (KitRequirement& requirement : kit.requirements) {
            // The loop goes on after a match, so if a name is listed twice the last test wins. A
            // requirement without a registered test keeps the one it had.
            for (const auto& [name, test] : k.requirement_tests) {
                if (name == requirement.name) requirement.test = test;
            }
        }
    }
    return bound;
}

}  // namespace morva::blocks
