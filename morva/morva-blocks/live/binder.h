#pragma once
// The road by which blocks and kits get their behaviour. A block's declaration (below the world)
// names its functions, systems, components and mirror rules; its behaviour (above the world)
// registers the code for those names through a `BlockBinder`: natives and in-place views, system
// runs, the six hooks, kind operations of engine kinds, mirror merges, bot queries, and the game
// host's hooks and services (host_hooks.h). A kit binds the same way under its kit's name: its
// world hooks, the natives of its global script functions and its UI handlers.
//
// `bind_declarations` then copies every registered function into the declarations' slots once,
// so calls and ticks go through resolved handles and never look a name up. A declared slot with
// no behaviour stays empty (a script call answers "{block}.{function} has no native"; a per-tick
// engine call skips it); a behaviour whose name no declaration has is reported by
// `unknown_behaviours`, which a test runs over the full block list.

#include <any>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/kits/genre_kit.h"
#include "morva/morva-blocks/live/host_hooks.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

/// A hook of the world and one entity's script id (the player-left and entity-destroyed hooks).
using EntityHook = std::function<void(world::World&, ScriptId)>;
using ActionsHook = std::function<void(world::World&, std::vector<dravo::package::ActionDef>&)>;
using EventsHook = std::function<void(world::World&, std::span<const BlockEvent>)>;
using PosesHook = std::function<std::vector<PartPose>(const world::World&, double)>;
using CarriedHook = std::function<std::optional<ScriptId>(const world::World&, ScriptId)>;
using MirrorMerge = std::function<void(world::World&, ScriptId, ValueList)>;
using MirrorDiffers =
    std::function<bool(const std::optional<ValueList>&, const std::optional<ValueList>&)>;

/// The six hook slots of a declaration, as tags: `b.hook(Hook::player_left, fn)`.
struct Hook {
    struct PlayerLeft {};
    struct EntityDestroyed {};
    struct AddActions {};
    struct Events {};
    struct PosesAt {};
    struct CarriedEntity {};
    static constexpr PlayerLeft player_left{};
    static constexpr EntityDestroyed entity_destroyed{};
    static constexpr AddActions add_actions{};
    static constexpr Events events{};
    /// The poses of the parts a block moves (the effects block's tweens).
    static constexpr PosesAt poses_at{};
    static constexpr CarriedEntity carried_entity{};
};

/// A kit's world-side behaviour: what its hooks record gains in a world, the natives of its
/// global script functions ("Camera.setMode") and its UI handlers.
struct KitBehaviour {
    /// Completes the kit's hooks record (movement, place_at, sync_hook ...).
    std::vector<std::function<void(KitHooks&)>> hooks;
    std::vector<std::pair<std::string, NativeFn>> script_natives;
    /// Which UI replies are the kit's (see `GenreKit::reply_claim`).
    std::function<std::uint8_t(const UiReply&)> reply_claim;
    std::function<void(world::World&, ScriptId, const UiReply&)> reply_handler;
    std::function<std::vector<std::pair<ScriptId, UiMessage>>(world::World&)> tick_ui;
    std::function<std::vector<UiMessage>(world::World&, ScriptId)> player_ui;
    KitFolderPatcher folder_patcher;
    KitViewStateFactory view_state;
    /// The tests of the kit's requirements, by requirement name.
    std::vector<std::pair<std::string, KitRequirementTest>> requirement_tests;
};

/// Everything one block (or kit) registered, by the names its declaration gives.
struct BlockBehaviour {
    std::string block;
    std::vector<std::pair<std::string, NativeFn>> natives;
    std::vector<std::pair<std::string, NativeView>> views;
    std::vector<std::pair<std::string, SystemRun>> systems;
    std::vector<std::pair<std::string, KindOps>> kind_ops;
    /// Mirror rules by component name: the merge of rule 2 and the difference test.
    std::vector<std::pair<std::string, std::pair<MirrorMerge, MirrorDiffers>>> mirror;
    EntityHook on_player_left;
    EntityHook on_entity_destroyed;
    ActionsHook add_actions;
    EventsHook on_events;
    PosesHook poses_at;
    CarriedHook carried_entity;
    /// Named queries other code (the bots' sight) asks of the block; each holds a plain
    /// function pointer of the query's own signature (queries keep no state).
    std::vector<std::pair<std::string, std::any>> bot_queries;
    /// Set when the name is a kit's.
    std::optional<KitBehaviour> kit;
    /// Builds the block's context for a world; see `BlockBinder::context`.
    std::function<std::shared_ptr<const void>(world::ContextResolver&)> resolve_context;
    std::uint32_t context_slot = no_context_slot;
    /// The game host's services the block offers, by what each serves ("saves", "purchases",
    /// "trades", "board"), in the order offered.
    std::vector<std::string> services;
    /// The block's check of a built world's scene; see `BlockBinder::scene_check`.
    SceneCheckDecl scene_check;
};

/// A context slot no other context struct holds (one per struct, for the process's life).
std::uint32_t next_context_slot();

/// The bound table: every block's and kit's behaviour, and the game host's hooks and services.
struct BlockBehaviours {
    std::vector<BlockBehaviour> blocks;
    /// The host hooks in the order the blocks registered them (block order), and the services.
    HostHooks host;

    /// The behaviour registered under that block or kit name; null when none was.
    const BlockBehaviour* find(std::string_view name) const;

    /// The bot query of that name, of the signature `Fn` (a function pointer), whichever block
    /// registered it (a query's name is one block's: `unknown_behaviours` reports a second);
    /// null when no block registered one of that name and signature.
    template <typename Fn>
    const Fn* bot_query(std::string_view query) const {
        static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>,
                      "a bot query is a plain function pointer");
        for (const BlockBehaviour& b : blocks) {
            for (const auto& [name, fn] : b.bot_queries) {
                if (name == query) return std::any_cast<Fn>(&fn);
            }
        }
        return nullptr;
    }
};

/// Registers one block's behaviour into the table, by the names of its declaration.
class BlockBinder {
  public:
    BlockBinder(BlockBehaviours& table, std::string_view block);

    /// The block's name.
    const std::string& block() const { return entry().block; }

    void native(std::string_view function, NativeFn fn);
    /// A native reading its arguments in place (taken before `native` when both are bound).
    void view(std::string_view function, NativeView fn);
    void system(std::string_view name, SystemRun run);
    void kind_ops(std::string_view component, KindOps ops);
    void mirror(std::string_view component, MirrorMerge merge, MirrorDiffers differs);

    void hook(Hook::PlayerLeft, EntityHook fn);
    void hook(Hook::EntityDestroyed, EntityHook fn);
    void hook(Hook::AddActions, ActionsHook fn);
    void hook(Hook::Events, EventsHook fn);
    void hook(Hook::PosesAt, PosesHook fn);
    void hook(Hook::CarriedEntity, CarriedHook fn);

    /// The block's context: `resolve` builds a `C` for each world that uses the block, once its
    /// blocks are set; behaviours read it with `world::block_context<C>(world)`.
    template <typename C, typename Resolve>
    void context(Resolve resolve) {
        static const std::uint32_t slot = [] {
            const std::uint32_t s = next_context_slot();
            world::ContextSlot<C>::index = s;
            return s;
        }();
        entry().context_slot = slot;
        entry().resolve_context = [resolve = std::move(resolve)](
                                      world::ContextResolver& r) -> std::shared_ptr<const void> {
            return std::make_shared<const C>(resolve(r));
        };
    }

    template <typename Fn>
    void bot_query(std::string_view name, Fn fn) {
        static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>,
                      "a bot query is a plain function pointer");
        entry().bot_queries.emplace_back(std::string(name), std::any(std::move(fn)));
    }

    /// A hook the game host runs over every bound block, in block order.
    void hook(HostHook::PlayerView, PlayerViewHook fn);
    void hook(HostHook::UiTick, UiTickHook fn);
    void hook(HostHook::UiReply, UiReplyHook fn);
    void hook(HostHook::MenuOpened, MenuOpenedHook fn);
    void hook(HostHook::ReplyCheck, ReplyCheckHook fn);
    void hook(HostHook::Settle, SettleHook fn);
    void hook(HostHook::CarryOver, CarryOverHook fn);

    /// The block's answer to one platform service of the game host; one block offers each (a
    /// second offer replaces the first, and `unknown_behaviours` reports it).
    void service(SaveService fn);
    void service(CommerceService fn);
    void service(TradingService fn);
    void service(BoardService fn);

    /// The block's check of a built world's scene, run among the blocks' checks by its rank
    /// (see `SceneCheckDecl`).
    void scene_check(SceneCheck check, std::uint8_t rank);

    /// The kit's behaviour, for a binder under a kit's name.
    KitBehaviour& kit();

  private:
    BlockBehaviour& entry() const { return table_.blocks[index_]; }

    BlockBehaviours& table_;
    std::size_t index_;
};

/// Copies every registered behaviour into the declarations' slots, each declaration from the
/// behaviour of its block's name. Slots without a behaviour are left as they are.
void bind_declarations(std::span<BlockDescriptor> declarations, const BlockBehaviours& behaviours);

/// The behaviours that no declaration (or kit) has a slot for, as "{block}: {what} {name}"
/// texts, in table order, then each service offered again after its first offer and each bot
/// query name registered again after its first; empty when every registered name is declared
/// and each service and bot query has one block.
std::vector<std::string> unknown_behaviours(std::span<const BlockDescriptor> declarations,
                                            std::span<const GenreKit> kits,
                                            const BlockBehaviours& behaviours);

/// A copy of the kits with their world-side behaviour from the table: hooks completed, script
/// natives and UI handlers set.
std::vector<GenreKit> bind_kits(std::span<const GenreKit> kits, const BlockBehaviours& behaviours);

}  // namespace morva::blocks
