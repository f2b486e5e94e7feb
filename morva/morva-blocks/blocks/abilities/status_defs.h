#pragma once
// How a status is defined: the two built-in statuses and the `[[status]]` rows of the abilities
// block, and the chips a client shows for an entity's statuses.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/health/status_entries.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// One `[[status]]` row as its table reads it, one member per column in order (the variants by
/// index); a `StatusDef` is made of it.
struct StatusFields {
    std::string id;
    std::string label;
    std::string icon;
    /// buff 0, debuff 1.
    std::uint16_t kind = 1;
    /// refresh, add, ignore, strongest.
    std::uint16_t stack = 0;
    std::int64_t max_stacks = 5;
    double speed = 1;
    double damage_taken = 1;
    double damage_dealt = 1;
    double damage_over_time = 0;
    double heal_over_time = 0;
    bool stun = false;
    double shield = 0;
    bool invisible = false;
    /// auto, none, bubble, bind, motes.
    std::uint16_t aura = 0;
    /// Black for the default.
    schema::Rgb color;
    bool operator==(const StatusFields&) const = default;
    static const FieldTable<StatusFields>& table();
};

/// What another application of a status already held does.
enum class StackRule : std::uint8_t { refresh, add, ignore, strongest };

/// What the carrier of a status wears.
enum class AuraKind : std::uint8_t { none, bubble, bind, motes };

/// The definition of one status id.
struct StatusDef {
    std::string id;
    /// Shown name.
    std::string label;
    std::string icon;
    /// Colour of the aura (channels 0..1); none for the default.
    std::optional<schema::Rgb> colour;
    /// Speed factor per stack.
    double speed = 1;
    /// Factors on the damage the carrier takes and deals, per stack.
    double damage_taken = 1;
    double damage_dealt = 1;
    /// Damage and healing per second per stack.
    double damage_over_time = 0;
    double heal_over_time = 0;
    /// Absorb pool per stack.
    double shield = 0;
    bool stun = false;
    bool invisible = false;
    /// Most stacks one entity holds (1..99).
    std::uint32_t max_stacks = 5;
    bool buff = true;
    StackRule stack = StackRule::refresh;
    AuraKind aura = AuraKind::none;
    bool operator==(const StatusDef&) const = default;
};

/// The definition of a status id: "shielded" and "protected" first (built in), else the first
/// `[[status]]` row whose id column is that text; none when there is neither.
std::optional<StatusDef> status_def(std::span<const ValueList> status_rows, std::string_view id);

/// Status definitions read once: the built-ins, then the first `[[status]]` row of each id.
class StatusDefs {
  public:
    /// The built-ins only.
    StatusDefs();
    explicit StatusDefs(std::span<const ValueList> status_rows);
    /// The definition of that id; null when there is none.
    const StatusDef* find(std::string_view id) const;

  private:
    std::vector<StatusDef> defs_;
};

/// One status as a client's chip shows it.
struct StatusChip {
    StatusDef def;
    /// Seconds until the status ends.
    double seconds_left = 0;
    /// Stacks held (at least 1).
    std::uint32_t stacks = 1;
    bool operator==(const StatusChip&) const = default;
};

/// One chip per entry that ends after `now` (world seconds) and whose id has a definition, in
/// entry order.
std::vector<StatusChip> status_chips(std::span<const StatusEntry> entries,
                                     std::span<const ValueList> status_rows, double now);

/// Whether a status that ends after `now` (world s) and has a definition stuns its carrier.
bool statuses_stun(std::span<const StatusEntry> entries, std::span<const ValueList> status_rows,
                   double now);
/// The same with the definitions read once.
bool statuses_stun(std::span<const StatusEntry> entries, const StatusDefs& defs, double now);

}  // namespace morva::blocks
