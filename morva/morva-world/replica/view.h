#pragma once
// Views of the replicated world as one state a client may hold: the base snapshot, the log at
// a tick, a plain map of records, and the log at a tick as one viewing player may see it
// (places and the relevance radius). Each answers the same four questions: its tick, whether
// an id exists, every existing id (ascending) and an id's record. A record a view answers is
// either a stored version of the log (compared by identity) or one the view made; it stays
// valid while the view and the log are unchanged.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/replica/frame.h"
#include "morva/morva-world/replica/log.h"

namespace morva::world {

/// One state of the replicated world.
class ReplicaView {
  public:
    virtual ~ReplicaView() = default;
    /// The tick the view shows.
    virtual std::uint32_t tick() const = 0;
    /// Whether the entity exists in this state.
    virtual bool has(ScriptId id) const = 0;
    /// Every existing id, ascending.
    virtual std::vector<ScriptId> ids() const = 0;
    /// The entity's record, or null when it is absent.
    virtual const ComponentRecord* get(ScriptId id) const = 0;
    /// `get` for a caller that already found the id's version list in the log (null: the log
    /// has none); views over the log answer from it without a second lookup.
    virtual const ComponentRecord* get_in(ScriptId id,
                                          const std::vector<EntityVersion>* versions) const {
        return get(id);
    }
    /// `has` for a caller that already found the id's version list in the log.
    virtual bool has_in(ScriptId id, const std::vector<EntityVersion>* versions) const {
        return has(id);
    }
    /// The id's version list in `log` (null: none); a view with an index of its own over the
    /// log answers from it.
    virtual const std::vector<EntityVersion>* versions_in(const ReplicaLog& log,
                                                          ScriptId id) const {
        auto found = log.versions.find(id);
        return found == log.versions.end() ? nullptr : &found->second;
    }
};

/// The log's base snapshot (its records are never stored versions).
class BaseView final : public ReplicaView {
  public:
    explicit BaseView(const ReplicaSnapshot& snapshot) : snapshot_(snapshot) {}
    std::uint32_t tick() const override { return snapshot_.tick; }
    bool has(ScriptId id) const override { return snapshot_.entities.contains(id); }
    std::vector<ScriptId> ids() const override;
    const ComponentRecord* get(ScriptId id) const override;

  private:
    const ReplicaSnapshot& snapshot_;
};

/// A plain map of records at a tick.
class MapView final : public ReplicaView {
  public:
    MapView(const std::map<ScriptId, ComponentRecord>& records, std::uint32_t tick)
        : records_(records), tick_(tick) {}
    std::uint32_t tick() const override { return tick_; }
    bool has(ScriptId id) const override { return records_.contains(id); }
    std::vector<ScriptId> ids() const override;
    const ComponentRecord* get(ScriptId id) const override;

  private:
    const std::map<ScriptId, ComponentRecord>& records_;
    std::uint32_t tick_;
};

/// The log at tick t: each entity's newest version with tick at most t.
class TickView final : public ReplicaView {
  public:
    TickView(const ReplicaLog& log, std::uint32_t tick) : log_(log), tick_(tick) {}
    std::uint32_t tick() const override { return tick_; }
    bool has(ScriptId id) const override { return get(id) != nullptr; }
    std::vector<ScriptId> ids() const override;
    const ComponentRecord* get(ScriptId id) const override;
    const ComponentRecord* get_in(ScriptId id,
                                  const std::vector<EntityVersion>* versions) const override;
    bool has_in(ScriptId id, const std::vector<EntityVersion>* versions) const override {
        return get_in(id, versions) != nullptr;
    }

  private:
    const ReplicaLog& log_;
    std::uint32_t tick_;
};

/// The limits one player's updates are written under: the place filter is the world's phase
/// view of the player.
using PlaceFilter = PhaseView;

/// A place as read from a recorded `Phase`: name, owner (0: nobody) and stage.
struct RecordedPlace {
    std::string name;
    std::uint32_t owner = 0;
    std::uint32_t stage = 0;
    bool operator==(const RecordedPlace&) const = default;
};

/// The place rule's answer for one entity.
enum class PlaceVisibility : std::uint8_t {
    relevant = 0,
    player_only = 1,
    left_out = 2,
};

/// The place of a record: its `Phase` values when they are a text and two integers (owner and
/// stage by their low 32 bits); none otherwise.
std::optional<RecordedPlace> recorded_place(const ComponentRecord& record, KindIndex phase_kind);

/// The place rule: how the entity `id` with `record` shows to the filter's player, whose
/// character stands in `viewer_place` (none: in no place).
PlaceVisibility same_place_filter(const PlaceFilter& filter,
                                  const std::optional<RecordedPlace>& viewer_place, ScriptId id,
                                  const ComponentRecord& record);

/// The log at tick t as one player may see it: with a place filter, entities of other places
/// are left out and players there show only their `Player` component; with a radius, entities
/// farther from the viewer than the radius show their state at their refresh tick. Given the
/// shared table of the log at the view's tick (`relevance_tick` with the same radius), it
/// answers from that table.
class RelevanceView final : public ReplicaView {
  public:
    RelevanceView(const ReplicaLog& log, std::uint32_t tick,
                  const std::optional<RelevanceRadius>& radius,
                  const std::optional<PlaceFilter>& place,
                  std::shared_ptr<const RelevanceTick> table = nullptr);
    std::uint32_t tick() const override { return tick_; }
    bool has(ScriptId id) const override;
    std::vector<ScriptId> ids() const override;
    const ComponentRecord* get(ScriptId id) const override;
    const ComponentRecord* get_in(ScriptId id,
                                  const std::vector<EntityVersion>* versions) const override;
    bool has_in(ScriptId id, const std::vector<EntityVersion>* versions) const override;
    const std::vector<EntityVersion>* versions_in(const ReplicaLog& log,
                                                  ScriptId id) const override;

    /// Whether a place filter was given.
    bool place_requested() const { return place_.has_value(); }
    /// The viewer's place at the view's tick (none: no place, or no filter).
    const std::optional<RecordedPlace>& viewer_place() const { return viewer_place_; }
    /// The viewer's position at the view's tick, when a radius is given and it has one.
    const std::optional<schema::Vec3>& viewer_position() const { return viewer_position_; }

  private:
    const ComponentRecord* record_at(ScriptId id, std::uint32_t t) const;
    static const ComponentRecord* record_in(const std::vector<EntityVersion>* versions,
                                            std::uint32_t t);
    /// The table's slot of `id`, or null.
    const RelevanceSlot* slot(ScriptId id) const;
    /// The record at the view's tick after the place rule, or null; `shared` tells whether it
    /// is the stored one (the radius rule applies) or one made for the view.
    const ComponentRecord* placed_record(ScriptId id, const ComponentRecord* record,
                                         bool& shared) const;

    const ReplicaLog& log_;
    std::uint32_t tick_;
    std::optional<RelevanceRadius> radius_;
    std::optional<PlaceFilter> place_;
    std::optional<RecordedPlace> viewer_place_;
    std::optional<schema::Vec3> viewer_position_;
    std::shared_ptr<const RelevanceTick> table_;
    /// Records made for this view (players elsewhere), by id; map nodes keep their address.
    mutable std::map<ScriptId, ComponentRecord> made_;
};

}  // namespace morva::world
