#include "morva/morva-studio/apply_op.h"

#include "dravo/dravo-package/name_rules.h"
#include "lib/base/text.h"
#include "morva/morva-studio/edit_kinds.h"
#include "morva/morva-studio/table_checks.h"

namespace morva::studio {

std::expected<AppliedEdit, Issue> apply_op(const StudioDoc& doc, const StudioOp& op,
                                           const EditSchema& schema) {
    // The copy shares every part the kind does not replace.
    StudioDoc copy = doc;
    auto result =
        std::visit([&](const auto& edit) { return detail::apply_kind(copy, edit, schema); }, op);
    if (!result) return std::unexpected(std::move(result.error()));
    // Table edits and unpinning may break the tables: only a problem the document did not
    // have before refuses the edit.
    if (std::holds_alternative<dravo::studio::op::SetTables>(result->op) ||
        std::holds_alternative<dravo::studio::op::UnpinBlock>(result->op)) {
        if (auto problem =
                first_new_problem(check_doc_tables(doc, schema), check_doc_tables(copy, schema))) {
            return std::unexpected(std::move(*problem));
        }
    }
    return AppliedEdit{std::move(copy), std::move(result->op), std::move(result->inverse)};
}

std::optional<Issue> check_entity_id(std::string_view id) {
    bool ok = !id.empty() && id.size() <= 64 && base::is_valid_utf8(id);
    for (std::size_t pos = 0; ok && pos < id.size();) {
        if (base::is_white_space(base::decode_utf8(id, pos))) ok = false;
    }
    if (!ok) return Issue{std::string(id), "an id is 1 to 64 bytes with no spaces"};
    // The folder loader reads no other id back, so an edit never stores one.
    if (!dravo::package::is_entity_id(id)) {
        return Issue{std::string(id), "id must match [a-z0-9-]{1,64}"};
    }
    return std::nullopt;
}

}  // namespace morva::studio
