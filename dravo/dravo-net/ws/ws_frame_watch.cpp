/*
 * Follows a peer's byte stream through an optional HTTP head, then frame headers gathered byte by
 * byte and payloads counted down. feed() keeps its place in members, so a read may split the
 * stream anywhere. A complete header goes to header_done(), which judges the frame and sets the
 * payload count, mask and message total for feed() to use; close_payload_done() judges a Close at
 * its last payload byte. Broken, text and oversized outcomes are final.
 */
#include "dravo/dravo-net/ws/ws_frame_watch.h"

#include <algorithm>
#include <string_view>

#include "lib/base/text.h"

namespace dravo::net {
namespace {

constexpr std::uint8_t op_continuation = 0;
constexpr std::uint8_t op_text = 1;
constexpr std::uint8_t op_binary = 2;
constexpr std::uint8_t op_close = 8;
constexpr std::uint8_t op_pong = 10;
constexpr std::uint64_t control_limit = 125;

// The close codes a peer may send: the defined ones that are not reserved for local use, and
// those of libraries and applications.
bool sendable_close_code(std::uint16_t code) {
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1013) || code >= 3000;
}

}  // namespace

std::size_t FrameWatch::feed(std::span<const std::uint8_t> bytes) {
    if (broken_ || text_) return 0;
    if (unwatched_) return bytes.size();
    std::size_t at = 0;
    static constexpr char head_end[] = "\r\n\r\n";
    while (in_head_ && at < bytes.size()) {
        const char byte = static_cast<char>(bytes[at++]);
        if (head_size_ < sizeof head_start_) head_start_[head_size_++] = byte;
        if (byte == head_end[head_end_seen_]) {
            ++head_end_seen_;
        } else {
            // A CR that breaks the match may itself begin the final sequence: after CR LF CR,
            // another CR sets the count to 1, not 0.
            head_end_seen_ = byte == '\r' ? 1 : 0;
        }
        if (head_end_seen_ == 4) {
            in_head_ = false;
            // "HTTP/1.1 101": the WebSocket's frames follow.
            const std::string_view start(head_start_, head_size_);
            unwatched_ =
                !(start.size() == 12 && start.starts_with("HTTP/") && start.substr(8) == " 101");
            if (unwatched_) return bytes.size();
        }
    }
    while (at < bytes.size() && !oversized_) {
        if (payload_left_ > 0) {
            // The minimum is taken in 64 bits, so a huge declared length is not cut before the
            // comparison.
            const auto skip =
                static_cast<std::size_t>(std::min<std::uint64_t>(payload_left_, bytes.size() - at));
            if (close_) {
                for (std::size_t i = 0; i < skip; ++i, ++close_size_) {
                    // close_size_ counts from the payload's start, which keeps the mask in step
                    // across reads. header_done() has limited a Close to 125 bytes, so the index
                    // stays inside the buffer; an unmasked frame has a zero mask.
                    close_payload_[close_size_] = bytes[at + i] ^ mask_[close_size_ % 4];
                }
            }
            payload_left_ -= skip;
            at += skip;
            if (close_ && payload_left_ == 0 && !close_payload_done()) {
                broken_ = true;
                return at - 1;
            }
            continue;
        }
        // Equal counts mean that the next byte starts a header, as the initial 2 and 2 do. Size 2
        // is provisional until the second byte is in.
        if (header_read_ == header_size_) {
            header_read_ = 0;
            header_size_ = 2;
        }
        header_[header_read_++] = bytes[at++];
        if (header_read_ == 2) {
            // The second byte says how long the header is: the mask key, and 2 or 8 bytes of
            // extended length.
            const std::uint8_t short_length = header_[1] & 0x7F;
            // 0xFE (masked, short length 126) gives 2 + 4 + 2 = 8; the largest, 0xFF, gives 14,
            // the size of header_. An unmasked short frame stays at 2 and completes on this same
            // byte.
            header_size_ = 2 + ((header_[1] & 0x80) ? 4 : 0) +
                           (short_length == 126   ? 2
                            : short_length == 127 ? 8
                                                  : 0);
        }
        if (header_read_ == header_size_) {
            const Verdict verdict = header_done();
            if (verdict != Verdict::pass) {
                if (verdict == Verdict::text) {
                    text_ = true;
                } else {
                    broken_ = true;
                }
                return at - 1;
            }
        }
    }
    return bytes.size();
}

FrameWatch::Verdict FrameWatch::header_done() {
    const bool fin = (header_[0] & 0x80) != 0;
    const bool reserved_bits = (header_[0] & 0x70) != 0;
    const std::uint8_t opcode = header_[0] & 0x0F;
    const bool masked = (header_[1] & 0x80) != 0;
    const std::uint8_t short_length = header_[1] & 0x7F;
    std::uint64_t length = short_length;
    if (short_length == 126) {
        length = (std::uint64_t{header_[2]} << 8) | header_[3];
    } else if (short_length == 127) {
        length = 0;
        for (int i = 2; i < 10; ++i) length = (length << 8) | header_[i];
    }
    if (reserved_bits || masked != masked_) return Verdict::broken;
    if ((short_length == 126 && length < 126) || (short_length == 127 && length < 65536)) {
        return Verdict::broken;
    }
    if (masked) {
        std::copy_n(header_ + header_size_ - 4, 4, mask_);
    } else {
        std::fill_n(mask_, 4, std::uint8_t{0});
    }
    payload_left_ = length;
    close_ = false;
    if (opcode >= op_close) {
        if (opcode > op_pong || !fin || length > control_limit) return Verdict::broken;
        if (opcode == op_close) {
            if (length == 1) return Verdict::broken;
            close_ = true;
            close_size_ = 0;
        }
        return Verdict::pass;
    }
    if (opcode > op_binary) return Verdict::broken;
    // Control frames have returned above, so they may come between a message's fragments without
    // touching its state. This test precedes the text one: a text frame inside an open message is
    // broken, not text.
    if ((opcode == op_continuation) != in_message_) return Verdict::broken;
    if (opcode == op_text) return Verdict::text;
    in_message_ = !fin;
    // The clamp keeps a huge length from wrapping the total: with a limit of 1000 and 600 counted,
    // a declared 2^64 - 1 adds 1001. A continuation of 500 would make 1100 and also be oversized.
    message_ = opcode == op_continuation ? message_ + std::min(length, limit_ + 1) : length;
    if (length > limit_ || message_ > limit_) oversized_ = true;
    return Verdict::pass;
}

bool FrameWatch::close_payload_done() const {
    if (close_size_ < 2) return true;
    // The code is big-endian: 0x03 0xE8 is 1000.
    const auto code = static_cast<std::uint16_t>((close_payload_[0] << 8) | close_payload_[1]);
    const std::string_view reason(reinterpret_cast<const char*>(close_payload_ + 2),
                                  close_size_ - 2);
    return sendable_close_code(code) && base::is_valid_utf8(reason);
}

}  // namespace dravo::net
