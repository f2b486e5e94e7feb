#include "morva/morva-blocks/blocks/weapons/weapon_reads.h"

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

namespace {

std::array<float, 3> point(const Value* value) {
    const schema::Vec3 v = vec3_of(value);
    return {v.x, v.y, v.z};
}

}  // namespace

HitConfirmView read_hit_confirm(ScriptId shooter, std::span<const Value> confirm) {
    HitConfirmView view;
    view.target = entity_of(item_at(confirm, 1));
    view.seq = int_of(item_at(confirm, 0));
    view.damage = float_of(item_at(confirm, 2));
    view.shooter = shooter;
    view.position = point(item_at(confirm, 5));
    view.headshot = bool_of(item_at(confirm, 3));
    view.kill = bool_of(item_at(confirm, 4));
    return view;
}

ShotView read_shot(ScriptId shooter, std::span<const Value> shot) {
    static constexpr const char* kinds[] = {"hitscan", "melee", "projectile"};
    const Value* kind = item_at(shot, 4);
    const schema::EnumIndex* index = kind ? kind->as_enum() : nullptr;
    ShotView view;
    view.kind = index && index->index < 3 ? kinds[index->index] : kinds[0];
    view.seq = int_of(item_at(shot, 0));
    view.shooter = shooter;
    view.origin = point(item_at(shot, 1));
    view.hit = point(item_at(shot, 3));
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

}  // namespace morva::blocks
