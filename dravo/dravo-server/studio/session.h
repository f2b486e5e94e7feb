#pragma once
// The studio editing session as the room reaches it: the connections that are editors, in the
// order they became editors. Studio answers and pushes that every editor must see go to them.

#include <vector>

#include "dravo/dravo-net/conn.h"

namespace dravo::server {

/// The room's studio session.
struct StudioSession {
    /// Editor connections, in the order they were granted.
    std::vector<net::ConnId> editors;
};

}  // namespace dravo::server
