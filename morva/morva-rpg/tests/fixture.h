/*
 * Builds the in-memory database that the party, setup and round tests share. Ordinary rows sit
 * beside deliberately broken ones, such as references to absent skills and enemies, zero hit
 * points and negative experience, so that the rules' fallbacks get exercised. Many expected
 * numbers in those tests are worked out from these values, so a change here shifts them, as well
 * as the stored battle logs. Each call returns a fresh database that a test may alter freely.
 */
#pragma once
// A small role-playing database for the rules' tests: two heroes, two enemies, a few skills,
// items and troops.

#include "morva/morva-rpg/database/rows.h"

namespace morva::rpg::testing {

// The id doubles as the shown name; fields not set here keep the row's defaults, and callers fill
// in element or status afterwards.
inline SkillRow skill(std::string id, SkillKind kind, TargetKind target, std::int64_t power,
                      std::int64_t cost = 0) {
    SkillRow s;
    s.id = id;
    s.name = id;
    s.kind = kind;
    s.target = target;
    s.power = power;
    s.cost = cost;
    return s;
}

inline RpgDatabase small_database() {
    RpgDatabase db;
    HeroRow knight;
    knight.id = "knight";
    knight.name = "Knight";
    knight.sprite = "knight.png";
    // The stat arrays begin with hit points, magic points, attack and defence. Base holds at the
    // hero's start level, and growth is added for each level gained after it.
    knight.base = {30, 5, 12, 8, 2, 6};
    knight.growth = {5, 1, 2, 2, 0, 1};
    knight.curve = 1.0;
    // The last id has no skill row on purpose, and neither does guard_up.
    knight.skills = {{1, "attack"}, {3, "bash"}, {3, "guard_up"}, {5, "missing"}};
    knight.equip = {"sword", "", ""};
    HeroRow mage;
    mage.id = "mage";
    mage.name = "Mage";
    mage.portrait = "mage_face.png";
    mage.sprite = "mage.png";
    // Starting at level 3 means the base stats apply there, with no growth added yet.
    mage.level = 3;
    mage.base = {18, 20, 4, 3, 14, 8};
    mage.growth = {3, 4, 0, 1, 3, 1};
    mage.curve = 1.0;
    mage.skills = {{1, "fire"}, {1, "cure"}, {2, "lull"}};
    db.heroes = {knight, mage};

    EnemyRow slime;
    slime.id = "slime";
    slime.name = "Slime";
    slime.stats = {40, 0, 9, 3, 2, 4};
    slime.xp = 12;
    slime.gold = 5;
    slime.drops = {{"potion", 0.5}};
    slime.weak = {"fire"};
    EnemyRow bat;
    bat.id = "bat";
    // Zero hit points, negative experience and the unset name test the floors and the fallback to
    // the id.
    bat.stats = {0, 6, 7, 2, 6, 10};
    bat.xp = -3;
    // No skill is called nothing, so setting up a battle drops that action.
    bat.actions = {{"bite", 3, {}}, {"nothing", 5, {}}, {"fire", 1, {ActionRule::Kind::Every, 2}}};
    db.enemies = {slime, bat};

    SkillRow fire = skill("fire", SkillKind::Magic, TargetKind::Enemy, 10, 4);
    fire.element = "fire";
    SkillRow cure = skill("cure", SkillKind::Heal, TargetKind::Ally, 12, 3);
    SkillRow lull = skill("lull", SkillKind::Status, TargetKind::Enemy, 0, 2);
    lull.status = "sleep";
    lull.turns = 2;
    lull.chance = 100;
    SkillRow bash = skill("bash", SkillKind::Physical, TargetKind::Enemy, 150, 2);
    SkillRow bite = skill("bite", SkillKind::Physical, TargetKind::Enemy, 120);
    db.skills = {fire, cure, lull, bash, bite};

    ItemRow potion;
    potion.id = "potion";
    potion.name = "Potion";
    potion.heal = 25;
    potion.battle = true;
    ItemRow ether;
    ether.id = "ether";
    ether.name = "Ether";
    ether.mp = 10;
    ether.battle = true;
    ItemRow bomb;
    bomb.id = "bomb";
    bomb.name = "Bomb";
    // Using the bomb casts this skill, so battle setup has to supply the skill row along with the
    // item.
    bomb.skill = "fire";
    bomb.battle = true;
    ItemRow feather;
    feather.id = "feather";
    feather.name = "Feather";
    feather.heal = 0;
    feather.revive = true;
    feather.battle = true;
    ItemRow sword;
    sword.id = "sword";
    sword.name = "Sword";
    // Kinds 1, 2 and 3 are weapon, armor and accessory; kind 4 can't be equipped.
    sword.kind = 1;
    sword.stats = {0, 0, 5, 0, 0, 0};
    ItemRow heavy;
    heavy.id = "heavy";
    heavy.name = "Heavy plate";
    heavy.kind = 2;
    // The penalties are large enough to push a low-level knight's attack below zero and to cut its
    // hit points.
    heavy.stats = {-20, 0, -30, 9, 0, -2};
    ItemRow ring;
    ring.id = "ring";
    ring.name = "Ring";
    ring.kind = 3;
    ring.stats = {15, 5, 0, 0, 0, 0};
    ItemRow key;
    key.id = "key";
    key.name = "Key";
    key.kind = 4;
    db.items = {potion, ether, bomb, feather, sword, heavy, ring, key};

    // Zero positions ask for an even spread, while 2.5 and -3 lie outside the field and get
    // clamped. The last two troops exist to be refused.
    db.troops = {{"pair", {{"slime", 0}, {"bat", 0}}, "cave.png"},
                 {"three", {{"slime", 0}, {"slime", 0}, {"bat", 0}}, ""},
                 {"placed", {{"slime", 2.5f}, {"bat", 0}, {"slime", -3}}, ""},
                 {"one", {{"slime", 0}}, ""},
                 {"empty", {}, ""},
                 {"ghosts", {{"slime", 0}, {"ghost", 0}}, ""}};
    db.encounters = {{"field", {{"pair", 3}, {"one", 1}}, 0}};
    return db;
}

}  // namespace morva::rpg::testing
