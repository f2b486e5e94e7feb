#include "dravo/dravo-agent/reference.h"

#include <array>

namespace dravo::agent {
namespace {

// Each topic's document; a topic whose guide is not written yet holds its title alone.
constexpr std::array<ReferenceTopic, 44> topics = {{
    {"ui", "# The game UI: menus, the HUD, toasts and banners\n"},
    {"controls", "# Controls, actions and the item bar\n"},
    {"camera", "# The camera\n"},
    {"raycasts", "# Raycasts and hit queries\n"},
    {"movement", "# Movement\n"},
    {"progression", "# Progression and quests\n"},
    {"blocks", "# Blocks\n"},
    {"weapons", "# Weapons\n"},
    {"npcs", "# NPCs\n"},
    {"currency", "# Coins and named resources\n"},
    {"save", "# Saving players and time away\n"},
    {"crafting", "# Crafting, loot and pickups\n"},
    {"effects", "# Effects\n"},
    {"respawn", "# Respawn and checkpoints\n"},
    {"leaderboards", "# Leaderboards\n"},
    {"abilities", "# Abilities and status effects\n"},
    {"building", "# Building and placement\n"},
    {"weather", "# Day, night and weather\n"},
    {"lights", "# Lights, skyboxes and runtime lighting\n"},
    {"vehicles", "# Vehicles\n"},
    {"physics", "# Physics: grab, throw, explode, break\n"},
    {"balls", "# Balls: roll, bounce, flip\n"},
    {"optics", "# Optics: beams, mirrors and receivers\n"},
    {"lobby", "# Lobby, voting and maps\n"},
    {"navigation", "# Navigation\n"},
    {"guide", "# The guide\n"},
    {"plots", "# Plots\n"},
    {"places", "# Private places and visiting\n"},
    {"runs", "# Runs and laps\n"},
    {"players", "# Players: session data, names, cooldowns, spectators and size\n"},
    {"signals", "# Signals: events between a game's own scripts\n"},
    {"teams", "# Teams\n"},
    {"tutorials", "# Tutorials\n"},
    {"pets", "# Pets and companions\n"},
    {"emotes", "# Emotes and animations\n"},
    {"trading", "# Trading and gifting\n"},
    {"sprites", "# Sprites\n"},
    {"stock-2d", "# The stock 2D art\n"},
    {"stock-3d", "# Stock 3D models and materials\n"},
    {"stock-3d-catalogue", "# The stock 3D catalogue\n"},
    {"2d", "# 2D games\n"},
    {"drag", "# Drag: holding things and dropping them\n"},
    {"rpg", "# RPG: the database, battles, events and saves\n"},
    {"management", "# Management games: colonies, shelters and shops with staff\n"},
}};

}  // namespace

std::span<const ReferenceTopic> reference_topics() { return topics; }

}  // namespace dravo::agent
