#pragma once
// Package validation: the checks every game package passes before a world is built from it
// (manifest numbers, actions, items, images, sprites, quick-use slots, block tables, sounds,
// kit folders, scene ids, scripts), ending with the script lint. The checks never change the
// package; they collect issues (which refuse it) and, apart, warnings. The leaf checks serve
// the run-time declarations of actions, items, images and sounds as well.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/action_def.h"
#include "dravo/dravo-package/action_rules.h"
#include "dravo/dravo-package/bundle/bundle_reader.h"
#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/item_def.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-package/package.h"
#include "morva/morva-blocks/kits/genre_kit.h"
#include "morva/morva-schema/field_type.h"
#include "morva/morva-schema/value.h"

namespace morva::world::package {

using dravo::package::Issue;
using dravo::package::Issues;

/// A package's warnings when it passes, else its issues (and no warnings).
using Validation = std::expected<Issues, Issues>;

/// The package checks with the program's genre kits (the 2D kit, then the RPG kit).
Validation validate_package(const dravo::package::Package& package);

/// The folder loader's options of every caller that loads a game: the manifest's item checks
/// with the kits' keys, and `validate_package`.
dravo::package::LoadFolderOptions package_load_options();

/// The bundle reader's options of every caller that reads a bundle: `validate_package`, whose
/// issues refuse the bundle and whose warnings are dropped.
dravo::package::ReadBundleOptions bundle_read_options();

/// The package checks with the given kits' hooks, in kit order.
Validation check_package(const dravo::package::Package& package,
                         std::span<const blocks::KitHooks> kits);

/// The issues of an action list, each at `path` + "[{index}]", then the game-action count.
Issues check_action_list(std::span<const dravo::package::ActionDef> actions,
                         const std::string& path);

using dravo::package::validate_action;

/// False for the engine's own ids (jump, sprint, crouch, primary, interact).
bool is_game_action(std::string_view id);

/// The issues of an item list at `path`; icon images are looked up in `image_paths` when
/// given.
Issues check_items(std::span<const dravo::package::ItemDef> items,
                   const std::optional<std::vector<std::string>>& image_paths,
                   const std::string& path, std::span<const blocks::KitHooks> kits);

/// The first rule the item breaks, as its message; none when it is sound.
std::optional<std::string> check_item(const dravo::package::ItemDef& item);

/// `check_item`'s message, else the first message of a kit's item check ("{id}: {message}").
std::optional<std::string> check_item_with_kits(const dravo::package::ItemDef& item,
                                                std::span<const blocks::KitHooks> kits);

/// The manifest reader's item checks that match the kits: their further item keys, each once.
dravo::package::ManifestChecks manifest_checks_of(std::span<const blocks::KitHooks> kits);

/// The further-key checks of an item row at `path`, with the keys and row checks of the kits.
Issues check_item_options(const dravo::package::DataMap& extra, const std::string& path,
                          std::span<const blocks::KitHooks> kits);

/// None when both sides (pixels) are 1 to 2048, else the message.
std::optional<std::string> check_image_size(std::uint32_t width, std::uint32_t height);

/// None when the rate (Hz) is 8000 to 192000, else the message.
std::optional<std::string> check_sample_rate(std::uint32_t rate);

/// The sound's name of "sounds/<1 to 32 of a-z, 0-9, _>.ogg"; none for any other path.
std::optional<std::string_view> sound_name(std::string_view path);

/// A declared remote event: its name and its fields.
struct RemoteEvent {
    std::string name;
    std::vector<schema::FieldDef> fields;
};

/// A received or outgoing remote message: the event it names and its argument values.
struct RemoteMessage {
    std::string event;
    schema::ValueList args;
};

/// Each argument coerced to the event's field in step; the first failure as
/// "{event}.{field}: {reason}".
std::expected<schema::ValueList, std::string> coerce_event_args(const RemoteEvent& event,
                                                                const schema::ValueList& args);

/// The message's coerced arguments, or the first rule it breaks: another event's name, the
/// wrong argument count, or an argument that does not fit its field.
std::expected<schema::ValueList, std::string> check_remote_message(const RemoteEvent& event,
                                                                   const RemoteMessage& message);

/// The issue at "tovlen.toml: controls.quick_use_off" for the first name that is no slot
/// (left_1 to left_3, right_1 to right_3); none when every name is one.
std::optional<Issue> check_quick_use_off(std::span<const std::string> names);

}  // namespace morva::world::package
