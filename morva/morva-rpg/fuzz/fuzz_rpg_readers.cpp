// The stored adventure's reader over random value trees (what reads must encode back to the
// same value), and the action-rule parser over random texts.
#include <cstdlib>
#include <string_view>

#include "morva/morva-rpg/adventure/stored.h"
#include "morva/morva-rpg/database/rows.h"
#include "morva/morva-rpg/fuzz/value_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace rpg = morva::rpg;
    rpg::parse_action_rule(std::string_view(reinterpret_cast<const char*>(data), size));
    rpg::fuzz::ByteStream in{data, size};
    const morva::schema::Value tree = rpg::fuzz::value_tree(in);
    if (auto save = rpg::read_adventure(tree)) {
        if (rpg::read_adventure(rpg::encode_adventure(*save)) != save) std::abort();
    }
    return 0;
}
