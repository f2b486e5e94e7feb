// Random streams through the pets block (calls with any arguments, egg sheet replies, any
// collection values, world steps): nothing crashes and every collection keeps its invariants.
#include <gtest/gtest.h>

#include <random>

#include "morva/morva-blocks/live/tests/pets_drive.h"

namespace morva::blocks {
namespace {

TEST(PetsRandom, CallsRepliesAndStepsKeepCollectionsSound) {
    std::mt19937 engine(5);
    for (int run = 0; run < 30; ++run) {
        std::vector<std::uint8_t> bytes(400);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(engine());
        EXPECT_TRUE(testing::pets_drive(bytes.data(), bytes.size())) << "run " << run;
    }
}

TEST(PetsRandom, TheCollectionReaderTakesAnyValues) {
    std::mt19937 engine(9);
    for (int run = 0; run < 300; ++run) {
        std::vector<std::uint8_t> bytes(256);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(engine());
        world::fuzzing::Bytes in{bytes.data(), bytes.size()};
        const PetCollection c =
            collection_from(read_record<PetCollectionRecord>(world::fuzzing::random_values(in)));
        EXPECT_GE(c.next, 1);
        for (const OwnedPet& pet : c.pets) {
            EXPECT_GE(pet.level, 1);
            EXPECT_GE(pet.xp, 0);
        }
        EXPECT_EQ(
            collection_from(read_record<PetCollectionRecord>(record_values(collection_record(c))))
                .pets.size(),
            std::min<std::size_t>(c.pets.size(), 200));
    }
}

}  // namespace
}  // namespace morva::blocks
