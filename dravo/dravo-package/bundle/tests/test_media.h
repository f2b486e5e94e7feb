#pragma once
// Small media files for bundle tests: a PNG header of any size and a short silent Ogg Vorbis
// stream made with the Vorbis encoder.

#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <vector>

namespace dravo::package::testing {

/// The first 24 bytes of a PNG: signature, IHDR length and tag, width and height.
inline std::vector<std::uint8_t> tiny_png(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                     0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (const std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    return out;
}

/// A mono Ogg Vorbis stream of `samples` silent samples at `rate` Hz.
inline std::vector<std::uint8_t> tiny_ogg(long rate = 22050, int samples = 2048) {
    std::vector<std::uint8_t> out;
    auto append_page = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, 1, rate, 0.1f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) append_page(page);
    float** buffer = vorbis_analysis_buffer(&vd, samples);
    for (int i = 0; i < samples; ++i) buffer[0][i] = 0.0f;
    vorbis_analysis_wrote(&vd, samples);
    vorbis_analysis_wrote(&vd, 0);
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
            ogg_stream_packetin(&os, &packet);
            while (ogg_stream_pageout(&os, &page) != 0) append_page(page);
        }
    }
    while (ogg_stream_flush(&os, &page) != 0) append_page(page);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace dravo::package::testing
