// Any text read as a pet collection, equipped pets and a perk offer: no crash; writing the
// collection back and reading it again gives the same entries and keeps every unread piece.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "morva/morva-blocks/blocks/pets/pet_collection.h"
#include "morva/morva-blocks/blocks/progression/perk_offer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const morva::blocks::SavedPetText read = morva::blocks::read_pet_collection(text);
    const std::string written = morva::blocks::pet_collection_text(read.entries, read.unread);
    const morva::blocks::SavedPetText again = morva::blocks::read_pet_collection(written);
    if (again.entries != read.entries || again.unread != read.unread) std::abort();
    (void)morva::blocks::equipped_ids(text);
    for (const std::string& id : morva::blocks::offer_ids(text)) {
        if (id.empty() || id.size() > 32 || id.find(',') != std::string::npos) std::abort();
    }
    return 0;
}
