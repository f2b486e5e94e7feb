#pragma once
// The per-tick step of a host: the scripts' view of the tick is refreshed, the tick's block
// events become calls of their handlers and waiting callbacks, players who left are forgotten,
// client events are dispatched, due tasks and systems run with the world lent, and everything
// the scripts produced is handed back.

#include <span>
#include <string>
#include <vector>

#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/inbound.h"
#include "morva/morva-blocks/descriptor.h"

namespace dravo::script {

/// What one step hands to the game host.
struct StepOutput {
    std::vector<ScriptError> errors;
    std::vector<std::string> log_lines;  ///< the host's own lines, then the scripts'
    std::vector<ScriptOutput> outbox;    ///< the host's own records, then the scripts'
    std::vector<UiNotice> ui;            ///< messages for players' clients, in call order
};

/// Runs one tick of the host's scripts over `world` (after the world step). Consumes `inbound`.
StepOutput step_scripts(ScriptHost& host, morva::world::World& world,
                        std::span<const morva::blocks::BlockEvent> events,
                        std::vector<InboundEvent> inbound);

}  // namespace dravo::script
