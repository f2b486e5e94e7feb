#pragma once
// What the server main loop asks of the room besides the tick (tick/tick.h), the stop test
// (stop/stop_test.h) and client events (room/messages.h): the folder watch's reload (reload/reload.h),
// one ask of the MCP thread (studio/events.h), and the last draft of a stop (drafts/drafts.h).

#include "dravo/dravo-server/drafts/drafts.h"
#include "dravo/dravo-server/reload/reload.h"
#include "dravo/dravo-server/room/messages.h"
#include "dravo/dravo-server/room/send.h"
#include "dravo/dravo-server/studio/events.h"
