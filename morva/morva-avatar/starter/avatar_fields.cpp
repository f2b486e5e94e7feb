/*
 * Builds the component's field definitions by joining names, types and default values by position.
 * The order is set by avatar_values, so a field added or moved there must be added or moved in
 * both arrays here, or a default lands under the wrong name.
 */
#include "morva/morva-avatar/starter/avatar_fields.h"

#include <span>

#include "morva/morva-avatar/starter/avatar_look.h"

namespace morva::avatar {

namespace {

using schema::FieldType;

FieldType choice(std::span<const std::string_view> names) {
    return FieldType::enumeration(std::vector<std::string>(names.begin(), names.end()));
}

}  // namespace

std::vector<schema::FieldDef> avatar_fields() {
    const schema::ValueList defaults = avatar_values(default_avatar_look(), 0);
    // The upper bound is inclusive, so a palette of 32 entries gives 0 to 31.
    const FieldType palette = FieldType::integer(0, palette_size - 1);
    const FieldType accessory = FieldType::string(32);
    const FieldType types[] = {
        palette,           choice(eye_names),          accessory, accessory,
        accessory,         FieldType::integer(0, 255), accessory, palette,
        palette,           choice(hair_names),         palette,   choice(build_names),
        choice(top_names), choice(bottom_names)};
    const char* names[] = {"body",  "eyes",  "hat",  "face",       "back",  "badge", "feet",
                           "shirt", "pants", "hair", "hair_color", "build", "top",   "bottom"};
    std::vector<schema::FieldDef> fields;
    // The defaults set the count, so both arrays need an entry for each of the 14 values.
    for (std::size_t i = 0; i < defaults.size(); ++i) {
        fields.push_back(schema::field(names[i], types[i], defaults[i]));
    }
    return fields;
}

}  // namespace morva::avatar
