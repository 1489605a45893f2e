#include "ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/core/log.h"

namespace mirlobo {

namespace {
struct FileCloser {
    // unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool WritePage(std::FILE* f, const ogg_page& page) {
    return std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), f) ==
               static_cast<size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), f) ==
               static_cast<size_t>(page.body_len);
}
}  // namespace

bool WriteOggVorbis(const AudioClip& clip, const std::filesystem::path& path, float quality) {
    if (clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0) {
        Log::Error("{}: cannot encode {} channels at {} Hz", path.string(), clip.channels, clip.sampleRate);
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.string().c_str(), "wb"));
    if (!f) {
        Log::Error("{}: cannot be written", path.string());
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, clip.channels, clip.sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        Log::Error("{}: the encoder refuses {} channels at {} Hz", path.string(), clip.channels,
                   clip.sampleRate);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", clip.name.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);  // a fixed serial number: the same clip gives the same bytes

    bool ok = true;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) ok = WritePage(f.get(), page) && ok;

    const size_t frames = clip.frames();
    constexpr size_t kBlock = 4096;
    bool end = false;
    // The first audio page is closed after the first audio packet, which decodes to no samples
    // (it only primes the overlap): its granule position 0 then says that nothing is trimmed
    // at the start, and the last page, which trims the end, is always another page. A stream
    // whose only audio page is both first and last leaves a decoder to guess whether its
    // granule position trims the start or the end: FFmpeg's guess cut 128 samples from such
    // clips or kept the whole last block (914 samples more), while libvorbisfile and
    // stb_vorbis trimmed the end.
    bool firstPageDone = false;
    for (size_t at = 0; !end;) {
        const size_t n = std::min(kBlock, frames - at);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);  // the end of the stream
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < clip.channels; ++c)
                    buffer[c][i] = static_cast<float>(clip.samples[(at + i) * clip.channels + c]) / 32768.f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                if (!firstPageDone && !packet.e_o_s) {
                    while (ogg_stream_flush(&os, &page) != 0) ok = WritePage(f.get(), page) && ok;
                    firstPageDone = true;
                }
                while (ogg_stream_pageout(&os, &page) != 0) {
                    ok = WritePage(f.get(), page) && ok;
                    if (ogg_page_eos(&page)) end = true;
                }
            }
        }
        if (n == 0) end = true;
    }
    while (ogg_stream_flush(&os, &page) != 0) ok = WritePage(f.get(), page) && ok;

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (std::fflush(f.get()) != 0) ok = false;
    if (!ok) Log::Error("{}: could not be written whole", path.string());
    return ok;
}

}  // namespace mirlobo
