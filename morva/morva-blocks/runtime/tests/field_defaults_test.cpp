// Every field table of the blocks names its defaults once: a struct made by default holds, in
// each member a row names, the row's declared default, so a settings or record struct made
// without its table is never silently out of range or off its declaration. The list below
// holds every table that a header of the blocks declares; a table it misses fails too.
#include <gtest/gtest.h>

#include <concepts>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/abilities/abilities_settings.h"
#include "morva/morva-blocks/blocks/abilities/ability_records.h"
#include "morva/morva-blocks/blocks/abilities/ability_rows.h"
#include "morva/morva-blocks/blocks/abilities/status_defs.h"
#include "morva/morva-blocks/blocks/attach/attach_records.h"
#include "morva/morva-blocks/blocks/avatar/avatar_records.h"
#include "morva/morva-blocks/blocks/avatar/avatar_settings.h"
#include "morva/morva-blocks/blocks/balls/balls_records.h"
#include "morva/morva-blocks/blocks/balls/balls_settings.h"
#include "morva/morva-blocks/blocks/billboards/billboards_block.h"
#include "morva/morva-blocks/blocks/bots/bots_settings.h"
#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-blocks/blocks/build/build_settings.h"
#include "morva/morva-blocks/blocks/camera/camera_settings.h"
#include "morva/morva-blocks/blocks/chat/chat_records.h"
#include "morva/morva-blocks/blocks/chat/chat_settings.h"
#include "morva/morva-blocks/blocks/commerce/commerce_records.h"
#include "morva/morva-blocks/blocks/commerce/commerce_settings.h"
#include "morva/morva-blocks/blocks/crafting/crafting_records.h"
#include "morva/morva-blocks/blocks/crafting/crafting_settings.h"
#include "morva/morva-blocks/blocks/currency/currency_records.h"
#include "morva/morva-blocks/blocks/currency/currency_settings.h"
#include "morva/morva-blocks/blocks/disguise/disguise_records.h"
#include "morva/morva-blocks/blocks/disguise/disguise_settings.h"
#include "morva/morva-blocks/blocks/doors/door_records.h"
#include "morva/morva-blocks/blocks/doors/doors_settings.h"
#include "morva/morva-blocks/blocks/drag/drag_records.h"
#include "morva/morva-blocks/blocks/drag/drag_settings.h"
#include "morva/morva-blocks/blocks/dropper/dropper_records.h"
#include "morva/morva-blocks/blocks/dropper/dropper_settings.h"
#include "morva/morva-blocks/blocks/effects/effects_records.h"
#include "morva/morva-blocks/blocks/effects/effects_settings.h"
#include "morva/morva-blocks/blocks/emotes/emote_records.h"
#include "morva/morva-blocks/blocks/emotes/emote_settings.h"
#include "morva/morva-blocks/blocks/free_camera/free_camera_settings.h"
#include "morva/morva-blocks/blocks/guide/guide_records.h"
#include "morva/morva-blocks/blocks/guide/guide_settings.h"
#include "morva/morva-blocks/blocks/health/health_records.h"
#include "morva/morva-blocks/blocks/health/health_settings.h"
#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-blocks/blocks/jobs/job_records.h"
#include "morva/morva-blocks/blocks/jobs/jobs_settings.h"
#include "morva/morva-blocks/blocks/leaderboards/leaderboards_records.h"
#include "morva/morva-blocks/blocks/leaderboards/leaderboards_settings.h"
#include "morva/morva-blocks/blocks/lighting/lighting_records.h"
#include "morva/morva-blocks/blocks/lighting/lighting_settings.h"
#include "morva/morva-blocks/blocks/lobby/lobby_records.h"
#include "morva/morva-blocks/blocks/lobby/lobby_settings.h"
#include "morva/morva-blocks/blocks/loot/loot_records.h"
#include "morva/morva-blocks/blocks/maps/maps_records.h"
#include "morva/morva-blocks/blocks/matchmaking/matchmaking_records.h"
#include "morva/morva-blocks/blocks/matchmaking/matchmaking_settings.h"
#include "morva/morva-blocks/blocks/movement/movement_block.h"
#include "morva/morva-blocks/blocks/navigation/navigation_records.h"
#include "morva/morva-blocks/blocks/navigation/navigation_settings.h"
#include "morva/morva-blocks/blocks/npcs/npc_records.h"
#include "morva/morva-blocks/blocks/npcs/npcs_settings.h"
#include "morva/morva-blocks/blocks/optics/optics_records.h"
#include "morva/morva-blocks/blocks/part/part_block.h"
#include "morva/morva-blocks/blocks/pets/pet_records.h"
#include "morva/morva-blocks/blocks/pets/pets_rows.h"
#include "morva/morva-blocks/blocks/pets/pets_settings.h"
#include "morva/morva-blocks/blocks/phases/phases_block.h"
#include "morva/morva-blocks/blocks/physics_play/physics_play_records.h"
#include "morva/morva-blocks/blocks/physics_play/physics_play_settings.h"
#include "morva/morva-blocks/blocks/pickups/pickup_records.h"
#include "morva/morva-blocks/blocks/pickups/pickups_settings.h"
#include "morva/morva-blocks/blocks/places/places_records.h"
#include "morva/morva-blocks/blocks/places/places_settings.h"
#include "morva/morva-blocks/blocks/player_controller/player_controller_records.h"
#include "morva/morva-blocks/blocks/player_controller/player_controller_settings.h"
#include "morva/morva-blocks/blocks/plots/plot_records.h"
#include "morva/morva-blocks/blocks/plots/plots_settings.h"
#include "morva/morva-blocks/blocks/presses/press_records.h"
#include "morva/morva-blocks/blocks/progression/progression_records.h"
#include "morva/morva-blocks/blocks/progression/progression_settings.h"
#include "morva/morva-blocks/blocks/puzzles/puzzle_records.h"
#include "morva/morva-blocks/blocks/puzzles/puzzles_settings.h"
#include "morva/morva-blocks/blocks/quests/quest_records.h"
#include "morva/morva-blocks/blocks/quests/quests_settings.h"
#include "morva/morva-blocks/blocks/respawn/respawn_records.h"
#include "morva/morva-blocks/blocks/respawn/respawn_settings.h"
#include "morva/morva-blocks/blocks/rounds/round_records.h"
#include "morva/morva-blocks/blocks/rounds/rounds_settings.h"
#include "morva/morva-blocks/blocks/rpg/rpg_records.h"
#include "morva/morva-blocks/blocks/rpg/rpg_settings.h"
#include "morva/morva-blocks/blocks/runs/course_rows.h"
#include "morva/morva-blocks/blocks/runs/run_records.h"
#include "morva/morva-blocks/blocks/save/save_records.h"
#include "morva/morva-blocks/blocks/save/save_settings.h"
#include "morva/morva-blocks/blocks/scoreboard/scoreboard_records.h"
#include "morva/morva-blocks/blocks/scoreboard/scoreboard_settings.h"
#include "morva/morva-blocks/blocks/shop/shop_records.h"
#include "morva/morva-blocks/blocks/shop/shop_settings.h"
#include "morva/morva-blocks/blocks/spawning/spawning_block.h"
#include "morva/morva-blocks/blocks/sprites/sprite_records.h"
#include "morva/morva-blocks/blocks/stock3d/stock3d_records.h"
#include "morva/morva-blocks/blocks/tagger/tagger_records.h"
#include "morva/morva-blocks/blocks/tagger/tagger_settings.h"
#include "morva/morva-blocks/blocks/teams/team_records.h"
#include "morva/morva-blocks/blocks/teams/teams_settings.h"
#include "morva/morva-blocks/blocks/trading/trading_records.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-blocks/blocks/transform/transform_block.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_records.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_settings.h"
#include "morva/morva-blocks/blocks/vehicles/vehicle_records.h"
#include "morva/morva-blocks/blocks/vehicles/vehicle_tuning.h"
#include "morva/morva-blocks/blocks/vehicles/vehicles_settings.h"
#include "morva/morva-blocks/blocks/weapons/weapon_records.h"
#include "morva/morva-blocks/blocks/weapons/weapons_settings.h"
#include "morva/morva-blocks/blocks/zone/zone_records.h"
#include "morva/morva-blocks/declared_move.h"
#include "morva/morva-blocks/runtime/presses/action_presses.h"
#include "morva/morva-blocks/settings/row_ids.h"

namespace morva::blocks {
namespace {

namespace fs = std::filesystem;

// One table's struct against its rows: the fields whose member in a default-made struct differs
// from the declared default. A struct with `==` is compared whole after each row sets its
// default (so an initialiser out of range is caught too); another struct compares each row's
// written value with the declared one (a row read by hand and never written is left out).
struct Checked {
    // The struct's name as spelled in the list below. It has to equal the name captured from the
    // header's declaration, since EveryDeclaredTableIsChecked matches the two as plain text.
    std::string name;
    // Names of the rows that disagree, in table order; empty means that the struct and its table
    // agree.
    std::vector<std::string> off_default;
};

// Compares one struct with its own table, row by row, and collects the mismatches instead of
// asserting, so that one run can report all the differing fields of a table. For example, a member
// initialised to 2 whose row declares 3 puts that row's name in `off_default`; bringing the
// initialiser and the row to the same value clears it. S has to be constructible from empty
// braces.
template <typename S>
Checked check_table(std::string name, const FieldTable<S>& table) {
    Checked out{std::move(name), {}};
    // The empty braces run the member initialisers and, in a struct without constructors of its
    // own, zero a plain number that has none, so a forgotten initialiser is compared as zero and
    // not as an indeterminate value. It is const because each row is judged against the same
    // untouched struct.
    const S made{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const FieldRow<S>& row = table.row(i);
        bool same = true;
        // The choice is made at compile time because `==` on a struct without that operator
        // wouldn't compile; the branch not taken is discarded for that S. Giving a struct an
        // `operator==` moves it to the whole comparison with no change here.
        if constexpr (std::equality_comparable<S>) {
            // A fresh copy for each row keeps the rows independent: a difference made by one row
            // can't carry over to the next, so a reported name belongs to the row that caused it.
            S defaulted = made;
            row.set_default(defaulted);
            // The whole struct is compared, so a row agrees only when setting its default changes
            // nothing that `==` looks at. If the made struct holds 4 and the row sets 4, the
            // copies stay equal; if the row sets 5, they differ and the row is reported.
            same = defaulted == made;
        } else {
            // The test for a missing writer has to come first, because `write` is called right
            // after it. A row without one passes, as there is no written value to compare;
            // otherwise the value written from the made struct must equal the declared default.
            same = !row.write || row.write(made) == row.def.default_value;
        }
        // Only the row's name is kept, so a failure tells which field differs but not the two
        // values; those are found in the struct's initialiser and in its row.
        if (!same) out.off_default.push_back(row.def.name);
    }
    return out;
}

// For a struct whose table is its own static `table()`. `#S` turns the argument into text exactly
// as written, so give the struct's name without a namespace: the header scan captures word
// characters only, and a qualified name here wouldn't equal the captured one.
#define RECORD(S) check_table<S>(#S, S::table())
// For a struct whose table comes from a separately named function. SETTINGS(BallsSettings,
// balls_settings_table) becomes check_table<BallsSettings>("BallsSettings",
// balls_settings_table()), so the reported name is still the struct's and not the function's.
#define SETTINGS(S, table) check_table<S>(#S, table())

// A new field table needs its header included above and one line here: RECORD when the struct has
// a static `table()`, SETTINGS when another function returns the table. Without the line its
// defaults aren't compared, and EveryDeclaredTableIsChecked fails with the struct's name. The
// order of the lines only sets the order in which differences are reported.
const std::vector<Checked>& every_table() {
    // A local static, so the comparisons run once, on the first call, and both tests read the same
    // results whichever of them runs first. It also means that the tables aren't asked for while
    // the program's global objects are still being built, when something in another source file
    // that they rely on might not exist yet.
    static const std::vector<Checked> tables = {
        SETTINGS(AbilitiesSettings, abilities_settings_table),
        RECORD(AbilitiesRecord),
        RECORD(AbilityCast),
        RECORD(AbilityRefused),
        RECORD(StatusApplied),
        RECORD(StatusOf),
        RECORD(StatusPadRecord),
        RECORD(AbilityFields),
        RECORD(StatusFields),
        RECORD(AttachedRecord),
        RECORD(AvatarRecord),
        RECORD(AvatarSettings),
        RECORD(BallAtTrigger),
        RECORD(BallComponent),
        RECORD(BallHit),
        RECORD(BallSurfaceRecord),
        RECORD(BallTriggerRecord),
        RECORD(BumperRecord),
        RECORD(FlipperComponent),
        SETTINGS(BallsSettings, balls_settings_table),
        RECORD(BillboardRecord),
        RECORD(BotsSettings),
        RECORD(BuildPlayer),
        RECORD(BuildingRecord),
        RECORD(PieceChanged),
        RECORD(PieceRefused),
        RECORD(PieceRequested),
        RECORD(PiecesRestored),
        RECORD(PlaceableRow),
        RECORD(PlacedRecord),
        SETTINGS(BuildSettings, build_settings_table),
        SETTINGS(CameraBlockSettings, camera_settings_table),
        RECORD(ChatMessage),
        RECORD(ChatMuteChanged),
        RECORD(ChatSystemLine),
        RECORD(MutedRecord),
        RECORD(ChatSettings),
        RECORD(CommerceGranted),
        RECORD(CommerceProductOf),
        RECORD(PurchasePromptRecord),
        RECORD(CommerceSettings),
        RECORD(CraftCount),
        RECORD(CraftRefused),
        RECORD(CraftingOpened),
        RECORD(CraftingRecord),
        RECORD(CraftingStationRecord),
        RECORD(RecipeRowRecord),
        RECORD(CraftingSettings),
        RECORD(CoinsChanged),
        RECORD(CurrencyDef),
        RECORD(ResourceChanged),
        RECORD(ResourcesRecord),
        RECORD(WalletRecord),
        RECORD(CurrencySettings),
        RECORD(DisguiseCleared),
        RECORD(DisguiseShape),
        RECORD(PlayerDisguised),
        SETTINGS(DisguiseSettings, disguise_settings_table),
        RECORD(DoorEvent),
        RECORD(DoorRecord),
        SETTINGS(DoorsSettings, doors_settings_table),
        RECORD(DragCancelled),
        RECORD(DragOver),
        RECORD(DragPicked),
        RECORD(DraggableRecord),
        RECORD(DropTargetRecord),
        RECORD(LiftedRecord),
        RECORD(DragSettings),
        RECORD(CollectorRecord),
        RECORD(ConveyorRecord),
        RECORD(DropperRecord),
        RECORD(OreCollected),
        RECORD(OreRecord),
        RECORD(DropperSettings),
        RECORD(EffectLevelsRecord),
        RECORD(EmitterRecord),
        RECORD(GestureRecord),
        RECORD(MusicRecord),
        RECORD(TelegraphRecord),
        RECORD(TweenDone),
        RECORD(TweenRecord),
        SETTINGS(EffectsSettings, effects_settings_table),
        RECORD(AnimationKeyRow),
        RECORD(AnimationRow),
        RECORD(EmotePlayed),
        RECORD(EmotePlayer),
        RECORD(EmoteRecord),
        RECORD(EmoteRefused),
        RECORD(EmoteSat),
        RECORD(EmoteStopped),
        RECORD(SittableRecord),
        RECORD(EmoteSettings),
        RECORD(FreeCameraRecord),
        RECORD(FreeCameraSettings),
        RECORD(GuideGoalEvent),
        RECORD(GuideRecord),
        SETTINGS(GuideSettings, guide_settings_table),
        RECORD(HealthDeath),
        RECORD(HealthHealed),
        RECORD(HealthHit),
        RECORD(HealthRecord),
        RECORD(HealthTarget),
        RECORD(StatusRecord),
        RECORD(HealthSettings),
        RECORD(EquipClockRecord),
        RECORD(InventoryPlayer),
        RECORD(InventorySettings),
        RECORD(InventoryState),
        RECORD(ItemUsed),
        RECORD(ItemsDropped),
        RECORD(JobChanged),
        RECORD(JobPaid),
        RECORD(JobRecord),
        SETTINGS(JobsSettings, jobs_settings_table),
        RECORD(AchievementRow),
        RECORD(BadgeAwarded),
        RECORD(BadgesRecord),
        RECORD(BoardOpenRequested),
        RECORD(BoardPageRecord),
        RECORD(BoardRow),
        RECORD(BoardValue),
        RECORD(LeaderboardBoardRecord),
        RECORD(PageAnswered),
        RECORD(StreakCardDue),
        RECORD(StreakClaimed),
        RECORD(StreakLoaded),
        RECORD(StreakRecord),
        RECORD(LeaderboardsSettings),
        RECORD(GlowRecord),
        RECORD(LightOverridesRecord),
        RECORD(LightRecord),
        RECORD(NoWeatherRecord),
        RECORD(SkyHour),
        RECORD(SkyRecord),
        RECORD(WeatherChange),
        SETTINGS(LightingSettings, lighting_settings_table),
        RECORD(WindPair),
        RECORD(LobbyMapChosen),
        RECORD(LobbyMapRow),
        RECORD(LobbyModeRow),
        RECORD(LobbyPlayerRecord),
        RECORD(LobbyReadied),
        RECORD(LobbyRecord),
        RECORD(LobbyResults),
        RECORD(LobbySatOut),
        RECORD(LobbyTeamsBalanced),
        RECORD(LobbyVoteStarted),
        RECORD(LobbyVoted),
        SETTINGS(LobbyFields, lobby_settings_table),
        RECORD(LootDropped),
        RECORD(LootEntryRow),
        RECORD(LootGiven),
        RECORD(LootHeadRow),
        RECORD(GridWalkRecord),
        RECORD(MapEventRecord),
        RECORD(MapTraveled),
        RECORD(MatchCountdown),
        RECORD(MatchFormed),
        SETTINGS(MatchmakingSettings, matchmaking_settings_table),
        RECORD(MoveEffectsRecord),
        RECORD(MarkerRecord),
        RECORD(PlayerMarksRecord),
        RECORD(WaypointEvent),
        RECORD(WaypointRecord),
        SETTINGS(NavigationSettings, navigation_settings_table),
        RECORD(HomeRecord),
        RECORD(LadderRecord),
        RECORD(LiftRecord),
        RECORD(NpcAggro),
        RECORD(NpcAttacked),
        RECORD(NpcDied),
        RECORD(NpcEntity),
        RECORD(NpcRecord),
        RECORD(NpcTalk),
        RECORD(NpcWave),
        RECORD(PatrolRecord),
        RECORD(SpawnerRecord),
        RECORD(WaveRecord),
        SETTINGS(NpcsSettings, npcs_settings_table),
        RECORD(BeamChanged),
        RECORD(BeamReceiverEvent),
        RECORD(BeamSourceRecord),
        RECORD(MirrorRecord),
        RECORD(ReceiverRecord),
        RECORD(TraceOptionsRecord),
        RECORD(PartRecord),
        RECORD(EggOffered),
        RECORD(EggRefused),
        RECORD(EggStandRecord),
        RECORD(PetChanged),
        RECORD(PetCollectionRecord),
        RECORD(PetGot),
        RECORD(PetLeveledUp),
        RECORD(PetRecord),
        RECORD(PetsPlayer),
        RECORD(Egg),
        RECORD(PetKind),
        RECORD(PetsSettings),
        RECORD(PhaseRecord),
        RECORD(BreakableRecord),
        RECORD(CarriedRecord),
        RECORD(CarryingRecord),
        RECORD(ExplosiveRecord),
        RECORD(GrabbableRecord),
        RECORD(PlayBroken),
        RECORD(PlayEscape),
        RECORD(PlayExploded),
        RECORD(PlayHold),
        RECORD(PlayKnocked),
        RECORD(PlayThrow),
        RECORD(UntilRecord),
        RECORD(PhysicsPlaySettings),
        RECORD(ItemsPicked),
        RECORD(NodeBack),
        RECORD(NodeBroken),
        RECORD(NodeHitPayload),
        RECORD(PickupFeedEntry),
        RECORD(PickupFull),
        RECORD(PickupRecord),
        RECORD(ResourceNodeRecord),
        RECORD(PickupsSettings),
        RECORD(PlaceLeave),
        RECORD(PlaceVisit),
        SETTINGS(PlacesSettings, places_settings_table),
        RECORD(LaunchPadRecord),
        RECORD(LingerRecord),
        RECORD(LingeringRecord),
        RECORD(MotionRecord),
        RECORD(MoveModifierRecord),
        RECORD(PlacementsRecord),
        RECORD(PlayerChange),
        RECORD(PlayerLaunched),
        RECORD(PlayerModeRecord),
        RECORD(PlayerMovedBy),
        RECORD(PlayerRecord),
        RECORD(PushesRecord),
        RECORD(SpectateStepped),
        RECORD(SpeedScaleRecord),
        RECORD(WaterRecord),
        SETTINGS(ControllerSettings, controller_settings_table),
        RECORD(PlotChanged),
        RECORD(PlotRecord),
        SETTINGS(PlotsSettings, plots_settings_table),
        RECORD(InteractMoveRecord),
        RECORD(PressClockRecord),
        RECORD(PressPressed),
        RECORD(PressRefused),
        RECORD(PerkRow),
        RECORD(ProgressComponent),
        RECORD(ProgressIdOf),
        RECORD(ProgressLeveledUp),
        RECORD(ProgressPlayer),
        RECORD(StatsComponent),
        SETTINGS(ProgressionSettings, progression_settings_table),
        RECORD(ButtonRecord),
        RECORD(CounterRecord),
        RECORD(GateRecord),
        RECORD(KeyholeRecord),
        RECORD(LeverRecord),
        RECORD(PlateRecord),
        RECORD(PuzzleChanged),
        RECORD(PuzzlePress),
        RECORD(PuzzleSolved),
        RECORD(SequenceRecord),
        RECORD(TimerRecord),
        RECORD(WiredRecord),
        SETTINGS(PuzzlesSettings, puzzles_settings_table),
        RECORD(QuestLogRecord),
        RECORD(QuestOf),
        RECORD(QuestRow),
        RECORD(QuestStepDone),
        RECORD(QuestStepRow),
        RECORD(QuestsPlayer),
        RECORD(QuestsSettings),
        RECORD(CheckpointReached),
        RECORD(CheckpointRecord),
        RECORD(PlayerProtected),
        RECORD(RespawnRecord),
        RECORD(RespawnRequested),
        RECORD(SpectatingChanged),
        SETTINGS(RespawnFields, respawn_settings_table),
        RECORD(ContestantRecord),
        RECORD(RoundEliminated),
        RECORD(RoundEnded),
        RECORD(RoundPhaseBegan),
        RECORD(RoundRecord),
        SETTINGS(RoundsSettings, rounds_settings_table),
        RECORD(EncounterRowRecord),
        RECORD(EncounterTroop),
        RECORD(EnemyAction),
        RECORD(EnemyDrop),
        RECORD(EnemyRowRecord),
        RECORD(HeroEquip),
        RECORD(HeroGrowth),
        RECORD(HeroLearn),
        RECORD(HeroRowRecord),
        RECORD(RpgAdventureLoaded),
        RECORD(RpgBattleEnded),
        RECORD(RpgBattleStarted),
        RECORD(RpgCommand),
        RECORD(RpgEnemyTurn),
        RECORD(RpgEventStarted),
        RECORD(RpgLevelUp),
        RECORD(RpgRoundEnded),
        RECORD(RpgSkillHook),
        RECORD(SkillRowRecord),
        RECORD(TroopMemberRecord),
        RECORD(TroopRowRecord),
        RECORD(RpgSettings),
        RECORD(CourseRow),
        RECORD(RunChanged),
        RECORD(RunFinished),
        RECORD(RunLap),
        RECORD(RunRecord),
        RECORD(SaveLoaded),
        RECORD(SavedRecord),
        SETTINGS(SaveSettings, save_settings_table),
        RECORD(ScoreRecord),
        RECORD(ScoreboardPlayer),
        RECORD(ScoreboardSettings),
        RECORD(ShopRecord),
        RECORD(ShopRefused),
        RECORD(ShopVisit),
        RECORD(ShopSettings),
        RECORD(PlayerSpawned),
        RECORD(SpawnPointRecord),
        RECORD(SpriteFinished),
        RECORD(SpriteRecord),
        RECORD(HoldingRecord),
        RECORD(MaterialRecord),
        RECORD(ModelRecord),
        RECORD(TagRecord),
        SETTINGS(TaggerSettings, tagger_settings_table),
        RECORD(TeamChanged),
        RECORD(TeamRecord),
        RECORD(TeamsSettings),
        RECORD(BagChanged),
        RECORD(TradeAsked),
        RECORD(TradeCancelled),
        RECORD(TradeChanged),
        RECORD(TradeCompleted),
        RECORD(TradeConfirmed),
        RECORD(TradeGifted),
        RECORD(TradeReady),
        RECORD(TradeRecord),
        RECORD(TradeRefused),
        RECORD(TradeRequestRecord),
        RECORD(TradeStarted),
        RECORD(TraderRecord),
        SETTINGS(TradingSettings, trading_settings_table),
        RECORD(TransformRecord),
        RECORD(TutorialEnded),
        RECORD(TutorialRecord),
        RECORD(TutorialRow),
        RECORD(TutorialStepEvent),
        RECORD(TutorialStepRow),
        SETTINGS(TutorialSettings, tutorial_settings_table),
        RECORD(GarageRecord),
        RECORD(SeatRecord),
        RECORD(VehicleCrashed),
        RECORD(VehicleEntered),
        RECORD(VehicleExited),
        RECORD(VehicleOnly),
        RECORD(VehicleRecord),
        RECORD(VehicleRefused),
        RECORD(VehicleRow),
        RECORD(VehicleSpawned),
        RECORD(VehicleSpawnerRecord),
        RECORD(VehicleStateRecord),
        RECORD(VehicleTuning),
        SETTINGS(VehiclesSettings, vehicles_settings_table),
        RECORD(ArmedState),
        RECORD(HitConfirmRecord),
        RECORD(ProjectileRecord),
        RECORD(ShotRecord),
        RECORD(WeaponExploded),
        RECORD(WeaponHit),
        RECORD(WeaponHitPart),
        RECORD(WeaponUse),
        RECORD(WeaponsSettings),
        RECORD(ZonePlayer),
        RECORD(ZoneRecord),
        RECORD(DeclaredMoveRecord),
        RECORD(ActionPressed),
        RECORD(IdColumn),
    };
    // The reference stays valid for the rest of the run, so callers can loop over the results
    // without copying them.
    return tables;
}

#undef RECORD
#undef SETTINGS

// The structs whose tables the blocks' headers declare (`FieldTable<S>& name()`).
std::set<std::string> declared_tables() {
    // The headers are read from the source tree while the test runs, so that tree has to be
    // present at TOVLEN_SOURCE_DIR on the machine that runs it. If the folder is missing, the
    // directory iterator below throws, and the test fails instead of finding nothing.
    const fs::path root = fs::path(TOVLEN_SOURCE_DIR) / "morva/morva-blocks";
    // Group 1 is the struct's name: `const FieldTable<PartRecord>& table()` gives PartRecord.
    // Static members and free functions match alike, since only the return type, the function's
    // name and its empty parentheses are looked at. A declaration has to keep this spelling to be
    // counted: no spaces inside the angle brackets, the ampersand right after them, then one space
    // and the name.
    const std::regex declared(R"(FieldTable<(\w+)>& \w+\(\))");
    // A set, because a struct may match in more than one place and should count once. It is also
    // sorted, so missing tables are reported in the same order although the order of a directory
    // walk is unspecified.
    std::set<std::string> found;
    // The walk goes into subfolders at all depths, so the headers of a newly added block are
    // picked up without a change here.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Folders are passed over here, though the walk still enters them. The extension is
        // compared with its dot: `puzzle_reads.h` is read and `puzzle_reads.cpp` isn't, so a table
        // declared only in a source file isn't demanded of the list.
        if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
        // The generic form has forward slashes on every platform, which the search for "/tests/"
        // below depends on.
        const std::string path = entry.path().generic_string();
        // Headers under a tests folder are left out, so a table made for a test needs no entry in
        // the list. `field_table.h` is left out by its file name, in whichever folder it stands.
        if (path.find("/tests/") != std::string::npos || entry.path().filename() == "field_table.h")
            continue;
        std::ifstream in(entry.path());
        // The pattern is tried on one line of text at a time, so the type, the function's name and
        // the parentheses have to stand together on a line to be found.
        for (std::string line; std::getline(in, line);) {
            // Takes each match in the line, not just the first; the default-made `end` marks where
            // the matches stop. The iterator refers to both `line` and `declared` and copies
            // neither, so they have to stay alive and unchanged while it runs. That is why the
            // regex is a named object outside the loops and not a temporary.
            for (std::sregex_iterator m(line.begin(), line.end(), declared), end; m != end; ++m)
                found.insert((*m)[1].str());
        }
    }
    return found;
}

// The comparing is done while the list is built; this test only turns the collected names into
// failures. A failure means that a member's initialiser and its row's declared default have
// drifted apart, so decide which of the two is meant before changing the other.
TEST(FieldTableDefaults, EveryStructMadeByDefaultHoldsItsRowsDefaults) {
    for (const Checked& table : every_table()) {
        std::string fields;
        // A space goes before each name, so the fields `speed` and `range` give " speed range",
        // which follows the colon of the message directly.
        for (const std::string& field : table.off_default) fields += " " + field;
        // EXPECT and not ASSERT, so the loop goes on after a failure and one run names all the
        // structs that differ, not just the first.
        EXPECT_TRUE(table.off_default.empty())
            << table.name << "{} differs from its table's defaults in:" << fields;
    }
}

// Guards the list itself, since the other test can judge only the tables that are listed. The
// check goes one way, from the headers to the list: a listed struct that the scan didn't find is
// no failure here.
TEST(FieldTableDefaults, EveryDeclaredTableIsChecked) {
    // Only the names matter for this test, so a struct whose defaults differ still counts as
    // checked.
    std::set<std::string> checked;
    for (const Checked& table : every_table()) checked.insert(table.name);
    const std::set<std::string> declared = declared_tables();
    // Without this, a scan that found nothing would pass, because the loop below would have
    // nothing to look at. The number is a floor and not a count: 301 names satisfy it and 300
    // don't. Adding tables needs no change here; lower it only when tables are really removed.
    EXPECT_GT(declared.size(), 300u);
    // If a header declares `FieldTable<NewRecord>& table()` and the list has no line for it,
    // `declared` holds NewRecord and `checked` doesn't, so the test fails with that name and goes
    // on to the next one.
    for (const std::string& name : declared)
        EXPECT_TRUE(checked.contains(name)) << name << "'s table is missing from the list";
}

}  // namespace
}  // namespace morva::blocks
