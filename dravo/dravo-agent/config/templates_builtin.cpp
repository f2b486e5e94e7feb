/*
 * Holds a fixed table that pairs game folders with the text that describes each one, and hands it
 * out as a read-only span. Rows are built at compile time from string literals, so there is
 * nothing to load, free or lock. A row's path is relative and has to be joined to the
 * configuration file's folder before use: "games/obby" under /srv becomes /srv/games/obby.
 */
#include "dravo/dravo-agent/config/templates_builtin.h"

namespace dravo::agent {

namespace {

// Row order is part of the result, since callers get the table as it stands; the configuration
// test expects prophunt at index 0 and management-2d at index 15. Long descriptions are adjacent
// literals that the language joins without a separator, so each piece except the last has to end
// in its own space, or two words run together.
constexpr TemplateRow k_rows[] = {
    {"games/prophunt",
     "prop hunt: hiders disguise as props, seekers tag them before time runs out"},
    {"games/obby", "obstacle course: players race through stages of jumps and moving platforms"},
    {"games/sandbox",
     "sandbox: players chop trees, mine rocks, craft at a workbench, build with cubes and buy at "
     "shops"},
    {"games/kart-race",
     "kart race: players drive karts around a looping track with boost pads, item boxes, laps "
     "and a podium at the finish"},
    {"games/smash-arena",
     "physics smash: players knock stacked crates and towers over with balls and bombs for "
     "points while the physics does the rest"},
    {"games/pet-simulator",
     "pet simulator: players hatch eggs, collect and level pets that follow them, dig coins and "
     "open new zones with them"},
    {"games/mega-obby",
     "big obstacle course: players climb through five themed worlds of stages with checkpoints, "
     "a timer and a leaderboard of the fastest runs"},
    {"games/steal-defend",
     "steal and defend: players collect treasure into their base, steal from rival bases and "
     "guard their own with traps and doors"},
    {"games/town-roleplay",
     "role-play hangout: players pick jobs in a small town with houses, a cafe, a school and "
     "cars, chat and dress up"},
    {"games/haunted-manor",
     "co-op survival: players team up through haunted nights in a manor, fix the lights, hide "
     "from the ghost and escape at dawn"},
    {"games/wizard-academy",
     "story action role-playing: players attend a wizard academy, learn spells, take quests "
     "from teachers and fight a boss in the old tower"},
    {"games/city-sandbox",
     "open-world city sandbox: players roam a city with cars, shops, police chases in cartoon "
     "style, money and hideouts to buy"},
    {"games/platformer-2d",
     "2D side-view platformer in pixel art (stock sprites, no uploads needed): one level from the "
     "start past enemies, spikes and moving platforms to a treasure chest. Pick it for any "
     "side-scrolling or platform game."},
    {"games/topdown-2d",
     "2D top-down game in pixel art seen from above (stock sprites, no uploads needed): a dungeon "
     "of rooms to explore with keys, doors, enemies and loot. Pick it for any top-down, dungeon "
     "or arena game."},
    {"games/rpg-2d",
     "2D story role-playing game seen from above in pixel art (stock sprites, no uploads needed): "
     "a town hub, random turn-based battles, a party of four heroes, a boss battle and an ending, "
     "with maps, events and tables the studio edits. Pick it for any role-playing, turn-based, "
     "party, quest or story game."},
    {"games/management-2d",
     "2D management game of an undersea colony seen from the side in pixel art (stock sprites, no "
     "uploads needed): rooms placed on a wall grid, colonists given jobs by tap or drag, goals, "
     "catch-up after time away and a shared lobby for visits. Pick it for any management, "
     "base-building, colony, tycoon-with-workers, idle or simulation game."},
};
// Adding or dropping a row stops the build here until the number is changed too, a reminder that
// the header's text and the configuration test also say sixteen.
static_assert(std::size(k_rows) == 16);

}  // namespace

// The span points straight at the static table, so it stays valid for the whole program and
// callers may keep it without copying.
std::span<const TemplateRow> builtin_template_rows() { return k_rows; }

}  // namespace dravo::agent
