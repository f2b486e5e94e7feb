#pragma once
// Reads the frame headers of a peer's WebSocket byte stream as the bytes arrive, without
// changing them, so that a frame or a message whose declared length passes the limit is known
// as soon as its header is in, before any of its payload. Control frames (opcodes 8 and above)
// are no part of a message; a data frame that starts a message (opcode 1 or 2) starts a new
// count, a continuation frame (opcode 0) adds to it.
//
// It also knows the frames that break the protocol, each as soon as the byte that shows it
// arrives: a client's frame without a mask or a server's with one, a frame with a reserved bit
// set (no extension is ever agreed), with
// a reserved opcode or a length not in its shortest form; a control frame that is fragmented
// or longer than 125 bytes; a continuation outside a message or a new data frame inside one;
// and a Close whose payload is one byte, names a code no peer may send or carries a reason that
// is not UTF-8. The WebSocket library would answer these with a Close of its own; the
// connection ends without one, so the watch holds such a frame back from it.
//
// A text message is no breach of the framing, but the connection refuses every one alike: the
// watch holds back the first frame of one as well, so that the WebSocket library, which would
// check its text and refuse bad text with a Close of its own (1007), never sees it.
//
// A client's watch starts before its handshake: the server's answer, an HTTP head that ends at
// its blank line, passes unread, and the frames start right after it, in the same read or not.
// An answer whose status is not 101 starts no frames: it and everything after it pass unread.

#include <cstddef>
#include <cstdint>
#include <span>

namespace dravo::net {

/// Which end sends the frames watched: a client masks every frame, a server none.
enum class FrameSender { client, server };

class FrameWatch {
  public:
    /// Watches `sender`'s frames for frames and messages of more than `limit` payload bytes.
    /// With `after_http_head`, the bytes up to and including the first blank line (CR LF CR LF)
    /// are an HTTP answer's head and pass unread; frames follow only when its status is 101.
    explicit FrameWatch(std::uint64_t limit, FrameSender sender = FrameSender::client,
                        bool after_http_head = false)
        : limit_(limit), masked_(sender == FrameSender::client), in_head_(after_http_head) {}

    /// Takes the next bytes of the stream; how many of them may go on to the WebSocket: all of
    /// them, or once a frame breaks the protocol or starts a text message, those before the
    /// byte that showed it (and none of any later call). Once a declared length passed the
    /// limit, later bytes all pass unread.
    std::size_t feed(std::span<const std::uint8_t> bytes);

    /// A declared length passed the limit.
    bool oversized() const { return oversized_; }

    /// A frame broke the protocol.
    bool broken() const { return broken_; }

    /// A text message started (and was held back).
    bool text() const { return text_; }

  private:
    enum class Verdict { pass, broken, text };
    /// What the header just completed shows.
    Verdict header_done();
    /// False when the Close payload just completed breaks the protocol.
    bool close_payload_done() const;

    std::uint64_t limit_;
    /// The sender masks its frames (a client).
    bool masked_;
    /// Still in the HTTP head, how much of its final CR LF CR LF has come, and its first bytes
    /// ("HTTP/1.1 101").
    bool in_head_;
    std::size_t head_end_seen_ = 0;
    char head_start_[12] = {};
    std::size_t head_size_ = 0;
    /// The head's status was not 101: no frames follow, every byte passes unread.
    bool unwatched_ = false;
    /// Bytes of the current header read so far, and the header's whole length once known.
    std::uint8_t header_[14] = {};
    std::size_t header_read_ = 2;
    std::size_t header_size_ = 2;
    /// Payload bytes of the current frame still to pass.
    std::uint64_t payload_left_ = 0;
    /// Payload bytes declared by the frames of the current message.
    std::uint64_t message_ = 0;
    /// A data frame without FIN was seen: the message goes on in continuation frames.
    bool in_message_ = false;
    /// The current frame is a Close: its payload (at most 125 bytes) is kept, unmasked.
    bool close_ = false;
    std::uint8_t mask_[4] = {};
    std::uint8_t close_payload_[125] = {};
    std::size_t close_size_ = 0;
    bool oversized_ = false;
    bool broken_ = false;
    bool text_ = false;
};

}  // namespace dravo::net
