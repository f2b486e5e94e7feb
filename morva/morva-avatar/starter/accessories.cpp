/*
 * Holds the shape lists of the accessories and the table that joins each list to its id, label,
 * slot and unlock rule. A list is plain constant data: each entry gives paint, primitive, offset,
 * size and rotation, in that order. The table's rows keep views of these lists rather than copies,
 * so the lists must live as long as the table, which their place at namespace scope ensures. A
 * lookup walks the table and hands out a pointer to a row, through which a caller reaches the
 * shapes.
 */
#include "morva/morva-avatar/starter/accessories.h"

namespace morva::avatar {

namespace {

// A quarter turn about x swaps a shape's y and z extents. A torus here is thin along z, so
// unturned it stands upright like a glasses frame, and with this turn it lies flat like a halo or
// a strap.
constexpr float quarter = 1.5707964f;  // the 32-bit float nearest pi / 2

// These numbers are the codes that AccessoryShape::shape documents, so they must change together
// with that field's meaning.
constexpr std::uint32_t box = 0, cylinder = 3, wedge = 5, cone = 6, torus = 7, sphere = 8;

// Code 0 makes the shape keep this colour whatever the wearer's look is.
constexpr ShapePaint fixed(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return ShapePaint{0, {r, g, b}};
}
// The colour bytes stay zero here because codes 1 and 2 take their colour from the wearer's look.
constexpr ShapePaint look1{1, {}};
constexpr ShapePaint look2{2, {}};

using S = AccessoryShape;

// The unturned cone has its ball above it, so a cone's tip points up until a rotation changes
// that.
constexpr S party_hat[] = {
    {fixed(0xf7, 0x5f, 0xa8), cone, {0, 1.1f, 0}, {0.4f, 0.5f, 0.4f}, {}},
    {fixed(0xff, 0xd8, 0x3d), sphere, {0, 1.37f, 0}, {0.1f, 0.1f, 0.1f}, {}}};
// The band shares the dome's axis but is 0.64 wide against 0.62, so it stands out 0.01 m all round
// instead of vanishing inside the dome.
constexpr S beanie[] = {{look1, sphere, {0, 0.95f, 0}, {0.62f, 0.4f, 0.62f}, {}},
                        {look2, cylinder, {0, 0.86f, 0}, {0.64f, 0.1f, 0.64f}, {}},
                        {look2, sphere, {0, 1.16f, 0}, {0.12f, 0.12f, 0.12f}, {}}};
// The brim's offset is at z -0.32, which is the front, since the figure faces -z.
constexpr S cap[] = {{look1, sphere, {0, 0.95f, 0}, {0.6f, 0.32f, 0.6f}, {}},
                     {look2, box, {0, 0.9f, -0.32f}, {0.44f, 0.04f, 0.26f}, {}}};
// The ribbon is 0.45 wide round a 0.44 crown, so 0.005 m of it shows on each side; at an equal
// width the two surfaces would coincide.
constexpr S top_hat[] = {
    {fixed(0x22, 0x22, 0x28), cylinder, {0, 0.92f, 0}, {0.7f, 0.04f, 0.7f}, {}},
    {fixed(0x22, 0x22, 0x28), cylinder, {0, 1.14f, 0}, {0.44f, 0.44f, 0.44f}, {}},
    {look1, cylinder, {0, 0.99f, 0}, {0.45f, 0.07f, 0.45f}, {}}};
constexpr S bucket_hat[] = {{look1, cylinder, {0, 1.0f, 0}, {0.5f, 0.26f, 0.5f}, {}},
                            {look1, cylinder, {0, 0.88f, 0}, {0.76f, 0.04f, 0.76f}, {}}};
constexpr S antenna[] = {
    {fixed(0x9a, 0x9a, 0xa4), cylinder, {0, 1.1f, 0}, {0.03f, 0.36f, 0.03f}, {}},
    {fixed(0xff, 0x4a, 0x4a), sphere, {0, 1.3f, 0}, {0.1f, 0.1f, 0.1f}, {}}};
constexpr S flower[] = {
    {fixed(0xff, 0xd8, 0x3d), sphere, {0.18f, 0.98f, -0.1f}, {0.07f, 0.07f, 0.07f}, {}},
    {fixed(0xff, 0x8f, 0xc8), sphere, {0.25f, 0.98f, -0.1f}, {0.08f, 0.08f, 0.05f}, {}},
    {fixed(0xff, 0x8f, 0xc8), sphere, {0.11f, 0.98f, -0.1f}, {0.08f, 0.08f, 0.05f}, {}},
    {fixed(0xff, 0x8f, 0xc8), sphere, {0.18f, 1.05f, -0.1f}, {0.08f, 0.08f, 0.05f}, {}},
    {fixed(0xff, 0x8f, 0xc8), sphere, {0.18f, 0.91f, -0.1f}, {0.08f, 0.08f, 0.05f}, {}}};
// The two blades share one place and have their x and z sizes swapped, which makes a cross without
// any rotation.
constexpr S propeller_hat[] = {
    {look1, sphere, {0, 0.95f, 0}, {0.6f, 0.32f, 0.6f}, {}},
    {fixed(0x9a, 0x9a, 0xa4), cylinder, {0, 1.14f, 0}, {0.03f, 0.1f, 0.03f}, {}},
    {fixed(0xff, 0x4a, 0x4a), box, {0, 1.2f, 0}, {0.5f, 0.02f, 0.08f}, {}},
    {fixed(0x3d, 0x8b, 0xff), box, {0, 1.2f, 0}, {0.08f, 0.02f, 0.5f}, {}}};
// The quarter turn about z brings the cups' 0.08 thickness along x, so their flat sides face the
// ears. Without it they would lie like plates.
constexpr S headphones[] = {
    {look1, torus, {0, 0.95f, 0}, {0.72f, 0.72f, 0.06f}, {}},
    {look2, cylinder, {0.36f, 0.7f, 0}, {0.18f, 0.08f, 0.18f}, {0, 0, quarter}},
    {look2, cylinder, {-0.36f, 0.7f, 0}, {0.18f, 0.08f, 0.18f}, {0, 0, quarter}},
    {fixed(0x30, 0x30, 0x36), sphere, {0.4f, 0.7f, 0}, {0.1f, 0.14f, 0.14f}, {}},
    {fixed(0x30, 0x30, 0x36), sphere, {-0.4f, 0.7f, 0}, {0.1f, 0.14f, 0.14f}, {}}};
// A mirrored pair negates the x offset and any turn about y or z, while a turn about x keeps its
// sign. Here the offsets are 0.1 and -0.1 and the turns -quarter and quarter; changing one half
// alone makes the pair lopsided.
constexpr S bow[] = {{look1, cone, {0.1f, 0.98f, 0}, {0.14f, 0.16f, 0.08f}, {0, 0, -quarter}},
                     {look1, cone, {-0.1f, 0.98f, 0}, {0.14f, 0.16f, 0.08f}, {0, 0, quarter}},
                     {look2, sphere, {0, 0.98f, 0}, {0.07f, 0.07f, 0.07f}, {}}};
constexpr S round_glasses[] = {
    {fixed(0x30, 0x30, 0x36), torus, {0.12f, 0.55f, -0.32f}, {0.16f, 0.16f, 0.03f}, {}},
    {fixed(0x30, 0x30, 0x36), torus, {-0.12f, 0.55f, -0.32f}, {0.16f, 0.16f, 0.03f}, {}},
    {fixed(0x30, 0x30, 0x36), box, {0, 0.56f, -0.33f}, {0.08f, 0.02f, 0.02f}, {}}};
constexpr S shades[] = {
    {fixed(0x18, 0x18, 0x1e), box, {0.12f, 0.55f, -0.33f}, {0.18f, 0.1f, 0.03f}, {}},
    {fixed(0x18, 0x18, 0x1e), box, {-0.12f, 0.55f, -0.33f}, {0.18f, 0.1f, 0.03f}, {}},
    {fixed(0x18, 0x18, 0x1e), box, {0, 0.58f, -0.33f}, {0.44f, 0.02f, 0.02f}, {}}};
constexpr S goggles[] = {{look1, torus, {0.12f, 0.56f, -0.32f}, {0.18f, 0.18f, 0.06f}, {}},
                         {look1, torus, {-0.12f, 0.56f, -0.32f}, {0.18f, 0.18f, 0.06f}, {}},
                         {fixed(0x9f, 0xd8, 0xff),
                          cylinder,
                          {0.12f, 0.56f, -0.33f},
                          {0.14f, 0.02f, 0.14f},
                          {quarter, 0, 0}},
                         {fixed(0x9f, 0xd8, 0xff),
                          cylinder,
                          {-0.12f, 0.56f, -0.33f},
                          {0.14f, 0.02f, 0.14f},
                          {quarter, 0, 0}},
                         {look2, torus, {0, 0.56f, 0}, {0.66f, 0.66f, 0.05f}, {quarter, 0, 0}}};
constexpr S eye_patch[] = {
    {fixed(0x18, 0x18, 0x1e),
     cylinder,
     {0.12f, 0.55f, -0.33f},
     {0.14f, 0.02f, 0.12f},
     {quarter, 0, 0}},
    {fixed(0x18, 0x18, 0x1e), torus, {0, 0.6f, 0}, {0.66f, 0.66f, 0.02f}, {quarter, 0, 0.35f}}};
constexpr S bandana_mask[] = {
    {look1, wedge, {0, 0.36f, -0.3f}, {0.5f, 0.24f, 0.1f}, {}},
    {look1, torus, {0, 0.42f, 0}, {0.66f, 0.66f, 0.04f}, {quarter, 0, 0}}};
// The turns of 0.4 radians, about 23 degrees, have opposite signs so that the wings angle
// symmetrically.
constexpr S small_wings[] = {
    {fixed(0xf4, 0xf4, 0xff), wedge, {0.18f, 0.05f, 0.3f}, {0.3f, 0.34f, 0.04f}, {0, -0.4f, 0}},
    {fixed(0xf4, 0xf4, 0xff), wedge, {-0.18f, 0.05f, 0.3f}, {0.3f, 0.34f, 0.04f}, {0, 0.4f, 0}}};
constexpr S cape[] = {{look1, box, {0, -0.2f, 0.32f}, {0.56f, 0.7f, 0.03f}, {0.15f, 0, 0}},
                      {look2, box, {0, 0.14f, 0.26f}, {0.5f, 0.06f, 0.06f}, {}}};
// The bag is 0.2 deep about z 0.36, so it ends at 0.46. The pocket, 0.05 deep about 0.48, starts
// at 0.455 and so sinks slightly into the bag, leaving no gap.
constexpr S backpack[] = {{look2, box, {0, -0.2f, 0.36f}, {0.42f, 0.46f, 0.2f}, {}},
                          {look1, box, {0, -0.3f, 0.48f}, {0.32f, 0.18f, 0.05f}, {}}};
// The half turn about x points the flame cones downward. A tank ends at y -0.15 - 0.22 = -0.37,
// and the flame's wide end lies at -0.45 + 0.08 = -0.37, so they meet; moving or resizing one
// needs the other adjusted.
constexpr S jetpack[] = {
    {fixed(0xb8, 0xbc, 0xc4), cylinder, {0.12f, -0.15f, 0.36f}, {0.16f, 0.44f, 0.16f}, {}},
    {fixed(0xb8, 0xbc, 0xc4), cylinder, {-0.12f, -0.15f, 0.36f}, {0.16f, 0.44f, 0.16f}, {}},
    {fixed(0xff, 0x8a, 0x2a),
     cone,
     {0.12f, -0.45f, 0.36f},
     {0.12f, 0.16f, 0.12f},
     {3.1415927f, 0, 0}},
    {fixed(0xff, 0x8a, 0x2a),
     cone,
     {-0.12f, -0.45f, 0.36f},
     {0.12f, 0.16f, 0.12f},
     {3.1415927f, 0, 0}}};
constexpr S fin[] = {{look1, wedge, {0, 0.1f, 0.36f}, {0.06f, 0.4f, 0.3f}, {}}};
// The shapes are centred on x 0 and make up one shoe, not a pair. The sole is 0.01 larger than the
// upper in width and length, which leaves a visible rim.
constexpr S high_tops[] = {
    {look1, box, {0, 0.06f, -0.04f}, {0.2f, 0.16f, 0.3f}, {}},
    {fixed(0xf4, 0xf4, 0xf4), box, {0, -0.02f, -0.04f}, {0.21f, 0.04f, 0.31f}, {}},
    {look2, box, {0, 0.1f, -0.19f}, {0.14f, 0.06f, 0.02f}, {}}};
constexpr S rain_boots[] = {
    {fixed(0xf2, 0xc8, 0x1e), cylinder, {0, 0.14f, 0}, {0.2f, 0.28f, 0.22f}, {}},
    {fixed(0xf2, 0xc8, 0x1e), box, {0, 0.02f, -0.06f}, {0.2f, 0.06f, 0.3f}, {}},
    {fixed(0x30, 0x30, 0x36), box, {0, -0.02f, -0.06f}, {0.21f, 0.02f, 0.31f}, {}}};
// The gem's z of -0.23 is half the band's width of 0.46, so it sits on the front rim, half of it
// showing. Resizing the band means moving the gem.
constexpr S crown[] = {
    {fixed(0xf2, 0xc2, 0x3a), cylinder, {0, 0.98f, 0}, {0.46f, 0.14f, 0.46f}, {}},
    {fixed(0xf2, 0xc2, 0x3a), cone, {0.16f, 1.1f, 0}, {0.08f, 0.14f, 0.08f}, {}},
    {fixed(0xf2, 0xc2, 0x3a), cone, {-0.16f, 1.1f, 0}, {0.08f, 0.14f, 0.08f}, {}},
    {fixed(0xf2, 0xc2, 0x3a), cone, {0, 1.1f, 0.16f}, {0.08f, 0.14f, 0.08f}, {}},
    {fixed(0xf2, 0xc2, 0x3a), cone, {0, 1.1f, -0.16f}, {0.08f, 0.14f, 0.08f}, {}},
    {fixed(0xe8, 0x2a, 0x4a), sphere, {0, 0.98f, -0.23f}, {0.06f, 0.06f, 0.03f}, {}}};
constexpr S halo[] = {
    {fixed(0xff, 0xf0, 0x9a), torus, {0, 1.2f, 0}, {0.5f, 0.5f, 0.05f}, {quarter, 0, 0}}};
constexpr S horns[] = {
    {fixed(0xe8, 0xe0, 0xd0), cone, {0.2f, 1.0f, 0}, {0.1f, 0.24f, 0.1f}, {0, 0, -0.35f}},
    {fixed(0xe8, 0xe0, 0xd0), cone, {-0.2f, 1.0f, 0}, {0.1f, 0.24f, 0.1f}, {0, 0, 0.35f}}};
// The higher star is at z -0.16 and the lower one at -0.2, because the cone gets narrower towards
// its tip.
constexpr S wizard_hat[] = {
    {look1, cone, {0, 1.16f, 0}, {0.5f, 0.7f, 0.5f}, {-0.15f, 0, 0}},
    {look1, cylinder, {0, 0.88f, 0}, {0.8f, 0.04f, 0.8f}, {}},
    {fixed(0xff, 0xd8, 0x3d), sphere, {0.1f, 1.1f, -0.16f}, {0.08f, 0.08f, 0.02f}, {}},
    {fixed(0xff, 0xd8, 0x3d), sphere, {-0.08f, 0.98f, -0.2f}, {0.06f, 0.06f, 0.02f}, {}}};
constexpr S chef_hat[] = {
    {fixed(0xf8, 0xf8, 0xf8), cylinder, {0, 0.98f, 0}, {0.46f, 0.2f, 0.46f}, {}},
    {fixed(0xf8, 0xf8, 0xf8), sphere, {0, 1.16f, 0}, {0.6f, 0.3f, 0.6f}, {}}};
// The pink inner ears are set 0.04 forward, at the front of the outer cones, whose depth is 0.08;
// at the same z they would be hidden inside.
constexpr S cat_ears[] = {
    {look1, cone, {0.2f, 0.95f, 0}, {0.18f, 0.22f, 0.08f}, {}},
    {look1, cone, {-0.2f, 0.95f, 0}, {0.18f, 0.22f, 0.08f}, {}},
    {fixed(0xf7, 0x5f, 0xa8), cone, {0.2f, 0.94f, -0.04f}, {0.09f, 0.12f, 0.03f}, {}},
    {fixed(0xf7, 0x5f, 0xa8), cone, {-0.2f, 0.94f, -0.04f}, {0.09f, 0.12f, 0.03f}, {}}};
// The horns lean by 0.7 radians, about 40 degrees, with opposite signs to mirror each other.
constexpr S viking_helmet[] = {
    {fixed(0x9a, 0x9e, 0xa8), sphere, {0, 0.95f, 0}, {0.64f, 0.42f, 0.64f}, {}},
    {fixed(0x8a, 0x6a, 0x3a), cylinder, {0, 0.86f, 0}, {0.66f, 0.06f, 0.66f}, {}},
    {fixed(0xe8, 0xe0, 0xd0), cone, {0.34f, 1.06f, 0}, {0.1f, 0.26f, 0.1f}, {0, 0, -0.7f}},
    {fixed(0xe8, 0xe0, 0xd0), cone, {-0.34f, 1.06f, 0}, {0.1f, 0.26f, 0.1f}, {0, 0, 0.7f}}};
constexpr S star_shades[] = {
    {fixed(0xff, 0x5f, 0xc8), cone, {0.13f, 0.55f, -0.33f}, {0.2f, 0.16f, 0.03f}, {quarter, 0, 0}},
    {fixed(0xff, 0x5f, 0xc8), cone, {-0.13f, 0.55f, -0.33f}, {0.2f, 0.16f, 0.03f}, {quarter, 0, 0}},
    {fixed(0x18, 0x18, 0x1e), sphere, {0.13f, 0.55f, -0.34f}, {0.12f, 0.1f, 0.02f}, {}},
    {fixed(0x18, 0x18, 0x1e), sphere, {-0.13f, 0.55f, -0.34f}, {0.12f, 0.1f, 0.02f}, {}},
    {fixed(0xff, 0x5f, 0xc8), box, {0, 0.58f, -0.33f}, {0.46f, 0.02f, 0.02f}, {}}};
// A wing bone 0.6 long and turned by 1.2 radians reaches 0.3 × sin 1.2, about 0.28, sideways from
// x 0.3. Its outer end is thus near x 0.58, where the claw is placed.
constexpr S dragon_wings[] = {
    {fixed(0x5a, 0x2a, 0x8a), wedge, {0.3f, 0.1f, 0.34f}, {0.6f, 0.5f, 0.03f}, {0, -0.5f, 0}},
    {fixed(0x5a, 0x2a, 0x8a), wedge, {-0.3f, 0.1f, 0.34f}, {0.6f, 0.5f, 0.03f}, {0, 0.5f, 0}},
    {fixed(0x3a, 0x1a, 0x5a), cylinder, {0.3f, 0.3f, 0.34f}, {0.04f, 0.6f, 0.04f}, {0, 0, -1.2f}},
    {fixed(0x3a, 0x1a, 0x5a), cylinder, {-0.3f, 0.3f, 0.34f}, {0.04f, 0.6f, 0.04f}, {0, 0, 1.2f}},
    {fixed(0xe8, 0xe0, 0xd0), cone, {0.58f, 0.5f, 0.34f}, {0.05f, 0.1f, 0.05f}, {0, 0, -quarter}},
    {fixed(0xe8, 0xe0, 0xd0), cone, {-0.58f, 0.5f, 0.34f}, {0.05f, 0.1f, 0.05f}, {0, 0, quarter}}};
// The body's top is at y -0.1 + 0.28 = 0.18, exactly where the nose cone, 0.24 high about 0.3,
// begins. The flame overlaps the body's lower end by 0.01.
constexpr S rocket_pack[] = {
    {fixed(0xd8, 0xdc, 0xe4), cylinder, {0, -0.1f, 0.38f}, {0.26f, 0.56f, 0.26f}, {}},
    {fixed(0xff, 0x4a, 0x4a), cone, {0, 0.3f, 0.38f}, {0.26f, 0.24f, 0.26f}, {}},
    {fixed(0xff, 0x4a, 0x4a), wedge, {0.16f, -0.3f, 0.38f}, {0.1f, 0.2f, 0.04f}, {}},
    {fixed(0xff, 0x4a, 0x4a), wedge, {-0.16f, -0.3f, 0.38f}, {0.1f, 0.2f, 0.04f}, {}},
    {fixed(0xff, 0x8a, 0x2a), cone, {0, -0.48f, 0.38f}, {0.18f, 0.22f, 0.18f}, {3.1415927f, 0, 0}}};
constexpr S bunny_slippers[] = {
    {fixed(0xf8, 0xf0, 0xf4), sphere, {0, 0.06f, -0.04f}, {0.24f, 0.16f, 0.34f}, {}},
    {fixed(0xf8, 0xf0, 0xf4), sphere, {0.05f, 0.2f, -0.12f}, {0.05f, 0.16f, 0.03f}, {}},
    {fixed(0xf8, 0xf0, 0xf4), sphere, {-0.05f, 0.2f, -0.12f}, {0.05f, 0.16f, 0.03f}, {}}};
// This row takes the back slot although its ring goes round the figure and its tail hangs in
// front, at z -0.28. A look has one id per slot, so it excludes a cape or wings.
constexpr S recruiter_scarf[] = {
    {look1, torus, {0, 0.3f, 0}, {0.56f, 0.56f, 0.1f}, {quarter, 0, 0}},
    {look2, box, {0.12f, 0.1f, -0.28f}, {0.1f, 0.3f, 0.03f}, {}}};
// As with the plain crown, the front gem's z of -0.24 is half the band's width, here 0.48.
constexpr S golden_crown[] = {
    {fixed(0xff, 0xc8, 0x2a), cylinder, {0, 0.98f, 0}, {0.48f, 0.16f, 0.48f}, {}},
    {fixed(0xff, 0xc8, 0x2a), cone, {0.17f, 1.12f, 0}, {0.09f, 0.18f, 0.09f}, {}},
    {fixed(0xff, 0xc8, 0x2a), cone, {-0.17f, 1.12f, 0}, {0.09f, 0.18f, 0.09f}, {}},
    {fixed(0xff, 0xc8, 0x2a), cone, {0, 1.12f, 0.17f}, {0.09f, 0.18f, 0.09f}, {}},
    {fixed(0xff, 0xc8, 0x2a), cone, {0, 1.12f, -0.17f}, {0.09f, 0.18f, 0.09f}, {}},
    {fixed(0x3a, 0x8b, 0xff), sphere, {0, 0.98f, -0.24f}, {0.07f, 0.07f, 0.03f}, {}},
    {fixed(0xe8, 0x2a, 0x4a), sphere, {0, 1.22f, 0}, {0.08f, 0.08f, 0.08f}, {}}};
// The ball sits on the ring's edge, as 0.26 is half of 0.52, and the cone trails beyond it on the
// same side.
constexpr S comet_halo[] = {
    {fixed(0x9f, 0xe8, 0xff), torus, {0, 1.2f, 0}, {0.52f, 0.52f, 0.05f}, {quarter, 0, 0}},
    {fixed(0xff, 0xf0, 0x9a), sphere, {0.26f, 1.22f, 0}, {0.1f, 0.1f, 0.1f}, {}},
    {fixed(0x9f, 0xe8, 0xff),
     cone,
     {0.34f, 1.22f, 0.06f},
     {0.06f, 0.18f, 0.06f},
     {0, quarter, quarter}}};

using Kind = AccessoryUnlock::Kind;
// The defaults of AccessoryUnlock already mean a starter row, with price and threshold 0.
constexpr AccessoryUnlock starter{};
constexpr AccessoryUnlock priced(std::uint64_t price) { return {Kind::priced, price, 0}; }
constexpr AccessoryUnlock recruiter(std::uint8_t tier) { return {Kind::recruiter, 0, tier}; }
using Slot = AccessorySlot;

}  // namespace

// The size is part of the type: a surplus row fails to compile, while a missing one would leave a
// blank row with an empty id that a lookup of an empty text would find. A new row therefore needs
// the count changed here and in the header. Each row's slot is written by hand and must suit the
// offsets of its shapes.
const std::array<Accessory, 36> ACCESSORIES = {{
    {starter, "party_hat", "Party hat", party_hat, Slot::hat},
    {starter, "beanie", "Beanie", beanie, Slot::hat},
    {starter, "cap", "Cap", cap, Slot::hat},
    {starter, "top_hat", "Top hat", top_hat, Slot::hat},
    {starter, "bucket_hat", "Bucket hat", bucket_hat, Slot::hat},
    {starter, "antenna", "Antenna", antenna, Slot::hat},
    {starter, "flower", "Flower", flower, Slot::hat},
    {starter, "propeller_hat", "Propeller hat", propeller_hat, Slot::hat},
    {starter, "headphones", "Headphones", headphones, Slot::hat},
    {starter, "bow", "Bow", bow, Slot::hat},
    {starter, "round_glasses", "Round glasses", round_glasses, Slot::face},
    {starter, "shades", "Shades", shades, Slot::face},
    {starter, "goggles", "Goggles", goggles, Slot::face},
    {starter, "eye_patch", "Eye patch", eye_patch, Slot::face},
    {starter, "bandana_mask", "Bandana mask", bandana_mask, Slot::face},
    {starter, "small_wings", "Small wings", small_wings, Slot::back},
    {starter, "cape", "Cape", cape, Slot::back},
    {starter, "backpack", "Backpack", backpack, Slot::back},
    {starter, "jetpack", "Jetpack", jetpack, Slot::back},
    {starter, "fin", "Fin", fin, Slot::back},
    {starter, "high_tops", "High-tops", high_tops, Slot::feet},
    {starter, "rain_boots", "Rain boots", rain_boots, Slot::feet},
    {priced(150), "crown", "Crown", crown, Slot::hat},
    {priced(200), "halo", "Halo", halo, Slot::hat},
    {priced(100), "horns", "Horns", horns, Slot::hat},
    {priced(120), "wizard_hat", "Wizard hat", wizard_hat, Slot::hat},
    {priced(60), "chef_hat", "Chef hat", chef_hat, Slot::hat},
    {priced(50), "cat_ears", "Cat ears", cat_ears, Slot::hat},
    {priced(180), "viking_helmet", "Viking helmet", viking_helmet, Slot::hat},
    {priced(80), "star_shades", "Star shades", star_shades, Slot::face},
    {priced(300), "dragon_wings", "Dragon wings", dragon_wings, Slot::back},
    {priced(250), "rocket_pack", "Rocket pack", rocket_pack, Slot::back},
    {priced(90), "bunny_slippers", "Bunny slippers", bunny_slippers, Slot::feet},
    {recruiter(3), "recruiter_scarf", "Recruiter scarf", recruiter_scarf, Slot::back},
    {recruiter(10), "golden_crown", "Golden Crown", golden_crown, Slot::hat},
    {recruiter(25), "comet_halo", "Comet Halo", comet_halo, Slot::hat},
}};

// Compares ids exactly, case included, and takes the first match, so ids must stay unique. An
// unknown id gives null, and so does the empty text that avatar_values writes for an empty slot,
// because no row has an empty id.
const Accessory* accessory_by_id(std::string_view id) {
    for (const Accessory& row : ACCESSORIES) {
        // The pointer refers to the table itself, so it stays valid while the program runs and
        // must not be freed.
        if (row.id == id) return &row;
    }
    return nullptr;
}

}  // namespace morva::avatar
