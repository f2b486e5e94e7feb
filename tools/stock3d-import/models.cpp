// Expanding families into models and drawing every model's mesh.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "tools/stock3d-import/library.h"
#include "tools/stock3d-import/mesh.h"

namespace stock3d_import {

namespace {

// The order here is the order of the result: build_models ranks a model by its category's place in
// this list before it compares ids. A category missing from the list gets rank 5, the list's size,
// and is refused.
constexpr std::array<std::string_view, 5> categories = {"furniture", "vehicles", "buildings",
                                                        "nature", "props"};
// A half turn about +Y as 32-bit floats compute it: (0, sin 90°, 0, cos 90°).
constexpr std::array<float, 4> half_turn = {0.0f, 1.0f, 0.0f, -0.00000004371139f};

// 32-bit FNV-1a, which wraps modulo 2^32. expand_family draws the size changes of family models
// from it, so another hash would resize them and change their mesh bytes. The cast keeps the
// result the same whether char is signed or not.
std::uint32_t text_hash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Accepts 7 to 30 bytes of a-z, 0-9 and single underscores, with a letter first and no underscore
// last: "oak_chair" passes, "oak__chair" and "oak_chair_" do not. The size test comes first so
// that id[0] and back() are not reached on an empty id.
bool valid_id(std::string_view id) {
    if (id.size() < 7 || id.size() > 30 || id[0] < 'a' || id[0] > 'z' || id.back() == '_') {
        return false;
    }
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
        if (c == '_' && i > 0 && id[i - 1] == '_') return false;
    }
    return true;
}

std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 32);
    return text;
}

// The colour turned about the grey axis by `degrees` of hue.
std::string turned(std::string_view hex, float degrees) {
    auto channel = [&](std::size_t at) {
        return static_cast<float>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
    };
    const float r = channel(1), g = channel(3), b = channel(5);
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a), k = 1.0 / 3.0, q = std::sqrt(k);
    // One row of the rotation matrix about the axis (1, 1, 1); the other two rows are the same
    // weights with the channels passed in cyclic order. The weights add up to 1, so greys keep
    // their value. "#ff0000" turned by 120 degrees has weights 0, 0 and 1, which moves the 255
    // from red to green: "#00ff00". Results outside 0 to 255 are clamped.
    auto mix = [&](double x, double y, double z) {
        const double v =
            x * (c + (1 - c) * k) + y * (k * (1 - c) - q * s) + z * (k * (1 - c) + q * s);
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
    };
    return fmt::format("#{:02x}{:02x}{:02x}", mix(r, g, b), mix(g, b, r), mix(b, r, g));
}

// A box holds six values, centre x y z and then half extents x y z; otherwise the values are the x
// y z triples of a hull's points. scaled_piece checks the counts, and model_mesh indexes the
// values relying on that.
struct Piece {
    bool box = true;
    std::vector<float> values;  // metres
};

// A piece text of thousandths of `size_mm`, in whole millimetres, and its piece in metres.
std::expected<std::pair<std::string, Piece>, std::string> scaled_piece(const std::string& text,
                                                                       const Vec& size_mm) {
    const std::vector<std::string> words = words_of(text);
    if (words.empty() || (words[0] != "b" && words[0] != "h")) {
        return std::unexpected("bad shape piece " + text);
    }
    Piece piece;
    piece.box = words[0] == "b";
    std::string out = words[0];
    for (std::size_t i = 1; i < words.size(); ++i) {
        const float part = std::stof(words[i]);
        // The axis cycles with the word, so a box's half extents scale by x, y, z just as its
        // centre does. With a size of 800 x 400 x 600 mm, "b 0 250 0 500 250 500" becomes "b 0 100
        // 0 400 100 300". Text and metres both come from the rounded value, so collider pieces and
        // drawn pieces agree to the millimetre.
        const long mm = std::lround(part * size_mm[(i - 1) % 3] / 1000.0f);
        out += ' ';
        out += std::to_string(mm);
        piece.values.push_back(static_cast<float>(mm) / 1000.0f);
    }
    // A hull needs whole points and at least four of them (12 values), the fewest that can enclose
    // a volume.
    if ((piece.box && piece.values.size() != 6) ||
        (!piece.box && (piece.values.size() < 12 || piece.values.size() % 3 != 0))) {
        return std::unexpected("bad shape piece " + text);
    }
    return std::pair{out, piece};
}

// A model's mesh: its shape's pieces, a cylinder, or a box of its size.
Mesh model_mesh(const Shape* shape, const std::vector<Piece>& pieces, const Vec& size,
                std::size_t zones) {
    Mesh mesh;
    // Pieces take the zones in turn: with three zones, the fourth piece paints zone 0 again. A
    // model without zones paints 0, which also avoids a modulo by zero.
    const auto zone_of = [&](std::size_t i) {
        return static_cast<std::uint8_t>(zones == 0 ? 0 : i % zones);
    };
    // A cylinder shape is drawn from the size alone and returns here, so its pieces do not reach
    // the mesh, though callers have still parsed them and may have recorded them for the collider.
    if (shape != nullptr && shape->cylinder) {
        add_cylinder(mesh, size, 0);
        // A cylinder's second zone, when it has one, paints a band about its middle.
        if (zones > 1)
            add_box(mesh, {0, 0, 0}, {size[0] * 0.36f, size[1] * 0.05f, size[2] * 0.36f}, 1);
        return mesh;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto& v = pieces[i].values;
        if (pieces[i].box) {
            // Half extents are raised to at least 0.5 mm, so a piece whose thickness rounded to 0
            // is drawn 1 mm thick instead of flat. Only the mesh changes; the piece's text keeps
            // its rounded numbers.
            add_box(mesh, {v[0], v[1], v[2]},
                    {std::max(v[3], 0.0005f), std::max(v[4], 0.0005f), std::max(v[5], 0.0005f)},
                    zone_of(i));
        } else {
            std::vector<Point> points;
            for (std::size_t k = 0; k + 2 < v.size(); k += 3)
                points.push_back({v[k], v[k + 1], v[k + 2]});
            add_hull(mesh, points, zone_of(i));
        }
    }
    // Reached with no triangles when there are no pieces or when the hulls span no volume. The
    // full-size box keeps such a model visible.
    if (mesh.triangles.empty())
        add_box(mesh, {0, 0, 0}, {size[0] / 2, size[1] / 2, size[2] / 2}, 0);
    return mesh;
}

// What the expanding functions share: the description they read and the file map that finish
// fills. Both are references, and the lookups return pointers into the description, so it must
// stay alive and unchanged while models are built. A lookup gives the first entry of that name, or
// null.
struct Context {
    const Description& d;
    std::map<std::string, std::string>& files;
    const Theme* theme(std::string_view name) const {
        for (const Theme& t : d.themes) {
            if (t.name == name) return &t;
        }
        return nullptr;
    }
    const Shape* shape(std::string_view name) const {
        for (const Shape& s : d.shapes) {
            if (s.name == name) return &s;
        }
        return nullptr;
    }
};

using Point3 = std::expected<std::pair<std::string, Vec>, std::string>;

// The zones ("name #rrggbb") of a model, each colour turned by `hue` degrees.
std::expected<void, std::string> add_zones(OutModel& m, const std::vector<Line>& zones, float hue) {
    // A zone's place in m.zones is the number that triangles carry, so the order of the
    // description is kept. With a hue of 0 the colour text is copied as written instead of being
    // parsed and formatted again.
    for (const std::string& zone : zones) {
        const auto w = words_of(zone);
        if (w.size() != 2) return std::unexpected(fmt::format("model {}: bad zone {}", m.id, zone));
        m.zones.emplace_back(w[0], hue == 0 ? w[1] : turned(w[1], hue));
    }
    return {};
}

// The body node and the given nodes and marks ("name x y z"), placed by `point`.
template <class Place>
std::expected<void, std::string> add_nodes_and_marks(OutModel& m, const std::vector<Line>& nodes,
                                                     const std::vector<Line>& marks, Place point) {
    // Each model gets a "body" node at its origin, whether or not the description lists nodes. It
    // is only first for now: finish sorts the nodes by name.
    m.nodes.push_back(OutNode{"body", {0, 0, 0}});
    for (const std::string& line : nodes) {
        Point3 p = point(line);
        if (!p) return std::unexpected(p.error());
        m.nodes.push_back(OutNode{p->first, p->second});
    }
    for (const std::string& line : marks) {
        Point3 p = point(line);
        if (!p) return std::unexpected(p.error());
        m.marks.push_back(OutMark{p->first, p->second, half_turn});
    }
    return {};
}

// The last step for both kinds of model. The size and zones must be final before it runs, because
// the mesh is drawn from them and the file name, byte count and triangle count are then taken from
// that mesh.
std::expected<void, std::string> finish(Context& cx, OutModel& model, const Shape* shape,
                                        std::vector<Piece> pieces) {
    if (!valid_id(model.id)) return std::unexpected("bad model id " + model.id);
    if (model.name.size() < 7 || model.name.size() > 40) {
        return std::unexpected(
            fmt::format("model {}: name \"{}\" is not 7 to 40 bytes", model.id, model.name));
    }
    std::sort(model.nodes.begin(), model.nodes.end(),
              [](const OutNode& a, const OutNode& b) { return a.name < b.name; });
    std::sort(model.marks.begin(), model.marks.end(),
              [](const OutMark& a, const OutMark& b) { return a.name < b.name; });
    const Mesh mesh = model_mesh(shape, pieces, model.size, model.zones.size());
    const std::string bytes = p3m_bytes(mesh, static_cast<std::uint32_t>(model.zones.size()));
    model.file = file_name(model.id, bytes, "p3m");
    model.bytes = static_cast<std::uint32_t>(bytes.size());
    model.triangles = static_cast<std::uint32_t>(mesh.triangles.size());
    // Writing by key replaces an earlier entry of the same name. Models that share an id can get
    // this far, since build_models looks for repeated ids only after all models are built.
    cx.files[model.file] = bytes;
    return {};
}

// Each entry of f.themes is "-" or theme names joined by '+', with an optional '*' and count. For
// an object "armchair" with styles "tall" and "wide", and a theme whose word is "oak", a count of
// 3 gives oak_armchair, oak_tall_armchair and oak_wide_armchair; "-" alone gives armchair.
std::expected<std::vector<OutModel>, std::string> expand_family(Context& cx, const Family& f) {
    const Shape* shape = cx.shape(f.shape);
    if (shape == nullptr)
        return std::unexpected(fmt::format("family {}: no shape {}", f.object, f.shape));
    std::vector<OutModel> out;
    for (std::size_t ti = 0; ti < f.themes.size(); ++ti) {
        std::string_view entry = f.themes[ti];
        std::uint32_t per_theme = 1;
        if (const auto star = entry.find('*'); star != std::string_view::npos) {
            per_theme = static_cast<std::uint32_t>(std::stoul(std::string(entry.substr(star + 1))));
            entry = entry.substr(0, star);
        }
        // The first model of an entry is plain and each further one uses up a style, so a count of
        // 3 needs two styles. Zero is tested first because the unsigned subtraction would wrap.
        if (per_theme == 0 || per_theme - 1 > f.styles.size()) {
            return std::unexpected(
                fmt::format("family {}: too few styles for {}", f.object, f.themes[ti]));
        }
        std::vector<const Theme*> themes;
        if (entry != "-") {
            std::string_view rest = entry;
            while (!rest.empty()) {
                const auto plus = rest.find('+');
                const Theme* t = cx.theme(rest.substr(0, plus));
                if (t == nullptr) {
                    return std::unexpected(
                        fmt::format("family {}: no theme {}", f.object, rest.substr(0, plus)));
                }
                themes.push_back(t);
                rest = plus == std::string_view::npos ? std::string_view() : rest.substr(plus + 1);
            }
        }
        // Only the first theme of an entry shapes the id, the name and the hue. The others add
        // just their "theme:" tag.
        const std::string word = themes.empty() ? std::string() : themes[0]->word + "_";
        const std::string label = themes.empty() ? std::string() : themes[0]->label + " ";
        const std::string core_id = word + f.object;
        for (std::uint32_t k = 0; k < per_theme; ++k) {
            OutModel m;
            const std::string style = k == 0 ? std::string() : f.styles[k - 1];
            m.id = k == 0 ? core_id : word + style + "_" + f.object;
            m.name = capitalised(label + (k == 0 ? "" : style + " ") + f.label);
            std::replace(m.name.begin(), m.name.end(), '_', ' ');
            m.category = f.category;
            m.tags = f.tags;
            for (const Theme* t : themes) m.tags.push_back("theme:" + t->name);
            if (f.core && k == 0) m.tags.push_back("core:" + f.object);
            // Styles 1 to f.variants are tagged with the id of the plain model of the same entry,
            // for example "variant:oak_armchair". Later styles get no such tag.
            if (f.core && k >= 1 && k <= f.variants) m.tags.push_back("variant:" + core_id);
            // The first model of a family keeps the family's size; the others vary it a little.
            const std::uint32_t h = text_hash(m.id);
            Vec size_mm = f.size;
            if (ti > 0 || k > 0) {
                for (int a = 0; a < 3; ++a) {
                    // An upright cylinder keeps its round footprint: z varies as x does.
                    const int axis = f.collider == "cylinder" && a == 2 ? 0 : a;
                    // The hash gives each axis a factor from 0.90 to 1.10 in steps of 0.01: a
                    // remainder of 3 gives 0.93, so 800 mm becomes 744. The cast to int comes
                    // before the subtraction so that remainders below 10 turn negative instead of
                    // wrapping. As the hash depends on the id alone, each run gives the same size.
                    const float j =
                        1.0f +
                        static_cast<float>(static_cast<int>((h >> (8 * axis)) % 21) - 10) / 100.0f;
                    size_mm[a] = std::max(8.0f, std::round(f.size[a] * j));
                }
            }
            for (int a = 0; a < 3; ++a) m.size[a] = size_mm[a] / 1000.0f;
            m.collider = f.collider;
            m.convex = f.convex;
            m.collider_size = m.size;
            if (f.collider == "box" || f.collider == "cylinder") {
                for (int a = 0; a < 3; ++a)
                    m.collider_size[a] = m.size[a] * (f.collider_scale[a] / 1000.0f);
                // Overrides the scaled z so that the collider's footprint is round even if the z
                // scale differs from the x scale.
                if (f.collider == "cylinder") m.collider_size[2] = m.collider_size[0];
            }
            std::vector<Piece> pieces;
            // The pieces are scaled again for each model because size_mm differs between them.
            // Their text is kept only for a "pieces" collider.
            for (const std::string& text : shape->pieces) {
                auto piece = scaled_piece(text, size_mm);
                if (!piece)
                    return std::unexpected(fmt::format("shape {}: {}", shape->name, piece.error()));
                if (f.collider == "pieces") m.pieces.push_back(piece->first);
                pieces.push_back(std::move(piece->second));
            }
            // Each style turns the colours 23 degrees further: with a theme hue of 10, the second
            // style is turned by 56.
            const float hue =
                (themes.empty() ? 0.0f : themes[0]->hue) + static_cast<float>(k) * 23.0f;
            if (auto zones = add_zones(m, f.zones, hue); !zones)
                return std::unexpected(zones.error());
            // Family points are thousandths of the size, kept to whole millimetres.
            auto scaled_point = [&](const std::string& line) -> Point3 {
                const auto w = words_of(line);
                if (w.size() != 4)
                    return std::unexpected(fmt::format("family {}: bad point {}", f.object, line));
                Vec at{};
                for (int a = 0; a < 3; ++a) {
                    // Uses the varied size, so points move with the model: 500 on an axis of 450
                    // mm gives 225 mm, stored as 0.225.
                    at[a] = std::round(std::stof(w[1 + a]) * size_mm[a] / 1000.0f) / 1000.0f;
                }
                return std::pair{w[0], at};
            };
            if (auto placed = add_nodes_and_marks(m, f.nodes, f.marks, scaled_point); !placed) {
                return std::unexpected(placed.error());
            }
            if (auto done = finish(cx, m, shape, std::move(pieces)); !done) {
                return std::unexpected(done.error());
            }
            out.push_back(std::move(m));
        }
    }
    return out;
}

// Unlike a family, the model comes with its id, size and points ready, the lengths in metres, and
// its colours are not turned. Its mesh is drawn from a named shape, from its own pieces or, with
// neither, as a box of its size.
std::expected<OutModel, std::string> explicit_model(Context& cx, const ExplicitModel& e) {
    OutModel m;
    m.id = e.id;
    m.name = e.name;
    m.category = e.category;
    m.tags = e.tags;
    m.size = e.size;
    m.collider = e.collider;
    m.collider_size = e.collider_size;
    m.pieces = e.pieces;
    m.convex = e.convex;
    if (auto zones = add_zones(m, e.zones, 0); !zones) return std::unexpected(zones.error());
    auto point = [&](const std::string& line) -> Point3 {
        const auto w = words_of(line);
        if (w.size() != 4)
            return std::unexpected(fmt::format("model {}: bad point {}", e.id, line));
        return std::pair{w[0], Vec{std::stof(w[1]), std::stof(w[2]), std::stof(w[3])}};
    };
    if (auto placed = add_nodes_and_marks(m, e.nodes, e.marks, point); !placed) {
        return std::unexpected(placed.error());
    }
    const Shape* shape = e.shape.empty() ? nullptr : cx.shape(e.shape);
    if (!e.shape.empty() && shape == nullptr)
        return std::unexpected(fmt::format("model {}: no shape {}", e.id, e.shape));
    std::vector<Piece> pieces;
    const Vec size_mm{e.size[0] * 1000, e.size[1] * 1000, e.size[2] * 1000};
    const std::vector<std::string>& source = shape ? shape->pieces : e.pieces;
    // A "pieces" model given without pieces collides as its shape does.
    const bool pieces_from_shape = shape != nullptr && m.collider == "pieces" && m.pieces.empty();
    for (const std::string& text : source) {
        if (shape) {
            auto piece = scaled_piece(text, size_mm);
            if (!piece) return std::unexpected(fmt::format("model {}: {}", e.id, piece.error()));
            // The flag is settled before the loop; testing m.pieces.empty() here would stop after
            // the first piece.
            if (pieces_from_shape) m.pieces.push_back(piece->first);
            pieces.push_back(std::move(piece->second));
        } else {
            // Scaling by 1000 makes a model's own numbers plain millimetres: 250 stays 250 mm, or
            // 0.25 m. m.pieces already holds these texts as the description wrote them.
            auto piece = scaled_piece(text, {1000, 1000, 1000});
            if (!piece) return std::unexpected(fmt::format("model {}: {}", e.id, piece.error()));
            pieces.push_back(std::move(piece->second));
        }
    }
    if (auto done = finish(cx, m, shape, std::move(pieces)); !done)
        return std::unexpected(done.error());
    return m;
}

}  // namespace

// Expands the families, then the explicit models, and stops at the first error; `files` may by
// then hold meshes of the models already finished.
std::expected<std::vector<OutModel>, std::string> build_models(
    const Description& description, std::map<std::string, std::string>& files) {
    Context cx{description, files};
    std::vector<OutModel> models;
    for (const Family& f : description.families) {
        auto expanded = expand_family(cx, f);
        if (!expanded) return std::unexpected(expanded.error());
        for (OutModel& m : *expanded) models.push_back(std::move(m));
    }
    for (const ExplicitModel& e : description.models) {
        auto m = explicit_model(cx, e);
        if (!m) return std::unexpected(m.error());
        models.push_back(std::move(*m));
    }
    auto rank = [](const OutModel& m) {
        return std::find(categories.begin(), categories.end(), m.category) - categories.begin();
    };
    for (const OutModel& m : models) {
        if (rank(m) == static_cast<std::ptrdiff_t>(categories.size())) {
            return std::unexpected(fmt::format("model {}: no category {}", m.id, m.category));
        }
    }
    // Ids are unique once the check below has passed, so category and id together fix one order,
    // whatever the order of the description.
    std::sort(models.begin(), models.end(), [&](const OutModel& a, const OutModel& b) {
        return std::pair(rank(a), a.id) < std::pair(rank(b), b.id);
    });
    // The set covers all categories. Equal ids in different categories are not neighbours after
    // the sort, so comparing adjacent models would miss them.
    std::set<std::string> seen;
    for (const OutModel& m : models) {
        if (!seen.insert(m.id).second)
            return std::unexpected("model id " + m.id + " is used twice");
    }
    return models;
}

}  // namespace stock3d_import
