#include "morva/morva-blocks/settings_rules.h"

#include "morva/morva-blocks/blocks/progression/progression_block.h"
#include "morva/morva-blocks/blocks/rounds/rounds_block.h"
#include "morva/morva-blocks/blocks/teams/teams_block.h"

namespace morva::blocks {

namespace {

struct BlockRules {
    std::string_view block;
    SettingsRules rules;
};

// One entry per block that has rules of its own.
constexpr BlockRules rules_table[] = {
    {"teams", teams_settings_rules},
    {"rounds", rounds_settings_rules},
    {"progression", progression_settings_rules},
};

}  // namespace

SettingsRules settings_rules_of(std::string_view block) {
    for (const BlockRules& entry : rules_table) {
        if (entry.block == block) return entry.rules;
    }
    return nullptr;
}

bool is_plain_id(std::string_view text) {
    if (text.empty() || text.size() > 32) return false;
    for (char c : text) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace morva::blocks
