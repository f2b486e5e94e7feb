#pragma once
// A WebSocket peer at the byte level for end-to-end tests of hostile clients: a TCP connection
// to 127.0.0.1, an upgrade request with the Host it is given, frames written as the test
// spells them (masked, any opcode, any declared length, or byte by byte) and frames read
// back, every wait bounded. It never answers a Close and keeps its socket open until it goes.

#include <chrono>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace e2e {

/// One frame the server sent.
struct Frame {
    std::uint8_t opcode = 0;
    std::vector<std::uint8_t> payload;
};

/// The code and reason of a Close frame.
struct CloseFrame {
    std::uint16_t code = 0;
    std::string reason;
};

class RawPeer {
  public:
    /// Connects to 127.0.0.1:`port`; a `receive_buffer` above 0 sets the socket's receive
    /// buffer (bytes) first, for a peer that stops reading as soon as a little is unread.
    static std::expected<RawPeer, std::string> connect(std::uint16_t port, int receive_buffer = 0);
    RawPeer(RawPeer&& other) noexcept;
    RawPeer& operator=(RawPeer&& other) noexcept;
    RawPeer(const RawPeer&) = delete;
    ~RawPeer();

    /// Sends an upgrade request for `target` naming `host`, with the header lines `extra`
    /// ("Name: value\r\n" each) after the Host field, and reads the answer's head; its status
    /// code.
    std::expected<unsigned, std::string> upgrade(const std::string& host,
                                                 const std::string& target = "/",
                                                 const std::string& extra = "");

    /// Sends a masked frame with FIN set carrying `payload`.
    std::expected<void, std::string> send_frame(std::uint8_t opcode,
                                                std::span<const std::uint8_t> payload);
    /// Sends only the header of a masked frame that declares `length` payload bytes.
    std::expected<void, std::string> send_header(std::uint8_t opcode, std::uint64_t length);
    /// Sends `bytes` as they stand: a frame the test spells out byte by byte.
    std::expected<void, std::string> send_raw(std::span<const std::uint8_t> bytes) {
        return send_all(bytes);
    }

    /// The next frame within `limit`.
    std::expected<Frame, std::string> next(std::chrono::milliseconds limit);
    /// Reads frames until a Close, within `limit`.
    std::expected<CloseFrame, std::string> close_frame(std::chrono::milliseconds limit);

  private:
    explicit RawPeer(int fd) : fd_(fd) {}
    std::expected<void, std::string> send_all(std::span<const std::uint8_t> bytes);
    std::expected<void, std::string> fill(std::size_t want,
                                          std::chrono::steady_clock::time_point end);

    int fd_ = -1;
    std::vector<std::uint8_t> in_;
};

}  // namespace e2e
