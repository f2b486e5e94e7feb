/*
 * Speaks just enough HTTP and WebSocket over a blocking TCP socket for a test to control each
 * frame it sends. Outgoing data passes through one send loop; incoming bytes gather in in_, which
 * the upgrade and the frame reader consume from the front, so what arrives early waits there for
 * the next call. The upgrade comes before any frame reading, since it strips the HTTP head off
 * that buffer. Failures come back as text in the expected result.
 */
#include "tests/e2e/support/raw_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace e2e {

namespace {

// The header carries this key and send_frame applies it to the payload, so both must use the same
// four bytes.
constexpr std::uint8_t mask_key[4] = {0x37, 0xFA, 0x21, 0x3D};

// Builds the first byte with FIN set, the length with the mask bit, then the key. A length of 5
// gives 0x85; 300 gives 0xFE 0x01 0x2C; above 65535 eight length bytes follow 0xFF. The opcode is
// not cut to four bits, so a test can also set the reserved bits through it.
std::vector<std::uint8_t> frame_header(std::uint8_t opcode, std::uint64_t length) {
    std::vector<std::uint8_t> out = {static_cast<std::uint8_t>(0x80 | opcode)};
    if (length < 126) {
        out.push_back(static_cast<std::uint8_t>(0x80 | length));
    } else if (length <= 0xFFFF) {
        out.push_back(0x80 | 126);
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(length));
    } else {
        out.push_back(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8) {
            out.push_back(static_cast<std::uint8_t>(length >> shift));
        }
    }
    out.insert(out.end(), std::begin(mask_key), std::end(mask_key));
    return out;
}

}  // namespace

std::expected<RawPeer, std::string> RawPeer::connect(std::uint16_t port, int receive_buffer) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::unexpected(std::string("socket: ") + std::strerror(errno));
    // Has to come before connect, because TCP settles its window scaling while the connection is
    // set up.
    if (receive_buffer > 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // The text is taken before close, which may overwrite errno.
        const std::string error = std::strerror(errno);
        ::close(fd);
        return std::unexpected("connect: " + error);
    }
    return RawPeer(fd);
}

// The source is left with -1, so only one object closes the descriptor.
RawPeer::RawPeer(RawPeer&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), in_(std::move(other.in_)) {}

RawPeer& RawPeer::operator=(RawPeer&& other) noexcept {
    // Without this test a self-move would close the socket it is meant to keep.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        in_ = std::move(other.in_);
    }
    return *this;
}

RawPeer::~RawPeer() {
    if (fd_ >= 0) ::close(fd_);
}

std::expected<void, std::string> RawPeer::send_all(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // A send may take only part of the bytes, so the span shrinks until it is empty.
        // MSG_NOSIGNAL makes a connection closed by the server an error result instead of a
        // SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::unexpected(std::string("send: ") + std::strerror(errno));
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return {};
}

std::expected<void, std::string> RawPeer::fill(std::size_t want,
                                               std::chrono::steady_clock::time_point end) {
    // Bytes already buffered satisfy the request even when the time is up. A read may bring in
    // more than was wanted; the surplus stays for later calls.
    while (in_.size() < want) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::unexpected("nothing in time");
        pollfd ready{fd_, POLLIN, 0};
        // A timeout and an interrupted poll both return to the top, where the clock decides
        // whether to go on.
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        std::uint8_t buffer[65536];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n == 0) return std::unexpected("the server closed the connection");
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::unexpected(std::string("recv: ") + std::strerror(errno));
        in_.insert(in_.end(), buffer, buffer + n);
    }
    return {};
}

std::expected<unsigned, std::string> RawPeer::upgrade(const std::string& host,
                                                      const std::string& target,
                                                      const std::string& extra) {
    const std::string request =
        "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + extra +
        "Upgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (auto sent = send_all(
            std::span(reinterpret_cast<const std::uint8_t*>(request.data()), request.size()));
        !sent) {
        return std::unexpected(sent.error());
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const std::string text(in_.begin(), in_.end());
        if (const auto head_end = text.find("\r\n\r\n"); head_end != std::string::npos) {
            // Only the head and its blank line (four characters) are removed, as the server's
            // first frames may have come in the same read.
            in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(head_end + 4));
            // The prefix is 9 characters and the code takes the next three, hence at least 12:
            // "HTTP/1.1 101" gives 101.
            if (!text.starts_with("HTTP/1.1 ") || text.size() < 12) {
                return std::unexpected("not an HTTP answer: " + text.substr(0, 40));
            }
            return static_cast<unsigned>(std::stoul(text.substr(9, 3)));
        }
        // Asking for one byte more than is held waits for anything new, then the search runs
        // again; the ten seconds cover the whole head.
        if (auto got = fill(in_.size() + 1, end); !got) return std::unexpected(got.error());
    }
}

std::expected<void, std::string> RawPeer::send_frame(std::uint8_t opcode,
                                                     std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> bytes = frame_header(opcode, payload.size());
    for (std::size_t i = 0; i < payload.size(); ++i) bytes.push_back(payload[i] ^ mask_key[i % 4]);
    return send_all(bytes);
}

std::expected<void, std::string> RawPeer::send_header(std::uint8_t opcode, std::uint64_t length) {
    return send_all(frame_header(opcode, length));
}

// Nothing leaves in_ until the frame is complete, so after a timeout a later call starts again at
// the same frame. The header is 2, 4 or 10 bytes long, depending on the 7-bit length. For 0x82
// 0x7E 0x01 0x2C that length is 126, the header 4 bytes and the payload 300.
std::expected<Frame, std::string> RawPeer::next(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    if (auto got = fill(2, end); !got) return std::unexpected(got.error());
    std::size_t header = 2;
    std::uint64_t length = in_[1] & 0x7F;
    if (length == 126) header = 4;
    if (length == 127) header = 10;
    if (auto got = fill(header, end); !got) return std::unexpected(got.error());
    if (length == 126) length = (std::uint64_t{in_[2]} << 8) | in_[3];
    if (length == 127) {
        length = 0;
        for (int i = 2; i < 10; ++i) length = (length << 8) | in_[i];
    }
    // Checked before the payload is awaited, so a declared length above 64 MiB is never buffered
    // for. The frame stays in in_, and the next call meets it again.
    if (length > (64u << 20)) return std::unexpected("a frame of " + std::to_string(length));
    if (auto got = fill(header + length, end); !got) return std::unexpected(got.error());
    // The FIN bit is dropped, so fragments of one message come back as separate frames, the later
    // ones with opcode 0.
    Frame frame{
        static_cast<std::uint8_t>(in_[0] & 0x0F),
        std::vector<std::uint8_t>(in_.begin() + static_cast<std::ptrdiff_t>(header),
                                  in_.begin() + static_cast<std::ptrdiff_t>(header + length))};
    in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(header + length));
    return frame;
}

std::expected<CloseFrame, std::string> RawPeer::close_frame(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        // All frames share one deadline. The loop checks no clock itself; it ends on a Close or on
        // an error from next.
        auto frame = next(std::max(left, std::chrono::milliseconds(1)));
        if (!frame) return std::unexpected(frame.error());
        if (frame->opcode != 8) continue;
        CloseFrame close;
        // The code is big-endian: 0x03 0xE8 gives 1000. A payload too short for a code leaves it 0
        // and the reason empty.
        if (frame->payload.size() >= 2) {
            close.code = static_cast<std::uint16_t>((frame->payload[0] << 8) | frame->payload[1]);
            close.reason.assign(frame->payload.begin() + 2, frame->payload.end());
        }
        return close;
    }
}

}  // namespace e2e
