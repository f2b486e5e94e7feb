// The settings tables of the free_camera and avatar blocks against the readers they replaced,
// and the core blocks' settings structs made without their tables.

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/avatar/avatar_settings.h"
#include "morva/morva-blocks/blocks/bots/bots_settings.h"
#include "morva/morva-blocks/blocks/free_camera/free_camera_settings.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"

namespace morva::blocks {
namespace {

using schema::Value;

FreeCameraSettings former_free_camera_settings(std::span<const Value> settings) {
    return {!settings.empty() && settings[0].as_bool() && *settings[0].as_bool()};
}

TEST(FreeCameraSettingsRead, TheTableReadsAsTheFormerReader) {
    testing::expect_readers_agree(free_camera_settings_table(), former_free_camera_settings);
}

// The avatar settings as the world's 2D player figure read them: the character text, the frame,
// animations and pivot as they stand, the pixels per unit as any number.
AvatarSettings former_avatar_settings(std::span<const Value> settings) {
    auto at = [&](std::size_t i) { return i < settings.size() ? &settings[i] : nullptr; };
    AvatarSettings s;
    s.mode = at(0) && at(0)->as_enum() ? at(0)->as_enum()->index : 0;
    s.character = at(1) && at(1)->as_str() ? *at(1)->as_str() : std::string();
    s.character_frame = at(2) ? *at(2) : Value::list({});
    s.character_animations = at(3) ? *at(3) : Value::list({});
    s.character_ppu = at(4) && at(4)->as_float() ? *at(4)->as_float() : 0.0;
    s.character_pivot = at(5) ? *at(5) : Value::list({});
    return s;
}

// The table holds the pixels per unit to the declared range, where the former reader took any
// number (and a NaN).
TEST(AvatarSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRange) {
    testing::expect_readers_agree(avatar_settings_table(), former_avatar_settings,
                                  {"character_ppu"});
}

// A struct made without its table is at the declared defaults: the avatar's lists were false.
TEST(CoreBlockSettings, ADefaultMadeStructIsTheDeclaredDefaults) {
    EXPECT_EQ(AvatarSettings{}, avatar_settings_table().read({}));
    EXPECT_EQ(FreeCameraSettings{}, free_camera_settings_table().read({}));
    EXPECT_EQ(BotsSettings{}, BotsSettings::table().read({}));
}

}  // namespace
}  // namespace morva::blocks
