#include "morva/morva-world/queries/beam_trace.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-rotation/vec3_math.h"

namespace morva::world {

namespace {

// The unit vector, or none when the inverse length is not a finite positive number.
std::optional<Vec3> normalised(Vec3 v) {
    float inverse = 1.0f / std::sqrt(dot(v, v));
    if (!(inverse > 0.0f) || !std::isfinite(inverse)) return std::nullopt;
    return v * inverse;
}

}  // namespace

const char* beam_ending_name(BeamEnding ending) {
    switch (ending) {
        case BeamEnding::Receiver:
            return "receiver";
        case BeamEnding::Blocker:
            return "blocker";
        case BeamEnding::Source:
            return "source";
        case BeamEnding::Range:
            return "range";
        case BeamEnding::Bounces:
            return "bounces";
        case BeamEnding::Loop:
            return "loop";
    }
    return "range";
}

BeamPath trace_beam(const BeamContext& context, Vec3 origin, Vec3 direction, float max_distance,
                    std::uint32_t max_bounces) {
    BeamPath path;
    std::vector<Vec3> incoming;
    trace_beam_into(context, origin, direction, max_distance, max_bounces, path, incoming);
    return path;
}

void trace_beam_into(const BeamContext& context, Vec3 origin, Vec3 direction, float max_distance,
                     std::uint32_t max_bounces, BeamPath& path, std::vector<Vec3>& incoming) {
    path.hit.reset();
    path.points.clear();
    path.mirrors.clear();
    path.distance = 0;
    path.ending = BeamEnding::Range;
    path.points.push_back(origin);
    auto unit = normalised(direction);
    if (!finite(origin) || !unit) {
        path.points.push_back(origin);
        return;
    }
    Vec3 dir = *unit;
    const std::uint32_t bounces = std::min<std::uint32_t>(max_bounces, 64);
    const float range = std::min(std::max(max_distance, 0.0f), 2000.0f);
    std::optional<BodyHandle> left_out = context.source;
    // The incoming direction of each reflection, for the loop test.
    incoming.clear();
    float remaining = 0.0f;
    while (true) {
        remaining = range - path.distance;
        if (!(remaining > 0.0f)) break;
        auto accept = [&](BodyHandle b) {
            if (left_out && b == *left_out) return false;
            auto it = context.bodies.find(b);
            return it == context.bodies.end() || it->second.kind != 3;
        };
        auto hit = context.physics.cast_ray_filtered(origin, dir, remaining, accept);
        if (!hit) break;
        path.distance += hit->distance;
        origin = hit->point;
        path.points.push_back(hit->point);
        path.hit = hit->body;
        if (context.source && hit->body == *context.source) {
            path.ending = BeamEnding::Source;
            return;
        }
        auto entry = context.bodies.find(hit->body);
        if (entry != context.bodies.end() && entry->second.kind == 1) {
            path.ending = BeamEnding::Receiver;
            return;
        }
        if (entry == context.bodies.end() || entry->second.kind != 0) {
            path.ending = BeamEnding::Blocker;
            return;
        }
        auto facing = normalised(entry->second.facing);
        if (!facing) {
            path.ending = BeamEnding::Blocker;
            return;
        }
        float c = dot(hit->normal, *facing);
        Vec3 reflect_on;
        if (c >= 0.99f) {
            reflect_on = *facing;
        } else if (c <= -0.99f && entry->second.two_sided) {
            reflect_on = *facing * -1.0f;
        } else {
            path.ending = BeamEnding::Blocker;
            return;
        }
        for (std::size_t j = 0; j < path.mirrors.size(); ++j) {
            const BeamMirror& m = path.mirrors[j];
            if (m.body == hit->body && distance(m.position, hit->point) <= 0.001f &&
                distance(incoming[j], dir) <= 0.0001f) {
                path.ending = BeamEnding::Loop;
                return;
            }
        }
        if (path.mirrors.size() >= bounces) {
            path.ending = BeamEnding::Bounces;
            return;
        }
        path.mirrors.push_back(BeamMirror{hit->body, hit->point, reflect_on});
        incoming.push_back(dir);
        Vec3 reflected = dir - reflect_on * (2.0f * dot(dir, reflect_on));
        dir = normalised(reflected).value_or(dir * -1.0f);
        left_out = hit->body;
    }
    path.points.push_back(origin + dir * std::max(remaining, 0.0f));
    path.hit.reset();
    path.distance = range;
    path.ending = BeamEnding::Range;
}

}  // namespace morva::world
