// The texts blocks keep in player saves: the pet collection, the equipped pets and the perk
// offer.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/pets/pet_collection.h"
#include "morva/morva-blocks/blocks/progression/perk_offer.h"

namespace morva::blocks {
namespace {

// An entry has five parts joined by dots, and commas separate entries. Reading splits a text into
// the entries that are well formed and the pieces that aren't, and neither group may disturb the
// other.
TEST(SavedTexts, PetCollection) {
    EXPECT_EQ(collection_entries("7.cat.3.120.0,8.dog.1.0.1"),
              (std::vector<OwnedPet>{{7, "cat", 3, 120, false}, {8, "dog", 1, 0, true}}));
    // Each bad piece follows a good entry, which must survive it, and must come back letter for
    // letter in `unread`. The pieces cover a capital letter, a zero id, a zero third part, a
    // negative fourth part, too few and too many parts, a space, a word for a number, an id beyond
    // 64 bits and a doubled sign.
    for (const char* bad : {"7.Cat.3.120.0", "0.cat.1.0.0", "7.cat.0.5.0", "7.cat.3.-1.0",
                            "7.cat.3.120", "7.cat.3.120.0.0", "7. cat.3.1.0", "x.cat.1.1.0",
                            "99999999999999999999.cat.1.1.0", "7.cat.++3.1.0"}) {
        const SavedPetText read = read_pet_collection(std::string("1.ok.1.0.0,") + bad);
        EXPECT_EQ(read.entries, (std::vector<OwnedPet>{{1, "ok", 1, 0, false}})) << bad;
        EXPECT_EQ(read.unread, (std::vector<std::string>{bad}));
    }
    // A last part of "true" is readable but isn't shiny; "1" is what sets the flag.
    EXPECT_FALSE(collection_entries("7.cat.3.120.true").front().shiny);
    EXPECT_EQ(collection_entries("+7.cat.3.120.1").front().id, 7);
    EXPECT_TRUE(collection_entries("").empty());

    // What does not read is written back after the entries, so a save loses nothing.
    const SavedPetText read = read_pet_collection("7.Cat.3.120.0,,8.dog.1.0.1");
    // The empty piece between the two commas is dropped rather than kept as unread.
    EXPECT_EQ(pet_collection_text(read.entries, read.unread), "8.dog.1.0.1,7.Cat.3.120.0");
    EXPECT_EQ(pet_collection_text(read.entries), "8.dog.1.0.1");

    EXPECT_EQ(equipped_ids("4,x,5"), (std::vector<std::int64_t>{4, 5}));
    EXPECT_EQ(equipped_ids("+4"), (std::vector<std::int64_t>{4}));
    // " 4" is refused for its space, the empty piece is skipped, and a negative id is accepted
    // here, unlike a zero id in the collection.
    EXPECT_EQ(equipped_ids(" 4,,-2"), (std::vector<std::int64_t>{-2}));
    EXPECT_TRUE(equipped_ids("").empty());

    const std::vector<OwnedPet> pets = collection_entries("1.a.1.0.0,2.b.1.0.0,3.c.1.0.0");
    const std::vector<std::int64_t> ids = {3, 1, 9};
    // The result keeps the order of the pets, not that of the ids, and the unknown id 9 is
    // ignored.
    EXPECT_EQ(entries_with_ids(pets, ids),
              (std::vector<OwnedPet>{{1, "a", 1, 0, false}, {3, "c", 1, 0, false}}));
}

TEST(SavedTexts, PerkOffer) {
    EXPECT_EQ(offer_ids("dash,,Jump,heal"), (std::vector<std::string>{"dash", "heal"}));
    // Spaces aren't trimmed, so " heal" is no id and is dropped.
    EXPECT_EQ(offer_ids("dash, heal"), (std::vector<std::string>{"dash"}));
    EXPECT_TRUE(offer_ids("").empty());
    // An id may have 32 characters; one with 33 is dropped without harm to its neighbour.
    EXPECT_EQ(offer_ids(std::string(32, 'a') + "," + std::string(33, 'b')),
              (std::vector<std::string>{std::string(32, 'a')}));
}

}  // namespace
}  // namespace morva::blocks
