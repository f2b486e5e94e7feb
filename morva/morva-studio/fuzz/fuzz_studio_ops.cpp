// Any text read as a studio op and applied to the small test document: a refusal leaves the
// document as it was; an applied edit comes with an inverse that gives the document back (up
// to the order of map entries). Only a table edit's or an unpin's inverse may be refused, when
// it would bring back a table problem that the edit had mended.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dravo/dravo-studio/doc/op_json.h"
#include "morva/morva-studio/apply_op.h"
#include "morva/morva-studio/tests/edit_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morva::studio;
    static const EditSchema schema = testing::small_schema();
    static const StudioDoc start = testing::small_doc();
    static const std::string start_text = testing::doc_text(start);

    auto op =
        dravo::studio::op_from_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!op) return 0;
    StudioDoc doc = start;
    auto applied = apply_op(doc, *op, schema);
    if (!(doc == start)) std::abort();
    if (!applied) {
        if (issue_text(applied.error()).empty()) std::abort();
        return 0;
    }
    auto back = apply_op(applied->doc, applied->inverse, schema);
    if (!back) {
        const bool table_kind =
            std::holds_alternative<dravo::studio::op::SetTables>(applied->inverse) ||
            std::holds_alternative<dravo::studio::op::UnpinBlock>(applied->inverse);
        if (!table_kind) std::abort();
        return 0;
    }
    if (testing::doc_text(back->doc) != start_text) std::abort();
    return 0;
}
