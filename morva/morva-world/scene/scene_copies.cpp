#include "morva/morva-world/scene/scene_copies.h"

#include "morva/morva-world/folders/copy_ids.h"

namespace morva::world::scene {

void record_copy_name(World& world, ScriptId id, std::string name) {
    CopyIds ids = world.store.take_resource<CopyIds>().value_or(CopyIds{});
    if (auto old = ids.by_id.find(id); old != ids.by_id.end() && old->second != name) {
        ids.by_name.erase(old->second);
    }
    ids.by_id[id] = name;
    if (auto old = ids.by_name.find(name); old != ids.by_name.end() && old->second != id) {
        ids.by_id.erase(old->second);
    }
    ids.by_name[std::move(name)] = id;
    world.store.insert_resource(std::move(ids));
}

}  // namespace morva::world::scene
