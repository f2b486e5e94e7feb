// The built-in manifest texts of the stock image library: the `lab` set the engine's own tests
// use, then the main library.

#include "dravo/dravo-package/stock_images.h"

namespace dravo::package {

namespace {

// The text is a raw string, so everything between the two `toml` delimiters is data, and a "#"
// line in it is a TOML comment, not a C++ one. It starts right after the opening parenthesis, so
// the first byte is "#" and not a line end. A picture is named by its `set` and `name` together:
// the first entry here matches "stock:lab/coin". The `pop` animation lists frames 0, 2, 0, 2, so
// the same cell may come up more than once in one animation.
constexpr std::string_view lab_manifest = R"toml(# Two small pictures the engine's own tests use.
version = 1

[[image]]
set = "lab"
name = "coin"
image = "coin.png"
frame = [8, 8]
ppu = 8
pivot = [0.5, 0.5]
source = "drawn"
licence = "CC0"
[image.animations]
spin = { frames = [0, 1, 2, 3], fps = 8, looping = true }
pop = { frames = [0, 2, 0, 2], fps = 16, looping = false }

[[image]]
set = "lab"
name = "brick"
image = "brick.png"
frame = [16, 16]
ppu = 16
pivot = [0.0, 0.0]
source = "drawn"
licence = "CC0"
)toml";

// Order matters in this TOML text. The keys above the first `[[image]]` belong to the whole
// library, and an `[image.animations]` or `[image.tiles]` table belongs to the `[[image]]` just
// above it, so an image's own keys must come before such a table. Frames are cell indices from 0,
// and a repeated index holds a picture longer: the hero `idle` has 12 entries at 4 per second, a
// 3-second loop. `slice` has two forms, a sheet name on single tiles such as `ground_top` and a
// list of four numbers on the `rpg_ui` windows, so a reader must tell string from array.
constexpr std::string_view main_manifest = R"toml(# The stock 2D library: every picture a game may name as "stock:<set>/<name>".
# Paths are relative to this folder; frames are pixel cells read left to right, then down.
version = 2
style = "soft pixel art, 32 pixels per unit, warm outlines"
ppu = 32
battle_size = [384, 216]
battle_scale = 2

[[image]]
set = "hero_fox"
name = "side"
image = "hero_fox/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 1, 1], fps = 4, looping = true }
walk = { frames = [6, 7, 8, 9], fps = 7, looping = true }
run = { frames = [10, 11, 12, 13], fps = 10, looping = true }
jump = { frames = [3], fps = 8, looping = false }
fall = { frames = [4], fps = 8, looping = true }
land = { frames = [5], fps = 8, looping = false }

[[image]]
set = "hero_fox"
name = "top"
image = "hero_fox/top.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "top"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
walk_down = { frames = [0, 1, 2, 3], fps = 8, looping = true }
walk_up = { frames = [4, 5, 6, 7], fps = 8, looping = true }
walk_right = { frames = [8, 9, 10, 11], fps = 8, looping = true }
walk_left = { frames = [12, 13, 14, 15], fps = 8, looping = true }
idle_down = { frames = [0], fps = 2, looping = true }
idle_up = { frames = [4], fps = 2, looping = true }
idle_right = { frames = [8], fps = 2, looping = true }
idle_left = { frames = [12], fps = 2, looping = true }

[[image]]
set = "hero_fox"
name = "portrait"
image = "hero_fox/portrait.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
kind = "portrait"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
neutral = { frames = [0], fps = 8, looping = true }
happy = { frames = [1], fps = 8, looping = true }
hurt = { frames = [2], fps = 8, looping = true }

[[image]]
set = "hero_knight"
name = "side"
image = "hero_knight/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 1, 1], fps = 4, looping = true }
walk = { frames = [6, 7, 8, 9], fps = 7, looping = true }
run = { frames = [10, 11, 12, 13], fps = 10, looping = true }
jump = { frames = [3], fps = 8, looping = false }
fall = { frames = [4], fps = 8, looping = true }
land = { frames = [5], fps = 8, looping = false }

[[image]]
set = "hero_knight"
name = "top"
image = "hero_knight/top.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "top"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
walk_down = { frames = [0, 1, 2, 3], fps = 8, looping = true }
walk_up = { frames = [4, 5, 6, 7], fps = 8, looping = true }
walk_right = { frames = [8, 9, 10, 11], fps = 8, looping = true }
walk_left = { frames = [12, 13, 14, 15], fps = 8, looping = true }
idle_down = { frames = [0], fps = 2, looping = true }
idle_up = { frames = [4], fps = 2, looping = true }
idle_right = { frames = [8], fps = 2, looping = true }
idle_left = { frames = [12], fps = 2, looping = true }

[[image]]
set = "hero_knight"
name = "portrait"
image = "hero_knight/portrait.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
kind = "portrait"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
neutral = { frames = [0], fps = 8, looping = true }
happy = { frames = [1], fps = 8, looping = true }
hurt = { frames = [2], fps = 8, looping = true }

[[image]]
set = "hero_mage"
name = "side"
image = "hero_mage/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 1, 1], fps = 4, looping = true }
walk = { frames = [6, 7, 8, 9], fps = 7, looping = true }
run = { frames = [10, 11, 12, 13], fps = 10, looping = true }
jump = { frames = [3], fps = 8, looping = false }
fall = { frames = [4], fps = 8, looping = true }
land = { frames = [5], fps = 8, looping = false }

[[image]]
set = "hero_mage"
name = "top"
image = "hero_mage/top.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "top"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
walk_down = { frames = [0, 1, 2, 3], fps = 8, looping = true }
walk_up = { frames = [4, 5, 6, 7], fps = 8, looping = true }
walk_right = { frames = [8, 9, 10, 11], fps = 8, looping = true }
walk_left = { frames = [12, 13, 14, 15], fps = 8, looping = true }
idle_down = { frames = [0], fps = 2, looping = true }
idle_up = { frames = [4], fps = 2, looping = true }
idle_right = { frames = [8], fps = 2, looping = true }
idle_left = { frames = [12], fps = 2, looping = true }

[[image]]
set = "hero_mage"
name = "portrait"
image = "hero_mage/portrait.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
kind = "portrait"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
neutral = { frames = [0], fps = 8, looping = true }
happy = { frames = [1], fps = 8, looping = true }
hurt = { frames = [2], fps = 8, looping = true }

[[image]]
set = "hero_robot"
name = "side"
image = "hero_robot/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 1, 1], fps = 4, looping = true }
walk = { frames = [6, 7, 8, 9], fps = 7, looping = true }
run = { frames = [10, 11, 12, 13], fps = 10, looping = true }
jump = { frames = [3], fps = 8, looping = false }
fall = { frames = [4], fps = 8, looping = true }
land = { frames = [5], fps = 8, looping = false }

[[image]]
set = "hero_robot"
name = "top"
image = "hero_robot/top.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "top"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
walk_down = { frames = [0, 1, 2, 3], fps = 8, looping = true }
walk_up = { frames = [4, 5, 6, 7], fps = 8, looping = true }
walk_right = { frames = [8, 9, 10, 11], fps = 8, looping = true }
walk_left = { frames = [12, 13, 14, 15], fps = 8, looping = true }
idle_down = { frames = [0], fps = 2, looping = true }
idle_up = { frames = [4], fps = 2, looping = true }
idle_right = { frames = [8], fps = 2, looping = true }
idle_left = { frames = [12], fps = 2, looping = true }

[[image]]
set = "hero_robot"
name = "portrait"
image = "hero_robot/portrait.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
kind = "portrait"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
neutral = { frames = [0], fps = 8, looping = true }
happy = { frames = [1], fps = 8, looping = true }
hurt = { frames = [2], fps = 8, looping = true }

[[image]]
set = "npc_villager"
name = "side"
image = "npc_villager/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 1, 1], fps = 4, looping = true }
walk = { frames = [6, 7, 8, 9], fps = 7, looping = true }
run = { frames = [10, 11, 12, 13], fps = 10, looping = true }
jump = { frames = [3], fps = 8, looping = false }
fall = { frames = [4], fps = 8, looping = true }
land = { frames = [5], fps = 8, looping = false }

[[image]]
set = "npc_villager"
name = "top"
image = "npc_villager/top.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "top"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
walk_down = { frames = [0, 1, 2, 3], fps = 8, looping = true }
walk_up = { frames = [4, 5, 6, 7], fps = 8, looping = true }
walk_right = { frames = [8, 9, 10, 11], fps = 8, looping = true }
walk_left = { frames = [12, 13, 14, 15], fps = 8, looping = true }
idle_down = { frames = [0], fps = 2, looping = true }
idle_up = { frames = [4], fps = 2, looping = true }
idle_right = { frames = [8], fps = 2, looping = true }
idle_left = { frames = [12], fps = 2, looping = true }

[[image]]
set = "npc_villager"
name = "portrait"
image = "npc_villager/portrait.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
kind = "portrait"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
neutral = { frames = [0], fps = 8, looping = true }
happy = { frames = [1], fps = 8, looping = true }
hurt = { frames = [2], fps = 8, looping = true }

[[image]]
set = "npc_shopkeeper"
name = "side"
image = "npc_shopkeeper/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 1, 1], fps = 4, looping = true }
walk = { frames = [6, 7, 8, 9], fps = 7, looping = true }
run = { frames = [10, 11, 12, 13], fps = 10, looping = true }
jump = { frames = [3], fps = 8, looping = false }
fall = { frames = [4], fps = 8, looping = true }
land = { frames = [5], fps = 8, looping = false }

[[image]]
set = "npc_shopkeeper"
name = "top"
image = "npc_shopkeeper/top.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "top"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
walk_down = { frames = [0, 1, 2, 3], fps = 8, looping = true }
walk_up = { frames = [4, 5, 6, 7], fps = 8, looping = true }
walk_right = { frames = [8, 9, 10, 11], fps = 8, looping = true }
walk_left = { frames = [12, 13, 14, 15], fps = 8, looping = true }
idle_down = { frames = [0], fps = 2, looping = true }
idle_up = { frames = [4], fps = 2, looping = true }
idle_right = { frames = [8], fps = 2, looping = true }
idle_left = { frames = [12], fps = 2, looping = true }

[[image]]
set = "npc_shopkeeper"
name = "portrait"
image = "npc_shopkeeper/portrait.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
kind = "portrait"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
neutral = { frames = [0], fps = 8, looping = true }
happy = { frames = [1], fps = 8, looping = true }
hurt = { frames = [2], fps = 8, looping = true }

[[image]]
set = "enemy_slime"
name = "side"
image = "enemy_slime/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 1, 1], fps = 4, looping = true }
walk = { frames = [6, 7, 8, 9], fps = 7, looping = true }
run = { frames = [10, 11, 12, 13], fps = 10, looping = true }
jump = { frames = [3], fps = 8, looping = false }
fall = { frames = [4], fps = 8, looping = true }
land = { frames = [5], fps = 8, looping = false }

[[image]]
set = "enemy_slime"
name = "top"
image = "enemy_slime/top.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "top"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
walk_down = { frames = [0, 1, 2, 3], fps = 8, looping = true }
walk_up = { frames = [4, 5, 6, 7], fps = 8, looping = true }
walk_right = { frames = [8, 9, 10, 11], fps = 8, looping = true }
walk_left = { frames = [12, 13, 14, 15], fps = 8, looping = true }
idle_down = { frames = [0], fps = 2, looping = true }
idle_up = { frames = [4], fps = 2, looping = true }
idle_right = { frames = [8], fps = 2, looping = true }
idle_left = { frames = [12], fps = 2, looping = true }

[[image]]
set = "enemy_slime"
name = "battle"
image = "enemy_slime/battle.png"
frame = [96, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "battle"
screen_scale = 2
ground_y = 12
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 1, 2, 1], fps = 4, looping = true }
attack = { frames = [3, 4, 5, 6], fps = 10, looping = false }
hurt = { frames = [7, 8], fps = 8, looping = false }

[[image]]
set = "enemy_ghost"
name = "side"
image = "enemy_ghost/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 1, 1], fps = 4, looping = true }
walk = { frames = [6, 7, 8, 9], fps = 7, looping = true }
run = { frames = [10, 11, 12, 13], fps = 10, looping = true }
jump = { frames = [3], fps = 8, looping = false }
fall = { frames = [4], fps = 8, looping = true }
land = { frames = [5], fps = 8, looping = false }

[[image]]
set = "enemy_ghost"
name = "top"
image = "enemy_ghost/top.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "top"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
walk_down = { frames = [0, 1, 2, 3], fps = 8, looping = true }
walk_up = { frames = [4, 5, 6, 7], fps = 8, looping = true }
walk_right = { frames = [8, 9, 10, 11], fps = 8, looping = true }
walk_left = { frames = [12, 13, 14, 15], fps = 8, looping = true }
idle_down = { frames = [0], fps = 2, looping = true }
idle_up = { frames = [4], fps = 2, looping = true }
idle_right = { frames = [8], fps = 2, looping = true }
idle_left = { frames = [12], fps = 2, looping = true }

[[image]]
set = "enemy_ghost"
name = "battle"
image = "enemy_ghost/battle.png"
frame = [96, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "battle"
screen_scale = 2
ground_y = 12
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 1, 2, 1], fps = 4, looping = true }
attack = { frames = [3, 4, 5, 6], fps = 10, looping = false }
hurt = { frames = [7, 8], fps = 8, looping = false }

[[image]]
set = "tiles_grass"
name = "tileset"
image = "tiles_grass/tileset.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
kind = "tiles"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
ground_top_left = 0
ground_top = 1
ground_top_alt = 2
ground_top_right = 3
slope_up = 4
slope_down = 5
island_left = 6
island_mid = 7
ground_left = 8
ground_fill = 9
ground_right = 10
stone = 11
slope_up_base = 12
slope_down_base = 13
island_right = 14
crate = 15
ground_bottom_left = 16
ground_bottom = 17
ground_bottom_right = 18
bridge_left = 19
bridge_mid = 20
bridge_right = 21
sign = 22
fence = 23
bush = 24
grass_tuft = 25
flower_red = 26
flower_yellow = 27
mushroom = 28
rock = 29
stump = 30
daisies = 31
tree_small = 32
pine_small = 33
coin = 34
heart = 35

[[image]]
set = "tiles_grass"
name = "ground_top_left"
image = "tiles_grass/tiles/ground_top_left.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "ground_top"
image = "tiles_grass/tiles/ground_top.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "ground_top_alt"
image = "tiles_grass/tiles/ground_top_alt.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "ground_top_right"
image = "tiles_grass/tiles/ground_top_right.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "slope_up"
image = "tiles_grass/tiles/slope_up.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "slope_down"
image = "tiles_grass/tiles/slope_down.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "island_left"
image = "tiles_grass/tiles/island_left.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "island_mid"
image = "tiles_grass/tiles/island_mid.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "ground_left"
image = "tiles_grass/tiles/ground_left.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "ground_fill"
image = "tiles_grass/tiles/ground_fill.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "ground_right"
image = "tiles_grass/tiles/ground_right.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "stone"
image = "tiles_grass/tiles/stone.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "slope_up_base"
image = "tiles_grass/tiles/slope_up_base.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "slope_down_base"
image = "tiles_grass/tiles/slope_down_base.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "island_right"
image = "tiles_grass/tiles/island_right.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "crate"
image = "tiles_grass/tiles/crate.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "ground_bottom_left"
image = "tiles_grass/tiles/ground_bottom_left.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "ground_bottom"
image = "tiles_grass/tiles/ground_bottom.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "ground_bottom_right"
image = "tiles_grass/tiles/ground_bottom_right.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "bridge_left"
image = "tiles_grass/tiles/bridge_left.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "bridge_mid"
image = "tiles_grass/tiles/bridge_mid.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "bridge_right"
image = "tiles_grass/tiles/bridge_right.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "sign"
image = "tiles_grass/tiles/sign.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "fence"
image = "tiles_grass/tiles/fence.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "bush"
image = "tiles_grass/tiles/bush.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "grass_tuft"
image = "tiles_grass/tiles/grass_tuft.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "flower_red"
image = "tiles_grass/tiles/flower_red.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "flower_yellow"
image = "tiles_grass/tiles/flower_yellow.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "mushroom"
image = "tiles_grass/tiles/mushroom.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "rock"
image = "tiles_grass/tiles/rock.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "stump"
image = "tiles_grass/tiles/stump.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "daisies"
image = "tiles_grass/tiles/daisies.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "tree_small"
image = "tiles_grass/tiles/tree_small.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "pine_small"
image = "tiles_grass/tiles/pine_small.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "coin"
image = "tiles_grass/tiles/coin.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_grass"
name = "heart"
image = "tiles_grass/tiles/heart.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "tileset"
image = "tiles_castle/tileset.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
kind = "tiles"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
ground_top_left = 0
ground_top = 1
ground_top_alt = 2
ground_top_right = 3
slope_up = 4
slope_down = 5
island_left = 6
island_mid = 7
ground_left = 8
ground_fill = 9
ground_right = 10
brick_block = 11
slope_up_base = 12
slope_down_base = 13
island_right = 14
crate = 15
ground_bottom_left = 16
ground_bottom = 17
ground_bottom_right = 18
bridge_left = 19
bridge_mid = 20
bridge_right = 21
ladder = 22
spikes = 23
torch = 24
banner = 25
window = 26
door = 27
chain = 28
barrel = 29
armour = 30
candles = 31
shield = 32
pot = 33
chest = 34
key = 35
potion = 36
crown = 37

[[image]]
set = "tiles_castle"
name = "ground_top_left"
image = "tiles_castle/tiles/ground_top_left.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "ground_top"
image = "tiles_castle/tiles/ground_top.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "ground_top_alt"
image = "tiles_castle/tiles/ground_top_alt.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "ground_top_right"
image = "tiles_castle/tiles/ground_top_right.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "slope_up"
image = "tiles_castle/tiles/slope_up.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "slope_down"
image = "tiles_castle/tiles/slope_down.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "island_left"
image = "tiles_castle/tiles/island_left.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "island_mid"
image = "tiles_castle/tiles/island_mid.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "ground_left"
image = "tiles_castle/tiles/ground_left.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "ground_fill"
image = "tiles_castle/tiles/ground_fill.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "ground_right"
image = "tiles_castle/tiles/ground_right.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "brick_block"
image = "tiles_castle/tiles/brick_block.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "slope_up_base"
image = "tiles_castle/tiles/slope_up_base.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "slope_down_base"
image = "tiles_castle/tiles/slope_down_base.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "island_right"
image = "tiles_castle/tiles/island_right.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "crate"
image = "tiles_castle/tiles/crate.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "ground_bottom_left"
image = "tiles_castle/tiles/ground_bottom_left.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "ground_bottom"
image = "tiles_castle/tiles/ground_bottom.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "ground_bottom_right"
image = "tiles_castle/tiles/ground_bottom_right.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "bridge_left"
image = "tiles_castle/tiles/bridge_left.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "bridge_mid"
image = "tiles_castle/tiles/bridge_mid.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "bridge_right"
image = "tiles_castle/tiles/bridge_right.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "ladder"
image = "tiles_castle/tiles/ladder.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "spikes"
image = "tiles_castle/tiles/spikes.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "torch"
image = "tiles_castle/tiles/torch.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "banner"
image = "tiles_castle/tiles/banner.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "window"
image = "tiles_castle/tiles/window.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "door"
image = "tiles_castle/tiles/door.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "chain"
image = "tiles_castle/tiles/chain.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "barrel"
image = "tiles_castle/tiles/barrel.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "armour"
image = "tiles_castle/tiles/armour.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "candles"
image = "tiles_castle/tiles/candles.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "shield"
image = "tiles_castle/tiles/shield.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "pot"
image = "tiles_castle/tiles/pot.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "chest"
image = "tiles_castle/tiles/chest.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "key"
image = "tiles_castle/tiles/key.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "potion"
image = "tiles_castle/tiles/potion.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_castle"
name = "crown"
image = "tiles_castle/tiles/crown.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "tileset"
image = "tiles_cave/tileset.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
kind = "tiles"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
ground_top_left = 0
ground_top = 1
ground_top_alt = 2
ground_top_right = 3
slope_up = 4
slope_down = 5
island_left = 6
island_mid = 7
ground_left = 8
ground_fill = 9
ground_right = 10
ore_block = 11
slope_up_base = 12
slope_down_base = 13
island_right = 14
crate = 15
ground_bottom_left = 16
ground_bottom = 17
ground_bottom_right = 18
bridge_left = 19
bridge_mid = 20
bridge_right = 21
ladder = 22
spikes = 23
stalagmite = 24
stalactite = 25
crystal_purple = 26
crystal_amber = 27
mushrooms = 28
boulder = 29
skull = 30
torch = 31
barrel = 32
lantern = 33
minecart = 34
pickaxe = 35
gem = 36
key = 37

[[image]]
set = "tiles_cave"
name = "ground_top_left"
image = "tiles_cave/tiles/ground_top_left.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "ground_top"
image = "tiles_cave/tiles/ground_top.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "ground_top_alt"
image = "tiles_cave/tiles/ground_top_alt.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "ground_top_right"
image = "tiles_cave/tiles/ground_top_right.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "slope_up"
image = "tiles_cave/tiles/slope_up.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "slope_down"
image = "tiles_cave/tiles/slope_down.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "island_left"
image = "tiles_cave/tiles/island_left.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "island_mid"
image = "tiles_cave/tiles/island_mid.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "ground_left"
image = "tiles_cave/tiles/ground_left.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "ground_fill"
image = "tiles_cave/tiles/ground_fill.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "ground_right"
image = "tiles_cave/tiles/ground_right.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "ore_block"
image = "tiles_cave/tiles/ore_block.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "slope_up_base"
image = "tiles_cave/tiles/slope_up_base.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "slope_down_base"
image = "tiles_cave/tiles/slope_down_base.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "island_right"
image = "tiles_cave/tiles/island_right.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "crate"
image = "tiles_cave/tiles/crate.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "ground_bottom_left"
image = "tiles_cave/tiles/ground_bottom_left.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "ground_bottom"
image = "tiles_cave/tiles/ground_bottom.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "ground_bottom_right"
image = "tiles_cave/tiles/ground_bottom_right.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "bridge_left"
image = "tiles_cave/tiles/bridge_left.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "bridge_mid"
image = "tiles_cave/tiles/bridge_mid.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "bridge_right"
image = "tiles_cave/tiles/bridge_right.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "ladder"
image = "tiles_cave/tiles/ladder.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "spikes"
image = "tiles_cave/tiles/spikes.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "stalagmite"
image = "tiles_cave/tiles/stalagmite.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "stalactite"
image = "tiles_cave/tiles/stalactite.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "crystal_purple"
image = "tiles_cave/tiles/crystal_purple.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "crystal_amber"
image = "tiles_cave/tiles/crystal_amber.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "mushrooms"
image = "tiles_cave/tiles/mushrooms.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "boulder"
image = "tiles_cave/tiles/boulder.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "skull"
image = "tiles_cave/tiles/skull.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "torch"
image = "tiles_cave/tiles/torch.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "barrel"
image = "tiles_cave/tiles/barrel.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "lantern"
image = "tiles_cave/tiles/lantern.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "minecart"
image = "tiles_cave/tiles/minecart.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "pickaxe"
image = "tiles_cave/tiles/pickaxe.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "gem"
image = "tiles_cave/tiles/gem.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_cave"
name = "key"
image = "tiles_cave/tiles/key.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "tileset"
image = "tiles_town/tileset.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
kind = "tiles"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
grass = 0
grass_alt = 1
cobble = 2
path = 3
path_n = 4
path_s = 5
path_w = 6
path_e = 7
path_nw = 8
path_in_nw = 9
path_ne = 10
path_in_ne = 11
path_sw = 12
path_in_sw = 13
path_se = 14
path_in_se = 15
water = 16
water_n = 17
water_s = 18
water_w = 19
water_e = 20
water_nw = 21
water_in_nw = 22
water_ne = 23
water_in_ne = 24
water_sw = 25
water_in_sw = 26
water_se = 27
water_in_se = 28
bush = 29
flowers = 30
fence = 31
sign = 32
lamp = 33
bench = 34
barrel = 35
crate = 36
hay = 37
pot_plant = 38
rock = 39
mailbox = 40
firewood = 41
coin = 42
heart = 43
key = 44

[[image]]
set = "tiles_town"
name = "grass"
image = "tiles_town/tiles/grass.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "grass_alt"
image = "tiles_town/tiles/grass_alt.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "cobble"
image = "tiles_town/tiles/cobble.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "path"
image = "tiles_town/tiles/path.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "path_n"
image = "tiles_town/tiles/path_n.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "path_s"
image = "tiles_town/tiles/path_s.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "path_w"
image = "tiles_town/tiles/path_w.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "path_e"
image = "tiles_town/tiles/path_e.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "path_nw"
image = "tiles_town/tiles/path_nw.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "path_in_nw"
image = "tiles_town/tiles/path_in_nw.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "path_ne"
image = "tiles_town/tiles/path_ne.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "path_in_ne"
image = "tiles_town/tiles/path_in_ne.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "path_sw"
image = "tiles_town/tiles/path_sw.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "path_in_sw"
image = "tiles_town/tiles/path_in_sw.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "path_se"
image = "tiles_town/tiles/path_se.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "path_in_se"
image = "tiles_town/tiles/path_in_se.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "water"
image = "tiles_town/tiles/water.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "water_n"
image = "tiles_town/tiles/water_n.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "water_s"
image = "tiles_town/tiles/water_s.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "water_w"
image = "tiles_town/tiles/water_w.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "water_e"
image = "tiles_town/tiles/water_e.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "water_nw"
image = "tiles_town/tiles/water_nw.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "water_in_nw"
image = "tiles_town/tiles/water_in_nw.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "water_ne"
image = "tiles_town/tiles/water_ne.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "water_in_ne"
image = "tiles_town/tiles/water_in_ne.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "water_sw"
image = "tiles_town/tiles/water_sw.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "water_in_sw"
image = "tiles_town/tiles/water_in_sw.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "water_se"
image = "tiles_town/tiles/water_se.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "water_in_se"
image = "tiles_town/tiles/water_in_se.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "bush"
image = "tiles_town/tiles/bush.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "flowers"
image = "tiles_town/tiles/flowers.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "fence"
image = "tiles_town/tiles/fence.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "sign"
image = "tiles_town/tiles/sign.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "lamp"
image = "tiles_town/tiles/lamp.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "bench"
image = "tiles_town/tiles/bench.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "barrel"
image = "tiles_town/tiles/barrel.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "crate"
image = "tiles_town/tiles/crate.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "hay"
image = "tiles_town/tiles/hay.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "pot_plant"
image = "tiles_town/tiles/pot_plant.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "rock"
image = "tiles_town/tiles/rock.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "mailbox"
image = "tiles_town/tiles/mailbox.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "firewood"
image = "tiles_town/tiles/firewood.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "coin"
image = "tiles_town/tiles/coin.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "heart"
image = "tiles_town/tiles/heart.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "key"
image = "tiles_town/tiles/key.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "house_red"
image = "tiles_town/house_red.png"
frame = [128, 128]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "house_thatch"
image = "tiles_town/house_thatch.png"
frame = [128, 128]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "shop"
image = "tiles_town/shop.png"
frame = [128, 128]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "inn"
image = "tiles_town/inn.png"
frame = [160, 128]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "well"
image = "tiles_town/well.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "market_stall"
image = "tiles_town/market_stall.png"
frame = [96, 64]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "tree_oak"
image = "tiles_town/tree_oak.png"
frame = [64, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "tree_pine"
image = "tiles_town/tree_pine.png"
frame = [64, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "tree_apple"
image = "tiles_town/tree_apple.png"
frame = [64, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "rpg_tiles"
image = "tiles_town/rpg_tiles.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
kind = "tiles"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
wood_floor = 0
plaster_wall = 1

[[image]]
set = "tiles_town"
name = "wood_floor"
image = "tiles_town/tiles/wood_floor.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "rpg_tiles"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "plaster_wall"
image = "tiles_town/tiles/plaster_wall.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "rpg_tiles"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "shop_counter"
image = "tiles_town/shop_counter.png"
frame = [64, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "bed"
image = "tiles_town/bed.png"
frame = [32, 64]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "shelf"
image = "tiles_town/shelf.png"
frame = [32, 64]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "table"
image = "tiles_town/table.png"
frame = [64, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "fireplace"
image = "tiles_town/fireplace.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_town"
name = "stairs_up"
image = "tiles_town/stairs_up.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "tileset"
image = "tiles_dungeon/tileset.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
kind = "tiles"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
floor = 0
floor_cracked = 1
wall = 2
wall_top = 3
wall_top_n = 4
wall_top_s = 5
wall_top_w = 6
wall_top_e = 7
wall_top_nw = 8
wall_top_ne = 9
wall_top_sw = 10
wall_top_se = 11

[[image]]
set = "tiles_dungeon"
name = "floor"
image = "tiles_dungeon/tiles/floor.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "floor_cracked"
image = "tiles_dungeon/tiles/floor_cracked.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "wall"
image = "tiles_dungeon/tiles/wall.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "wall_top"
image = "tiles_dungeon/tiles/wall_top.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "wall_top_n"
image = "tiles_dungeon/tiles/wall_top_n.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "wall_top_s"
image = "tiles_dungeon/tiles/wall_top_s.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "wall_top_w"
image = "tiles_dungeon/tiles/wall_top_w.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "wall_top_e"
image = "tiles_dungeon/tiles/wall_top_e.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "wall_top_nw"
image = "tiles_dungeon/tiles/wall_top_nw.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "wall_top_in_nw"
image = "tiles_dungeon/wall_top_in_nw.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "wall_top_ne"
image = "tiles_dungeon/tiles/wall_top_ne.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "wall_top_in_ne"
image = "tiles_dungeon/wall_top_in_ne.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "wall_top_sw"
image = "tiles_dungeon/tiles/wall_top_sw.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "wall_top_in_sw"
image = "tiles_dungeon/wall_top_in_sw.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "wall_top_se"
image = "tiles_dungeon/tiles/wall_top_se.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "wall_top_in_se"
image = "tiles_dungeon/wall_top_in_se.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "chest"
image = "tiles_dungeon/chest.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "chest_open"
image = "tiles_dungeon/chest_open.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "barrel"
image = "tiles_dungeon/barrel.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "crate"
image = "tiles_dungeon/crate.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "pot"
image = "tiles_dungeon/pot.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "torch"
image = "tiles_dungeon/torch.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "skull"
image = "tiles_dungeon/skull.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "bones"
image = "tiles_dungeon/bones.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "spikes"
image = "tiles_dungeon/spikes.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "plate"
image = "tiles_dungeon/plate.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "lever"
image = "tiles_dungeon/lever.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "table"
image = "tiles_dungeon/table.png"
frame = [64, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "cobweb"
image = "tiles_dungeon/cobweb.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "key"
image = "tiles_dungeon/key.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "potion"
image = "tiles_dungeon/potion.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "gem"
image = "tiles_dungeon/gem.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "door"
image = "tiles_dungeon/door.png"
frame = [32, 64]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "stairs_down"
image = "tiles_dungeon/stairs_down.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "pillar"
image = "tiles_dungeon/pillar.png"
frame = [32, 64]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "tiles_dungeon"
name = "treasure_chest"
image = "tiles_dungeon/treasure_chest.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
closed = { frames = [0], fps = 8, looping = true }
open = { frames = [0, 1, 2, 3], fps = 10, looping = false }

[[image]]
set = "tiles_dungeon"
name = "save_crystal"
image = "tiles_dungeon/save_crystal.png"
frame = [32, 48]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 1, 2, 3, 2, 1], fps = 6, looping = true }

[[image]]
set = "tiles_dungeon"
name = "stairs_up"
image = "tiles_dungeon/stairs_up.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.0]
kind = "prop"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "effects"
name = "hit_spark"
image = "effects/hit_spark.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "effect"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
play = { frames = [0, 1, 2, 3, 4, 5], fps = 16, looping = false }

[[image]]
set = "effects"
name = "dust_puff"
image = "effects/dust_puff.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "effect"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
play = { frames = [0, 1, 2, 3, 4, 5], fps = 16, looping = false }

[[image]]
set = "effects"
name = "sparkle"
image = "effects/sparkle.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "effect"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
play = { frames = [0, 1, 2, 3, 4, 5], fps = 16, looping = false }

[[image]]
set = "effects"
name = "smoke"
image = "effects/smoke.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "effect"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
play = { frames = [0, 1, 2, 3, 4, 5], fps = 16, looping = false }

[[image]]
set = "effects"
name = "coin_collect"
image = "effects/coin_collect.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "effect"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
play = { frames = [0, 1, 2, 3, 4, 5], fps = 16, looping = false }

[[image]]
set = "bg_hills"
name = "sky"
image = "bg_hills/sky.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
factor = 0.0
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "bg_hills"
name = "far"
image = "bg_hills/far.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
factor = 0.2
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "bg_hills"
name = "clouds"
image = "bg_hills/clouds.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
factor = 0.3
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "bg_hills"
name = "mid"
image = "bg_hills/mid.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
factor = 0.5
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "bg_hills"
name = "near"
image = "bg_hills/near.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
factor = 0.8
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "bg_forest"
name = "sky"
image = "bg_forest/sky.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
factor = 0.0
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "bg_forest"
name = "far"
image = "bg_forest/far.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
factor = 0.2
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "bg_forest"
name = "mid"
image = "bg_forest/mid.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
factor = 0.5
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "bg_forest"
name = "near"
image = "bg_forest/near.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
factor = 0.8
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "bg_cave"
name = "sky"
image = "bg_cave/sky.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
factor = 0.0
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "bg_cave"
name = "far"
image = "bg_cave/far.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
factor = 0.2
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "bg_cave"
name = "mid"
image = "bg_cave/mid.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
factor = 0.5
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "bg_cave"
name = "near"
image = "bg_cave/near.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
factor = 0.8
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "bg_castle"
name = "sky"
image = "bg_castle/sky.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
factor = 0.0
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "bg_castle"
name = "far"
image = "bg_castle/far.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
factor = 0.2
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "bg_castle"
name = "mid"
image = "bg_castle/mid.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
factor = 0.5
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "bg_castle"
name = "near"
image = "bg_castle/near.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
factor = 0.8
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "enemy_stumpling"
name = "battle"
image = "enemy_stumpling/battle.png"
frame = [96, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "battle"
title = "Stumpling"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 1, 2, 1], fps = 4, looping = true }
attack = { frames = [3, 4, 5, 6], fps = 10, looping = false }
hurt = { frames = [7, 8], fps = 8, looping = false }

[[image]]
set = "enemy_puffbat"
name = "battle"
image = "enemy_puffbat/battle.png"
frame = [96, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "battle"
title = "Puffbat"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 1, 2, 1], fps = 4, looping = true }
attack = { frames = [3, 4, 5, 6], fps = 10, looping = false }
hurt = { frames = [7, 8], fps = 8, looping = false }

[[image]]
set = "enemy_bramblehog"
name = "battle"
image = "enemy_bramblehog/battle.png"
frame = [96, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "battle"
title = "Bramblehog"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 1, 2, 1], fps = 4, looping = true }
attack = { frames = [3, 4, 5, 6], fps = 10, looping = false }
hurt = { frames = [7, 8], fps = 8, looping = false }

[[image]]
set = "enemy_shellbug"
name = "battle"
image = "enemy_shellbug/battle.png"
frame = [96, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "battle"
title = "Shellbug"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 1, 2, 1], fps = 4, looping = true }
attack = { frames = [3, 4, 5, 6], fps = 10, looping = false }
hurt = { frames = [7, 8], fps = 8, looping = false }

[[image]]
set = "enemy_skeleton"
name = "battle"
image = "enemy_skeleton/battle.png"
frame = [96, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "battle"
title = "Skeleton"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 1, 2, 1], fps = 4, looping = true }
attack = { frames = [3, 4, 5, 6], fps = 10, looping = false }
hurt = { frames = [7, 8], fps = 8, looping = false }

[[image]]
set = "enemy_rockling"
name = "battle"
image = "enemy_rockling/battle.png"
frame = [96, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "battle"
title = "Rockling"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 1, 2, 1], fps = 4, looping = true }
attack = { frames = [3, 4, 5, 6], fps = 10, looping = false }
hurt = { frames = [7, 8], fps = 8, looping = false }

[[image]]
set = "enemy_emberimp"
name = "battle"
image = "enemy_emberimp/battle.png"
frame = [96, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "battle"
title = "Emberimp"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 1, 2, 1], fps = 4, looping = true }
attack = { frames = [3, 4, 5, 6], fps = 10, looping = false }
hurt = { frames = [7, 8], fps = 8, looping = false }

[[image]]
set = "enemy_leafviper"
name = "battle"
image = "enemy_leafviper/battle.png"
frame = [96, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "battle"
title = "Leafviper"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 1, 2, 1], fps = 4, looping = true }
attack = { frames = [3, 4, 5, 6], fps = 10, looping = false }
hurt = { frames = [7, 8], fps = 8, looping = false }

[[image]]
set = "enemy_hauntarmor"
name = "battle"
image = "enemy_hauntarmor/battle.png"
frame = [96, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "battle"
title = "Hauntarmor"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 1, 2, 1], fps = 4, looping = true }
attack = { frames = [3, 4, 5, 6], fps = 10, looping = false }
hurt = { frames = [7, 8], fps = 8, looping = false }

[[image]]
set = "enemy_oakmaw"
name = "battle"
image = "enemy_oakmaw/battle.png"
frame = [160, 160]
ppu = 32
pivot = [0.5, 0.0]
kind = "battle"
title = "Oakmaw"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 1, 2, 1], fps = 4, looping = true }
attack = { frames = [3, 4, 5, 6], fps = 10, looping = false }
hurt = { frames = [7, 8], fps = 8, looping = false }

[[image]]
set = "enemy_crystalwyrm"
name = "battle"
image = "enemy_crystalwyrm/battle.png"
frame = [160, 160]
ppu = 32
pivot = [0.5, 0.0]
kind = "battle"
title = "Crystalwyrm"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
idle = { frames = [0, 1, 2, 1], fps = 4, looping = true }
attack = { frames = [3, 4, 5, 6], fps = 10, looping = false }
hurt = { frames = [7, 8], fps = 8, looping = false }

[[image]]
set = "battle_bg_grass"
name = "bg"
image = "battle_bg_grass/bg.png"
frame = [384, 216]
ppu = 32
pivot = [0.0, 0.0]
kind = "battle_background"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "battle_bg_forest"
name = "bg"
image = "battle_bg_forest/bg.png"
frame = [384, 216]
ppu = 32
pivot = [0.0, 0.0]
kind = "battle_background"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "battle_bg_cave"
name = "bg"
image = "battle_bg_cave/bg.png"
frame = [384, 216]
ppu = 32
pivot = [0.0, 0.0]
kind = "battle_background"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "battle_bg_dungeon"
name = "bg"
image = "battle_bg_dungeon/bg.png"
frame = [384, 216]
ppu = 32
pivot = [0.0, 0.0]
kind = "battle_background"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "battle_bg_castle"
name = "bg"
image = "battle_bg_castle/bg.png"
frame = [384, 216]
ppu = 32
pivot = [0.0, 0.0]
kind = "battle_background"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "fx_hit"
name = "sheet"
image = "fx_hit/sheet.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.5]
kind = "battle_effect"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
play = { frames = [0, 1, 2, 3, 4, 5, 6, 7], fps = 16, looping = false }

[[image]]
set = "fx_slash"
name = "sheet"
image = "fx_slash/sheet.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.5]
kind = "battle_effect"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
play = { frames = [0, 1, 2, 3, 4, 5, 6, 7], fps = 16, looping = false }

[[image]]
set = "fx_fire"
name = "sheet"
image = "fx_fire/sheet.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.5]
kind = "battle_effect"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
play = { frames = [0, 1, 2, 3, 4, 5, 6, 7], fps = 16, looping = false }

[[image]]
set = "fx_ice"
name = "sheet"
image = "fx_ice/sheet.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.5]
kind = "battle_effect"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
play = { frames = [0, 1, 2, 3, 4, 5, 6, 7], fps = 16, looping = false }

[[image]]
set = "fx_thunder"
name = "sheet"
image = "fx_thunder/sheet.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.5]
kind = "battle_effect"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
play = { frames = [0, 1, 2, 3, 4, 5, 6, 7], fps = 16, looping = false }

[[image]]
set = "fx_heal"
name = "sheet"
image = "fx_heal/sheet.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.5]
kind = "battle_effect"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
play = { frames = [0, 1, 2, 3, 4, 5, 6, 7], fps = 16, looping = false }

[[image]]
set = "fx_poison"
name = "sheet"
image = "fx_poison/sheet.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.5]
kind = "battle_effect"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
play = { frames = [0, 1, 2, 3, 4, 5, 6, 7], fps = 16, looping = false }

[[image]]
set = "rpg_ui"
name = "window"
image = "rpg_ui/window.png"
frame = [48, 48]
ppu = 32
pivot = [0.0, 0.0]
kind = "ui"
slice = [16, 16, 16, 16]
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "rpg_ui"
name = "window_paper"
image = "rpg_ui/window_paper.png"
frame = [48, 48]
ppu = 32
pivot = [0.0, 0.0]
kind = "ui"
slice = [16, 16, 16, 16]
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "rpg_ui"
name = "bar_frame"
image = "rpg_ui/bar_frame.png"
frame = [64, 12]
ppu = 32
pivot = [0.0, 0.0]
kind = "ui"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "rpg_ui"
name = "bar_hp"
image = "rpg_ui/bar_hp.png"
frame = [64, 12]
ppu = 32
pivot = [0.0, 0.0]
kind = "ui"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "rpg_ui"
name = "bar_mp"
image = "rpg_ui/bar_mp.png"
frame = [64, 12]
ppu = 32
pivot = [0.0, 0.0]
kind = "ui"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "rpg_ui"
name = "bar_low"
image = "rpg_ui/bar_low.png"
frame = [64, 12]
ppu = 32
pivot = [0.0, 0.0]
kind = "ui"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "rpg_ui"
name = "cursor"
image = "rpg_ui/cursor.png"
frame = [16, 16]
ppu = 32
pivot = [0.0, 0.0]
kind = "ui"
source = "drawn"
licence = "Tovlen original"
[image.animations]
blink = { frames = [0, 1], fps = 4, looping = true }

[[image]]
set = "rpg_ui"
name = "target"
image = "rpg_ui/target.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
kind = "ui"
source = "drawn"
licence = "Tovlen original"
[image.animations]
pulse = { frames = [0, 1, 2, 1], fps = 6, looping = true }

[[image]]
set = "rpg_ui"
name = "more"
image = "rpg_ui/more.png"
frame = [16, 16]
ppu = 32
pivot = [0.0, 0.0]
kind = "ui"
source = "drawn"
licence = "Tovlen original"
[image.animations]
bob = { frames = [0, 1, 2, 3], fps = 6, looping = true }

[[image]]
set = "deepsea_rooms"
name = "kelp_farm"
image = "deepsea_rooms/kelp_farm.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "deepsea_rooms"
name = "water_still"
image = "deepsea_rooms/water_still.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "deepsea_rooms"
name = "air_pump"
image = "deepsea_rooms/air_pump.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "deepsea_rooms"
name = "pearl_bay"
image = "deepsea_rooms/pearl_bay.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "deepsea_rooms"
name = "quarters"
image = "deepsea_rooms/quarters.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "deepsea_rooms"
name = "storage"
image = "deepsea_rooms/storage.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "deepsea_rooms"
name = "training"
image = "deepsea_rooms/training.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "deepsea_rooms"
name = "entrance"
image = "deepsea_rooms/entrance.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "deepsea_rooms"
name = "sonar"
image = "deepsea_rooms/sonar.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "deepsea_tiles"
name = "tileset"
image = "deepsea_tiles/tileset.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
kind = "tiles"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
reef_top = 0
reef_top_b = 1
reef_a = 2
reef_b = 3
reef_to_rock = 4
rock_a = 5
rock_b = 6
ladder = 7
lift_shaft = 8
lift_shaft_lit = 9
lift_car = 10

[[image]]
set = "deepsea_tiles"
name = "reef_top"
image = "deepsea_tiles/tiles/reef_top.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "deepsea_tiles"
name = "reef_top_b"
image = "deepsea_tiles/tiles/reef_top_b.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "deepsea_tiles"
name = "reef_a"
image = "deepsea_tiles/tiles/reef_a.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "deepsea_tiles"
name = "reef_b"
image = "deepsea_tiles/tiles/reef_b.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "deepsea_tiles"
name = "reef_to_rock"
image = "deepsea_tiles/tiles/reef_to_rock.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "deepsea_tiles"
name = "rock_a"
image = "deepsea_tiles/tiles/rock_a.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "deepsea_tiles"
name = "rock_b"
image = "deepsea_tiles/tiles/rock_b.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "deepsea_tiles"
name = "ladder"
image = "deepsea_tiles/tiles/ladder.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "deepsea_tiles"
name = "lift_shaft"
image = "deepsea_tiles/tiles/lift_shaft.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "deepsea_tiles"
name = "lift_shaft_lit"
image = "deepsea_tiles/tiles/lift_shaft_lit.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "deepsea_tiles"
name = "lift_car"
image = "deepsea_tiles/tiles/lift_car.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "deepsea_icons"
name = "kelp"
image = "deepsea_icons/kelp.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "deepsea_icons"
name = "water"
image = "deepsea_icons/water.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "deepsea_icons"
name = "air"
image = "deepsea_icons/air.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "deepsea_icons"
name = "pearls"
image = "deepsea_icons/pearls.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "deepsea_lobby"
name = "sea"
image = "deepsea_lobby/sea.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "deepsea_lobby"
name = "kelp"
image = "deepsea_lobby/kelp.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "worker_keeper"
name = "side"
image = "worker_keeper/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
pump = { frames = [4, 5, 6, 7], fps = 6, looping = true }
tend = { frames = [8, 9, 10, 11], fps = 6, looping = true }
walk = { frames = [12, 13, 14, 15], fps = 8, looping = true }
work = { frames = [16, 17, 18, 19], fps = 6, looping = true }

[[image]]
set = "worker_farmer"
name = "side"
image = "worker_farmer/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
pump = { frames = [4, 5, 6, 7], fps = 6, looping = true }
tend = { frames = [8, 9, 10, 11], fps = 6, looping = true }
walk = { frames = [12, 13, 14, 15], fps = 8, looping = true }
work = { frames = [16, 17, 18, 19], fps = 6, looping = true }

[[image]]
set = "worker_diver"
name = "side"
image = "worker_diver/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
pump = { frames = [4, 5, 6, 7], fps = 6, looping = true }
tend = { frames = [8, 9, 10, 11], fps = 6, looping = true }
walk = { frames = [12, 13, 14, 15], fps = 8, looping = true }
work = { frames = [16, 17, 18, 19], fps = 6, looping = true }

[[image]]
set = "worker_quartermaster"
name = "side"
image = "worker_quartermaster/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
pump = { frames = [4, 5, 6, 7], fps = 6, looping = true }
tend = { frames = [8, 9, 10, 11], fps = 6, looping = true }
walk = { frames = [12, 13, 14, 15], fps = 8, looping = true }
work = { frames = [16, 17, 18, 19], fps = 6, looping = true }

[[image]]
set = "worker_medic"
name = "side"
image = "worker_medic/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
pump = { frames = [4, 5, 6, 7], fps = 6, looping = true }
tend = { frames = [8, 9, 10, 11], fps = 6, looping = true }
walk = { frames = [12, 13, 14, 15], fps = 8, looping = true }
work = { frames = [16, 17, 18, 19], fps = 6, looping = true }

[[image]]
set = "burrow_rooms"
name = "mushroom_farm"
image = "burrow_rooms/mushroom_farm.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "burrow_rooms"
name = "spring_well"
image = "burrow_rooms/spring_well.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "burrow_rooms"
name = "air_vent"
image = "burrow_rooms/air_vent.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "burrow_rooms"
name = "gem_mine"
image = "burrow_rooms/gem_mine.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "burrow_rooms"
name = "dens"
image = "burrow_rooms/dens.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "burrow_rooms"
name = "root_cellar"
image = "burrow_rooms/root_cellar.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "burrow_rooms"
name = "burrow_bell"
image = "burrow_rooms/burrow_bell.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "burrow_rooms"
name = "tunnel_door"
image = "burrow_rooms/tunnel_door.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "burrow_tiles"
name = "tileset"
image = "burrow_tiles/tileset.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
kind = "tiles"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
top = 0
top_b = 1
fill_a = 2
fill_b = 3
ladder = 4
lift_shaft = 5
lift_shaft_lit = 6
lift_car = 7

[[image]]
set = "burrow_tiles"
name = "top"
image = "burrow_tiles/tiles/top.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "burrow_tiles"
name = "top_b"
image = "burrow_tiles/tiles/top_b.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "burrow_tiles"
name = "fill_a"
image = "burrow_tiles/tiles/fill_a.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "burrow_tiles"
name = "fill_b"
image = "burrow_tiles/tiles/fill_b.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "burrow_tiles"
name = "ladder"
image = "burrow_tiles/tiles/ladder.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "burrow_tiles"
name = "lift_shaft"
image = "burrow_tiles/tiles/lift_shaft.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "burrow_tiles"
name = "lift_shaft_lit"
image = "burrow_tiles/tiles/lift_shaft_lit.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "burrow_tiles"
name = "lift_car"
image = "burrow_tiles/tiles/lift_car.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "burrow_icons"
name = "mushrooms"
image = "burrow_icons/mushrooms.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "burrow_icons"
name = "water"
image = "burrow_icons/water.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "burrow_icons"
name = "air"
image = "burrow_icons/air.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "burrow_icons"
name = "gems"
image = "burrow_icons/gems.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "burrow_lobby"
name = "far"
image = "burrow_lobby/far.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "burrow_lobby"
name = "near"
image = "burrow_lobby/near.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "shop_rooms"
name = "coffee_bar"
image = "shop_rooms/coffee_bar.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "shop_rooms"
name = "bakery"
image = "shop_rooms/bakery.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "shop_rooms"
name = "tea_room"
image = "shop_rooms/tea_room.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "shop_rooms"
name = "till"
image = "shop_rooms/till.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "shop_rooms"
name = "staff_room"
image = "shop_rooms/staff_room.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "shop_rooms"
name = "stockroom"
image = "shop_rooms/stockroom.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "shop_rooms"
name = "hiring_window"
image = "shop_rooms/hiring_window.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "shop_rooms"
name = "shop_door"
image = "shop_rooms/shop_door.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "shop_tiles"
name = "tileset"
image = "shop_tiles/tileset.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
kind = "tiles"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
top = 0
top_b = 1
fill_a = 2
fill_b = 3
ladder = 4
lift_shaft = 5
lift_shaft_lit = 6
lift_car = 7

[[image]]
set = "shop_tiles"
name = "top"
image = "shop_tiles/tiles/top.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "shop_tiles"
name = "top_b"
image = "shop_tiles/tiles/top_b.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "shop_tiles"
name = "fill_a"
image = "shop_tiles/tiles/fill_a.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "shop_tiles"
name = "fill_b"
image = "shop_tiles/tiles/fill_b.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "shop_tiles"
name = "ladder"
image = "shop_tiles/tiles/ladder.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "shop_tiles"
name = "lift_shaft"
image = "shop_tiles/tiles/lift_shaft.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "shop_tiles"
name = "lift_shaft_lit"
image = "shop_tiles/tiles/lift_shaft_lit.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "shop_tiles"
name = "lift_car"
image = "shop_tiles/tiles/lift_car.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "shop_icons"
name = "coffee"
image = "shop_icons/coffee.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "shop_icons"
name = "cakes"
image = "shop_icons/cakes.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "shop_icons"
name = "tea"
image = "shop_icons/tea.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "shop_icons"
name = "coins"
image = "shop_icons/coins.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "shop_lobby"
name = "far"
image = "shop_lobby/far.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "shop_lobby"
name = "near"
image = "shop_lobby/near.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "clinic_rooms"
name = "exam_room"
image = "clinic_rooms/exam_room.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "clinic_rooms"
name = "pharmacy"
image = "clinic_rooms/pharmacy.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "clinic_rooms"
name = "lab"
image = "clinic_rooms/lab.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "clinic_rooms"
name = "reception"
image = "clinic_rooms/reception.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "clinic_rooms"
name = "staff_lounge"
image = "clinic_rooms/staff_lounge.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "clinic_rooms"
name = "supply_closet"
image = "clinic_rooms/supply_closet.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "clinic_rooms"
name = "waiting_room"
image = "clinic_rooms/waiting_room.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "clinic_rooms"
name = "lobby"
image = "clinic_rooms/lobby.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "clinic_tiles"
name = "tileset"
image = "clinic_tiles/tileset.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
kind = "tiles"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
top = 0
top_b = 1
fill_a = 2
fill_b = 3
ladder = 4
lift_shaft = 5
lift_shaft_lit = 6
lift_car = 7

[[image]]
set = "clinic_tiles"
name = "top"
image = "clinic_tiles/tiles/top.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "clinic_tiles"
name = "top_b"
image = "clinic_tiles/tiles/top_b.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "clinic_tiles"
name = "fill_a"
image = "clinic_tiles/tiles/fill_a.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "clinic_tiles"
name = "fill_b"
image = "clinic_tiles/tiles/fill_b.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "clinic_tiles"
name = "ladder"
image = "clinic_tiles/tiles/ladder.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "clinic_tiles"
name = "lift_shaft"
image = "clinic_tiles/tiles/lift_shaft.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "clinic_tiles"
name = "lift_shaft_lit"
image = "clinic_tiles/tiles/lift_shaft_lit.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "clinic_tiles"
name = "lift_car"
image = "clinic_tiles/tiles/lift_car.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "clinic_icons"
name = "care"
image = "clinic_icons/care.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "clinic_icons"
name = "medicine"
image = "clinic_icons/medicine.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "clinic_icons"
name = "tests"
image = "clinic_icons/tests.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "clinic_icons"
name = "coins"
image = "clinic_icons/coins.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "clinic_lobby"
name = "far"
image = "clinic_lobby/far.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "clinic_lobby"
name = "near"
image = "clinic_lobby/near.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "farm_rooms"
name = "crop_field"
image = "farm_rooms/crop_field.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "farm_rooms"
name = "chicken_coop"
image = "farm_rooms/chicken_coop.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "farm_rooms"
name = "dairy_barn"
image = "farm_rooms/dairy_barn.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "farm_rooms"
name = "market_stall"
image = "farm_rooms/market_stall.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "farm_rooms"
name = "bunkhouse"
image = "farm_rooms/bunkhouse.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "farm_rooms"
name = "hay_loft"
image = "farm_rooms/hay_loft.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "farm_rooms"
name = "farm_bell"
image = "farm_rooms/farm_bell.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "farm_rooms"
name = "farm_gate"
image = "farm_rooms/farm_gate.png"
frame = [192, 96]
ppu = 32
pivot = [0.5, 0.0]
kind = "room"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
level_1 = 0
level_2 = 1
level_3 = 2

[[image]]
set = "farm_tiles"
name = "tileset"
image = "farm_tiles/tileset.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
kind = "tiles"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.tiles]
top = 0
top_b = 1
fill_a = 2
fill_b = 3
ladder = 4
lift_shaft = 5
lift_shaft_lit = 6
lift_car = 7

[[image]]
set = "farm_tiles"
name = "top"
image = "farm_tiles/tiles/top.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "farm_tiles"
name = "top_b"
image = "farm_tiles/tiles/top_b.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "farm_tiles"
name = "fill_a"
image = "farm_tiles/tiles/fill_a.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "farm_tiles"
name = "fill_b"
image = "farm_tiles/tiles/fill_b.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "farm_tiles"
name = "ladder"
image = "farm_tiles/tiles/ladder.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "farm_tiles"
name = "lift_shaft"
image = "farm_tiles/tiles/lift_shaft.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "farm_tiles"
name = "lift_shaft_lit"
image = "farm_tiles/tiles/lift_shaft_lit.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "farm_tiles"
name = "lift_car"
image = "farm_tiles/tiles/lift_car.png"
frame = [32, 32]
ppu = 32
pivot = [0.0, 0.0]
slice = "tileset"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"

[[image]]
set = "farm_icons"
name = "vegetables"
image = "farm_icons/vegetables.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "farm_icons"
name = "eggs"
image = "farm_icons/eggs.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "farm_icons"
name = "milk"
image = "farm_icons/milk.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "farm_icons"
name = "coins"
image = "farm_icons/coins.png"
frame = [32, 32]
ppu = 32
pivot = [0.5, 0.5]
kind = "icon"
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "farm_lobby"
name = "far"
image = "farm_lobby/far.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "farm_lobby"
name = "near"
image = "farm_lobby/near.png"
frame = [512, 288]
ppu = 32
pivot = [0.0, 0.0]
kind = "background"
repeat_x = true
source = "drawn"
licence = "Tovlen original"

[[image]]
set = "worker_mole"
name = "side"
image = "worker_mole/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
walk = { frames = [4, 5, 6, 7], fps = 8, looping = true }
work = { frames = [8, 9, 10, 11], fps = 6, looping = true }

[[image]]
set = "worker_mole_cook"
name = "side"
image = "worker_mole_cook/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
walk = { frames = [4, 5, 6, 7], fps = 8, looping = true }
work = { frames = [8, 9, 10, 11], fps = 6, looping = true }

[[image]]
set = "worker_lamplighter"
name = "side"
image = "worker_lamplighter/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
walk = { frames = [4, 5, 6, 7], fps = 8, looping = true }
work = { frames = [8, 9, 10, 11], fps = 6, looping = true }

[[image]]
set = "worker_badger"
name = "side"
image = "worker_badger/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
walk = { frames = [4, 5, 6, 7], fps = 8, looping = true }
work = { frames = [8, 9, 10, 11], fps = 6, looping = true }

[[image]]
set = "worker_barista"
name = "side"
image = "worker_barista/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
walk = { frames = [4, 5, 6, 7], fps = 8, looping = true }
work = { frames = [8, 9, 10, 11], fps = 6, looping = true }

[[image]]
set = "worker_baker"
name = "side"
image = "worker_baker/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
walk = { frames = [4, 5, 6, 7], fps = 8, looping = true }
work = { frames = [8, 9, 10, 11], fps = 6, looping = true }

[[image]]
set = "worker_waiter"
name = "side"
image = "worker_waiter/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
walk = { frames = [4, 5, 6, 7], fps = 8, looping = true }
work = { frames = [8, 9, 10, 11], fps = 6, looping = true }

[[image]]
set = "worker_shopkeeper"
name = "side"
image = "worker_shopkeeper/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
walk = { frames = [4, 5, 6, 7], fps = 8, looping = true }
work = { frames = [8, 9, 10, 11], fps = 6, looping = true }

[[image]]
set = "worker_nurse"
name = "side"
image = "worker_nurse/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
walk = { frames = [4, 5, 6, 7], fps = 8, looping = true }
work = { frames = [8, 9, 10, 11], fps = 6, looping = true }

[[image]]
set = "worker_doctor"
name = "side"
image = "worker_doctor/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
walk = { frames = [4, 5, 6, 7], fps = 8, looping = true }
work = { frames = [8, 9, 10, 11], fps = 6, looping = true }

[[image]]
set = "worker_clerk"
name = "side"
image = "worker_clerk/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
walk = { frames = [4, 5, 6, 7], fps = 8, looping = true }
work = { frames = [8, 9, 10, 11], fps = 6, looping = true }

[[image]]
set = "worker_porter"
name = "side"
image = "worker_porter/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
walk = { frames = [4, 5, 6, 7], fps = 8, looping = true }
work = { frames = [8, 9, 10, 11], fps = 6, looping = true }

[[image]]
set = "worker_farmhand"
name = "side"
image = "worker_farmhand/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
walk = { frames = [4, 5, 6, 7], fps = 8, looping = true }
work = { frames = [8, 9, 10, 11], fps = 6, looping = true }

[[image]]
set = "worker_shepherd"
name = "side"
image = "worker_shepherd/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
walk = { frames = [4, 5, 6, 7], fps = 8, looping = true }
work = { frames = [8, 9, 10, 11], fps = 6, looping = true }

[[image]]
set = "worker_beekeeper"
name = "side"
image = "worker_beekeeper/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
walk = { frames = [4, 5, 6, 7], fps = 8, looping = true }
work = { frames = [8, 9, 10, 11], fps = 6, looping = true }

[[image]]
set = "worker_old_farmer"
name = "side"
image = "worker_old_farmer/side.png"
frame = [64, 64]
ppu = 32
pivot = [0.5, 0.0]
view = "side"
source = "generated"
licence = "Tovlen original, generated with the Kiln 2 image model and cleaned up in the Tovlen sprite bench; model weights used under the Kiln research licence"
made = "2026-03-14"
model = "kiln-2"
[image.animations]
cheer = { frames = [0, 1], fps = 6, looping = true }
idle = { frames = [2, 3], fps = 6, looping = true }
walk = { frames = [4, 5, 6, 7], fps = 8, looping = true }
work = { frames = [8, 9, 10, 11], fps = 6, looping = true }
)toml";

}  // namespace

// Builds a new vector on each call, with the lab set ahead of the main library. Both texts are
// views of string literals, which live as long as the program, so an entry that holds such a view
// can't outlast its text. A set and name should stay within a-z, 0-9, "_" and "-" and 64 bytes
// each, because `parse_stock_ref` refuses anything else and the picture couldn't be named by a
// game.
std::vector<StockManifestText> builtin_stock_manifests() {
    // The two manifests write their image paths differently, which is why the first value differs.
    // The lab paths are bare file names, and "lab/" in front of "coin.png" gives "lab/coin.png";
    // the main paths already begin with the folder of their set, as in "hero_fox/side.png". A
    // picture moved from one manifest to the other needs its `image` path changed to match.
    return {StockManifestText{"lab/", lab_manifest}, StockManifestText{"", main_manifest}};
}

}  // namespace dravo::package
