#include "morva/morva-blocks/blocks/weapons/weapon_reads.h"

#include "morva/morva-blocks/blocks/weapons/weapon_records.h"
#include "morva/morva-blocks/blocks/weapons/weapons_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

namespace {

std::array<float, 3> point(schema::Vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

HitConfirmView read_hit_confirm(ScriptId shooter, std::span<const Value> confirm) {
    const auto record = read_record<HitConfirmRecord>(confirm);
    HitConfirmView view;
    view.target = record.target;
    view.seq = record.seq;
    view.damage = record.damage;
    view.shooter = shooter;
    view.position = point(record.position);
    view.headshot = record.headshot;
    view.kill = record.kill;
    return view;
}

ShotView read_shot(ScriptId shooter, std::span<const Value> shot) {
    static constexpr const char* kinds[] = {"hitscan", "melee", "projectile"};
    const auto record = read_record<ShotRecord>(shot);
    ShotView view;
    view.kind = record.kind < 3 ? kinds[record.kind] : kinds[0];
    view.seq = record.seq;
    view.shooter = shooter;
    view.origin = point(record.origin);
    view.hit = point(record.hit);
    return view;
}

std::vector<std::pair<std::string, std::string>> weapon_model_pairs(const Value& weapons,
                                                                    const Value& models) {
    std::vector<std::pair<std::string, std::string>> pairs;
    const ValueList* names = weapons.as_list();
    const ValueList* ids = models.as_list();
    if (!names || !ids) return pairs;
    for (std::size_t i = 0; i < names->size() && i < ids->size(); ++i) {
        std::string_view model = text_of(&(*ids)[i]);
        if (!model.empty()) pairs.emplace_back(text_of(&(*names)[i]), model);
    }
    return pairs;
}

std::vector<std::pair<std::string, std::string>> weapon_held_models(
    std::span<const Value> settings) {
    const WeaponsSettings read = weapons_settings_table().read(settings);
    std::vector<std::pair<std::string, std::string>> held;
    for (auto& [name, model] :
         weapon_model_pairs(Value::list(read.weapons), Value::list(read.models)))
        held.emplace_back("weapon " + name, std::move(model));
    return held;
}

}  // namespace morva::blocks
