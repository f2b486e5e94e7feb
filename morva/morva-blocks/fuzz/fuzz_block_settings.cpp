// Manifest text, read as a manifest, through the block settings check with and without the
// built-in kits' blocks: no crash, and a refusal always names at least one problem.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/settings/block_settings_check.h"
#include "morva/morva-blocks/kits/genre_kit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = dravo::package::parse_toml_value("tovlen.toml", text);
    if (!value) return 0;
    auto manifest = dravo::package::read_manifest(std::move(*value));
    if (!manifest) return 0;
    static const std::vector<morva::blocks::KitBlockSet> kits = [] {
        std::vector<morva::blocks::KitBlockSet> sets;
        for (const auto& kit : morva::blocks::builtin_kits()) sets.push_back(kit.block_set());
        return sets;
    }();
    for (std::span<const morva::blocks::KitBlockSet> with :
         {std::span(kits), std::span(kits).first(0)}) {
        auto result = morva::blocks::check_block_settings(manifest->blocks, manifest->tables, with);
        if (!result && result.error().empty()) std::abort();
    }
    return 0;
}
