// The texts agents read: each tool's description and each argument's description.

#include "dravo/dravo-mcp/tools/texts.h"

namespace dravo::mcp_tools {

// The name is compared exactly and case-sensitively with one tool after another, so "edit" cannot
// pick up "edit_map". Each text returned is a view of a string literal, which lives as long as the
// program, so a caller may keep the view without copying it. A new tool needs its own branch
// before the final return.
std::string_view tool_description(std::string_view name) {
    if (name == "api_reference") {
        // The `~` delimiter lets the text hold quotes and brackets unescaped; only a closing
        // bracket followed by a tilde and a quote ends the literal. A line break typed inside
        // would become part of the text, so wrapping this line changes what is returned.
        return R"~(How to script Tovlen, by topic: the engine's UI (menus such as shops and votes, the HUD, toasts and banners), controls and actions, the item bar, the camera, raycasts, movement (sprint, crouch, double jump, climbing, swimming, launch pads), progression and quests (XP, levels, stats, unlocks, perks, quests with steps and rewards), weapons (guns, swords, rockets), NPCs (enemies, waves, spawners, shopkeepers that talk), crafting, loot and pickups (recipes and stations, weighted loot tables with exact odds, coins and items on the floor, trees and rocks to chop and mine), respawn and checkpoints (death screen, respawn button, saved checkpoints, spectating, spawn protection), timed runs and laps (run clocks, lap courses with gates in order, finish times), effects (tweens, sounds, music, particles), abilities and status effects (dash, fireball, heal, cooldowns, mana, poison, speed boosts, stuns), building (placing walls, droppers and furniture on a grid, plots, saved builds), plots (a base each player owns, claimed on joining, its named parts), vehicles (karts, cars, trucks and boats with seats, spawners, tuning, boost, races with laps), physics (props to pick up, carry and throw, explosions and knockback, explosive barrels, breakable crates with debris and loot, ragdolls), navigation (minimap, compass, waypoint arrows, places on the map, quest targets), sprites and 2D art (images, sprite sheets, frames, animations, the stock 2D art library), RPGs (heroes, enemies, skills, items, troops and encounters as tables, turn-based battles, map events with text, choices, chests, shops, inns and doors, the party menu, adventure saves), tutorials (a new player's first minute as steps that point at the real buttons, items, HUD parts and places), emotes and animations (the emote wheel, wave, dance and sit, seats, a game's own animations as keys, playing them on players and NPCs), pets (followers, eggs with their odds shown, levels and boosts), trading and gifting (two-step trades of items, coins and pets, gifts to friends, what may be traded, the credit rule), and blocks. Read the topic before writing that part of a game. Without a topic, the list of topics.)~";
    }
    if (name == "delete_script") {
        return R"~(Deletes a script and reloads the scripts.)~";
    }
    if (name == "edit") {
        // The text promises that ops before a refusal stay: if the third of five is refused, the
        // first two have applied. The table names listed here appear again in the get_scene text,
        // so a change to the set has to reach both.
        return R"~(Applies studio ops in order to the running game and its files: entities, components, block pins and settings, scripts, the game's name, and the manifest's tables (set_tables: actions, items, recipes, loot, quests, perks, and an RPG's heroes, enemies, skills, troops and encounters). Stops at the first refused op and says which applied. A script op reports the reload; a block or table op restarts the game.)~";
    }
    if (name == "edit_map") {
        // Unlike edit, this promises that a refused op leaves nothing applied, so an agent can
        // send the whole list again once it is corrected. The `ops` text of EditMapArgs repeats
        // that rule and must agree.
        return R"~(Changes one tile map (maps/<id>.json) with map ops, all or nothing, then restarts the game: make a map, paint rows of tiles from a legend of stock tile names with autotiled paths and water, rectangles, fills, collision, resize, and put or remove events (NPCs, chests, doors, signs). Says which op was refused and why, and warns about doors that point nowhere.)~";
    }
    if (name == "get_console") {
        return R"~(The server's log lines after a mark, and the next mark. Script errors come with their tracebacks.)~";
    }
    if (name == "get_entity") {
        return R"~(One entity's components and values, by id.)~";
    }
    if (name == "get_map") {
        return R"~(A tile map of an RPG or 2D top-down game: its size, hub flag, encounters and tilesets, each layer (ground, decor, overhead) as rows of characters with a legend of tile names, collision as rows of # (solid) and . (passable), and its events as written. Without a map, every map's id, name, size and event count.)~";
    }
    if (name == "get_scene") {
        // The EditArgs `ops` text sends agents to `editable_tables` by name, so the name has to be
        // the same in both.
        return R"~(The scene's entities with their components, the pinned blocks with their settings, the script paths, the manifest's list tables with their rows (actions, items, recipes, loot, quests, perks), and editable_tables: every table edit's set_tables op takes. Filter entities by folder or by text.)~";
    }
    if (name == "list_blocks") {
        return R"~(Every block the engine has: its settings (type, range, default), its components and fields, its events, the manifest tables it reads (each row's fields), and its pinned settings if the game pins it.)~";
    }
    if (name == "list_images") {
        return R"~(The game's own images (images/<name>.png, uploaded by the creator or attached in chat), each with its size in pixels and bytes. Stock art is not listed: api_reference stock-2d has it.)~";
    }
    if (name == "list_scripts") {
        return R"~(The package's script paths.)~";
    }
    if (name == "place_stock_layout") {
        return R"~(Place a complete named stock 3D layout at a world position and yaw, as ordinary editable scene entities in the instance folder. Look up layout IDs, required block pins and interaction marks in api_reference stock-3d.layouts.)~";
    }
    if (name == "playtest") {
        // Two clocks appear here: 60 s and 120 s are real time, while the `seconds` argument of
        // PlaytestArgs is game time up to 3600. A full hour of play fits the first run only if the
        // game runs at least 60 times faster than real time.
        return R"~(Saves, then plays the package headless with bot players as fast as it runs (at most 60 s of real time) and reports script errors, round phases, actions and tick cost, then the script errors live in the studio's running world. When that passes, it plays once more (up to 120 s) timing scripts as a live server does: it fails if a script goes past its CPU budget there until it is paused, and warns if one goes past it once.)~";
    }
    if (name == "read_script") {
        return R"~(One script's source.)~";
    }
    if (name == "redo") {
        return R"~(Redoes the last undone edit.)~";
    }
    if (name == "undo") {
        return R"~(Undoes the last edit (by anyone editing).)~";
    }
    if (name == "validate") {
        return R"~(Saves, then checks the package as the engine loads it: the files parse, the blocks resolve, the scene instantiates, and every script compiles and starts. One problem per line. Warnings (key hints written as text, retired APIs such as Hud.button) name what to use instead.)~";
    }
    if (name == "view_image") {
        // With 32 by 32 frames, a 128 by 64 sheet divides into 4 columns and 2 rows, 8 frames with
        // nothing left over; a frame width of 30 would leave 8 pixels, the sign of a wrong size
        // that the text describes.
        return R"~(Shows one of the game's images, scaled so its pixels are easy to see. Give frame_width and frame_height to draw a sprite sheet's frame grid over it (magenta lines) and get its columns, rows and frame count: when the grid cuts through the drawings, or pixels are left over, the frame size is wrong. Look at an image before using it in a Sprite.)~";
    }
    if (name == "write_script") {
        return R"~(Writes a script (adding or replacing it) and reloads the scripts. A script that fails to load is reported; the game keeps the old scripts until a fixed write.)~";
    }
    // A default view has size 0 and a null data(), so callers should test empty() and not pass
    // data() on as a C string.
    return {};
}

// Record and field must both match, because field names repeat: `path` belongs to ImageArgs,
// PathArgs and ScriptArgs, and `map` and `ops` to two records each. Asking for `ops` of MapArgs
// therefore gives the empty view, although both words occur in other branches.
std::string_view field_description(std::string_view record, std::string_view field) {
    if (record == "ConsoleArgs" && field == "since") {
        return R"~(The mark a previous call returned; without it, every kept line.)~";
    }
    if (record == "EditArgs" && field == "ops") {
        // The line breaks of this literal reach the agent as part of the text, and so would any
        // indentation, so continuation lines start at the margin. Because a table is replaced
        // whole, sending the one-row `items` example to a game with five items would leave it with
        // only the torch.
        return R"~(Studio ops, applied in order: `{"op":"set_field","id":…,"component":…,
"field":…,"value":…}`, `add_entity`, `remove_entity`, `rename`,
`set_folder`, `add_component`, `remove_component`, `set_block_setting`,
`pin_block` (`{"op":"pin_block","pin":{"name":"avatar","version":1,
"settings":{"mode":"team"}}}` sets how players' Zibs show: auto, on,
team or off), `unpin_block`, `set_script`, `{"op":"set_manifest",
"field":"name","value":"Game name"}` to rename the game, and
`{"op":"set_tables","tables":{"items":[{"id":"torch","name":"Torch",
"icon":"torch"}],"recipes":[{"id":"make_torch","inputs":["wood:2"],
"output":"torch"}]}}` to declare actions, items and block tables
(`get_scene`'s `editable_tables`; `list_blocks` has each block
table's fields). Each table given is replaced whole, so send every
row; `null` removes a table. Tables that refer to each other
(`quests` and `quest_steps`) go in one op. A table op restarts the
game.)~";
    }
    if (record == "EditMapArgs" && field == "map") {
        return R"~(The map id, 1 to 32 of a-z, 0-9, _ and -.)~";
    }
    if (record == "EditMapArgs" && field == "ops") {
        // The draw example shows both legend forms: `.` maps straight to a tile name, `#` and `~`
        // to objects. Drawn at 0,0, its first row puts fences on grass at x 0 and 1 and water at x
        // 2 and 3; the second puts a fence at x 0 and grass at x 1 to 3. The tilde before a quote
        // in the rows does not end the literal, because no closing bracket precedes it.
        return R"~(Map ops, applied in order, all or nothing:
`{"op":"new","name":"Town","size":[30,20],"fill":"grass","hub":true}`;
`{"op":"set","name":..,"hub":..,"encounters":"forest","background":..}`;
`{"op":"draw","x":0,"y":0,"rows":["##~~","#..."],"legend":{"#":{"ground":"grass","decor":"fence","solid":true},"~":{"area":"water","solid":true},".":"grass"}}`
(a space leaves its tile; `area` autotiles an edge set such as
`path` or `water`; `decor_layer` 0-3); `{"op":"rect","layer":"ground",
"x":..,"y":..,"w":..,"h":..,"tile":"cobble"}` (layer ground, decor0-3,
overhead or collision with tile 0/1); `{"op":"fill","layer":..,"x":..,
"y":..,"tile":..}`; `{"op":"resize","size":[w,h]}`;
`{"op":"event","event":{"id":"elder","x":4,"y":3,"pages":[..]}}`
(replaces the event with that id; api_reference rpg has pages and
commands); `{"op":"remove_event","id":..}`; `{"op":"delete"}`.
Tile names come from the stock tilesets (`grass`, `path_n`,
`wood_floor`; `tiles_town/tileset:grass` when two sets share one).)~";
    }
    if (record == "ImageArgs" && field == "frame_width") {
        return R"~(A sprite sheet's frame width in pixels: with `frame_height`, the
frame grid is drawn over the image.)~";
    }
    if (record == "ImageArgs" && field == "path") {
        return R"~(The image's package path, `images/<name>.png`.)~";
    }
    if (record == "LayoutArgs" && field == "instance") {
        return R"~(Unique folder and entity prefix for this copy.)~";
    }
    if (record == "LayoutArgs" && field == "layout") {
        return R"~(Layout ID from api_reference("stock-3d.layouts").)~";
    }
    if (record == "LayoutArgs" && field == "position") {
        return R"~(Where the layout's entry meets the floor, in world metres (X, Y, Z).)~";
    }
    if (record == "LayoutArgs" && field == "yaw") {
        // The unit has to be spelled out, since a quarter turn is about 1.571 here and not 90.
        return R"~(Upright rotation about Y in radians. Defaults to zero.)~";
    }
    if (record == "MapArgs" && field == "map") {
        return R"~(A map id (`maps/<id>.json`); without one, every map's summary.)~";
    }
    if (record == "PathArgs" && field == "path") {
        // The same words serve the `path` of ScriptArgs below. The two records are looked up
        // separately, so a change to the path rules has to be made in both.
        return R"~(A package path: `server/<name>.luau`, `client/…` or `shared/…`.)~";
    }
    if (record == "PlaytestArgs" && field == "players") {
        // The range is wording only: this function checks no argument, so a changed limit has to
        // be carried into the text by hand.
        return R"~(Bot players, 1 to 32 (6).)~";
    }
    if (record == "PlaytestArgs" && field == "seconds") {
        return R"~(Seconds of game time, 1 to 3600 (240).)~";
    }
    if (record == "SceneArgs" && field == "folder") {
        return R"~(Only entities in this folder.)~";
    }
    if (record == "SceneArgs" && field == "search") {
        return R"~(Only entities whose JSON contains this text.)~";
    }
    if (record == "ScriptArgs" && field == "path") {
        return R"~(A package path: `server/<name>.luau`, `client/…` or `shared/…`.)~";
    }
    if (record == "TopicArgs" && field == "topic") {
        return R"~(A topic such as `ui.menus` or `controls.actions`; without one, the
list of topics.)~";
    }
    // An unknown record, an unknown field and a known field asked for under another record all end
    // here, so the caller cannot tell them apart.
    return {};
}

}  // namespace dravo::mcp_tools
