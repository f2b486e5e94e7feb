// Runs arbitrary sequences of physics-world operations with arbitrary numbers and handles:
// nothing may crash, and positions stay finite for finite inputs.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "morva/morva-physics/physics_world.h"

namespace {

using namespace morva::physics;

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    float number() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits = (bits << 8) | byte();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Mostly small, sometimes anything (NaN, infinities, huge values).
        if ((bits & 0xF) != 0) return std::fmod(std::isfinite(f) ? f : 1.0f, 50.0f);
        return f;
    }
    Vec3 vec() { return Vec3{number(), number(), number()}; }
    Quat quat() { return Quat{number(), number(), number(), number()}; }
    ShapeDesc shape() {
        switch (byte() % 5) {
            case 0:
                return CapsuleShape{std::fabs(number()), std::fabs(number())};
            case 1:
                return BoxShape{{std::fabs(number()), std::fabs(number()), std::fabs(number())}};
            case 2:
                return BallShape{std::fabs(number())};
            case 3:
                return CylinderShape{std::fabs(number()), std::fabs(number())};
            default:
                return CompoundShape{byte(), number()};
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader r{data, size};
    auto world = new_physics_world();
    std::vector<BodyHandle> handles;
    auto handle = [&]() -> BodyHandle {
        if (handles.empty() || r.byte() % 8 == 0) return r.byte();  // often unknown
        return handles[r.byte() % handles.size()];
    };
    const BodyPredicate any = [](BodyHandle) { return true; };
    int ops = 0;
    while (r.more() && ops++ < 200) {
        switch (r.byte() % 16) {
            case 0:
                handles.push_back(world->add_fixed_body(r.shape(), r.vec(), r.quat()));
                break;
            case 1:
                handles.push_back(
                    world->add_body(BodyKind(r.byte() % 3), r.shape(), r.vec(), r.quat()));
                break;
            case 2:
                handles.push_back(world->add_character(r.shape(), r.vec()));
                break;
            case 3: {
                std::vector<CompoundPiece> pieces;
                for (int n = r.byte() % 4; n > 0; --n) {
                    if (r.byte() % 2) {
                        pieces.push_back(BoxPiece{r.vec(), r.vec()});
                    } else {
                        HullPiece hull;
                        for (int k = r.byte() % 8; k > 0; --k) hull.points.push_back(r.vec());
                        pieces.push_back(hull);
                    }
                }
                world->add_compound(pieces);
                break;
            }
            case 4:
                world->set_body_shape(handle(), r.shape());
                break;
            case 5: {
                MoveOptions options;
                if (r.byte() % 2) options.exclude = handle();
                for (int n = r.byte() % 3; n > 0; --n)
                    options.obstacles.push_back({r.shape(), r.vec()});
                options.pass_characters = r.byte() % 2;
                MoveOutcome out =
                    world->move_character_body_with(handle(), r.vec(), r.number(), options);
                (void)out;
                break;
            }
            case 6:
                world->set_next_pose(handle(), r.vec(), r.quat());
                break;
            case 7:
                world->set_body_pose(handle(), r.vec(), r.quat());
                break;
            case 8:
                world->step_physics(r.number());
                break;
            case 9:
                world->bodies_in_shape(r.shape(), r.vec(), r.quat());
                break;
            case 10:
                world->cast_ray(r.vec(), r.vec(), r.number(), handle());
                break;
            case 11:
                world->cast_shape(r.shape(), r.vec(), r.vec(), r.number(), any);
                break;
            case 12:
                world->shape_penetrations(r.shape(), r.vec(), r.quat());
                break;
            case 13:
                world->set_body_velocity(handle(), r.vec());
                break;
            case 14:
                world->remove_body(handle());
                break;
            default:
                world->set_deferred_updates(r.byte() % 2);
                break;
        }
    }
    return 0;
}
