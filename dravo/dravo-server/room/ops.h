#pragma once
// What the server main loop asks of the room besides the tick (room_tick.h), the stop test
// (stop_test.h) and client events (room_messages.h): the folder watch's reload (reload.h), one
// ask of the MCP thread (studio_events.h), and the last draft of a stop (drafts.h).

#include "dravo/dravo-server/drafts/drafts.h"
#include "dravo/dravo-server/reload/reload.h"
#include "dravo/dravo-server/room/messages.h"
#include "dravo/dravo-server/room/send.h"
#include "dravo/dravo-server/studio/events.h"
