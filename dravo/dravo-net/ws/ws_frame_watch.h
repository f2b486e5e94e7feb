#pragma once
// Reads the frame headers of a client's WebSocket byte stream as the bytes arrive, without
// changing them, so that a frame or a message whose declared length passes the limit is known
// as soon as its header is in, before any of its payload. Control frames (opcodes 8 and above)
// are no part of a message; a data frame that starts a message (opcode 1 or 2) starts a new
// count, a continuation frame (opcode 0) adds to it.

#include <cstddef>
#include <cstdint>
#include <span>

namespace dravo::net {

class FrameWatch {
  public:
    /// Watches for frames and messages of more than `limit` payload bytes.
    explicit FrameWatch(std::uint64_t limit) : limit_(limit) {}

    /// Takes the next bytes of the stream; true once a declared length has passed the limit
    /// (it stays true and later bytes are not read).
    bool feed(std::span<const std::uint8_t> bytes);

    /// A declared length passed the limit.
    bool oversized() const { return oversized_; }

  private:
    void header_done();

    std::uint64_t limit_;
    /// Bytes of the current header read so far, and the header's whole length once known.
    std::uint8_t header_[14] = {};
    std::size_t header_read_ = 0;
    std::size_t header_size_ = 2;
    /// Payload bytes of the current frame still to pass.
    std::uint64_t payload_left_ = 0;
    /// Payload bytes declared by the frames of the current message.
    std::uint64_t message_ = 0;
    bool oversized_ = false;
};

}  // namespace dravo::net
