/*
 * Supplies the reference's topic table by laying the embedded documents over a fixed list of names
 * and titles. The list decides which topics exist and in what order; a document only replaces the
 * text of the topic whose name it bears. The merge runs once, on the first request, and later
 * callers share the result.
 */
#include "dravo/dravo-agent/reference.h"

#include <algorithm>
#include <array>

#include "lib/base/embedded_file.h"

namespace dravo::agent {

/// The built-in documents of reference/, by topic name (reference/<name>.md).
std::span<const base::EmbeddedFile> reference_documents();

namespace {

// Each topic with the document it falls back on (its title alone) until its guide is written.
constexpr std::array<ReferenceTopic, 44> titles = {{
    {"ui", "# Game UI: menus, the HUD, toasts and banners\n"},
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
    {"guide", "# Guide\n"},
    {"plots", "# Plots\n"},
    {"places", "# Private places and visiting\n"},
    {"runs", "# Runs and laps\n"},
    {"players", "# Players: session data, names, cooldowns, spectators and size\n"},
    {"signals", "# Signals: events between your own scripts\n"},
    {"teams", "# Teams\n"},
    {"tutorials", "# Tutorials\n"},
    {"pets", "# Pets and companions\n"},
    {"emotes", "# Emotes and animations\n"},
    {"trading", "# Trading and gifting\n"},
    {"sprites", "# Sprites\n"},
    {"stock-2d", "# Stock 2D art\n"},
    {"stock-3d", "# Stock 3D models and materials\n"},
    {"stock-3d-catalogue", "# Stock 3D catalogue\n"},
    {"2d", "# 2D games\n"},
    {"drag", "# Drag: holding things and dropping them\n"},
    {"rpg", "# RPG: the database, battles, events and saves\n"},
    {"management", "# Management games: colonies, shelters and shops with staff\n"},
}};

// Works on a copy of the constant list. A topic without a document keeps its title line, which
// still indexes properly: "# Teams" gives the title "Teams" and no sections. The size 44 is
// repeated wherever the array type is written, and a list with fewer rows would still compile,
// with empty topics at its end.
std::array<ReferenceTopic, 44> with_documents() {
    std::array<ReferenceTopic, 44> topics = titles;
    const auto documents = reference_documents();
    for (ReferenceTopic& topic : topics) {
        // The embedded file's path has to equal the topic name exactly, with no folder or ending.
        // A document that matches no name is left out without notice. Only a view of its bytes is
        // stored, so the embedded data has to live as long as the table.
        const auto found = std::find_if(documents.begin(), documents.end(),
                                        [&](const base::EmbeddedFile& file) { return file.path == topic.first; });
        if (found != documents.end()) topic.second = found->bytes;
    }
    return topics;
}

}  // namespace

std::span<const ReferenceTopic> reference_topics() {
    // The static keeps the array alive until the program ends, so the returned span stays valid.
    // The language makes its first initialisation run once even when several threads call
    // together.
    static const std::array<ReferenceTopic, 44> topics = with_documents();
    return topics;
}

}  // namespace dravo::agent
