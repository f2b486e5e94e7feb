#include "morva/morva-studio/apply_op.h"

#include "lib/base/text.h"
#include "morva/morva-studio/edit_kinds.h"

namespace morva::studio {

std::expected<AppliedEdit, Issue> apply_op(const StudioDoc& doc, const StudioOp& op,
                                           const EditSchema& schema) {
    // The copy shares every part the kind does not replace.
    StudioDoc copy = doc;
    auto result =
        std::visit([&](const auto& edit) { return detail::apply_kind(copy, edit, schema); }, op);
    if (!result) return std::unexpected(std::move(result.error()));
    return AppliedEdit{std::move(copy), std::move(result->op), std::move(result->inverse),
                       std::move(result->warnings)};
}

std::optional<Issue> check_entity_id(std::string_view id) {
    bool ok = !id.empty() && id.size() <= 64 && base::is_valid_utf8(id);
    for (std::size_t pos = 0; ok && pos < id.size();) {
        if (base::is_white_space(base::decode_utf8(id, pos))) ok = false;
    }
    if (ok) return std::nullopt;
    return Issue{std::string(id), "an id is 1 to 64 bytes with no spaces"};
}

bool valid_map_id(std::string_view id) {
    if (id.empty() || id.size() > 32) return false;
    for (const char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace morva::studio
