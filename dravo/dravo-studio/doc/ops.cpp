/*
 * Names the edit kinds that need a restart and lets every other kind, including one added later,
 * answer false.
 */
#include "dravo/dravo-studio/doc/ops.h"

namespace dravo::studio {

bool is_restart_kind(OpKind kind) {
    switch (kind) {
        case OpKind::SetBlockSetting:
        case OpKind::PinBlock:
        case OpKind::UnpinBlock:
        case OpKind::SetTables:
        case OpKind::SetMap:
            return true;
        default:
            return false;
    }
}

}  // namespace dravo::studio
