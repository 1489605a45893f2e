/*
 * Builds WAV data in two ways. EncodeWav lays out a whole image in memory and WriteWav checks a
 * clip, encodes it and saves it in one go. WavFileWriter streams instead: Open writes the header
 * of an empty clip through EncodeWav, Write appends samples while counting them, and Close goes
 * back to fill in the two sizes that depend on the count. A write error is remembered until Close,
 * which reports it.
 */
#include "platform/audio/wav.h"

#include <fstream>

#include "platform/core/log.h"

namespace mirlobo {
namespace {

// Writes little-endian fields into a presized image.
class ByteWriter {
  public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
    // Lowest byte first: 0x11223344 goes out as 44 33 22 11, whatever the byte order of the
    // machine.
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out_[pos_++] = static_cast<uint8_t>(v >> (8 * i));
    }
    void U16(uint16_t v) {
        out_[pos_++] = static_cast<uint8_t>(v);
        out_[pos_++] = static_cast<uint8_t>(v >> 8);
    }
    // Copies exactly four characters and no terminator, so a shorter name needs padding, as "fmt "
    // has.
    void Tag(const char* tag) {
        for (int i = 0; i < 4; ++i) out_[pos_++] = static_cast<uint8_t>(tag[i]);
    }

  private:
    std::vector<uint8_t>& out_;
    size_t pos_ = 0;
};

}  // namespace

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
    const uint16_t channels = static_cast<uint16_t>(clip.channels);
    const uint32_t rate = static_cast<uint32_t>(clip.sampleRate);
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    // ByteWriter indexes without a bounds check, so this size must equal the sum of the fields
    // below plus two bytes per sample.
    std::vector<uint8_t> out(44 + static_cast<size_t>(dataBytes));
    ByteWriter w(out);
    w.Tag("RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes, hence 36.
    w.U32(36 + dataBytes);
    w.Tag("WAVE");
    w.Tag("fmt ");
    w.U32(16);
    w.U16(1);  // PCM
    w.U16(channels);
    w.U32(rate);
    // Stereo at 44100 Hz gives 176400 bytes a second and a block of 4 bytes.
    w.U32(rate * channels * 2);                  // byte rate
    w.U16(static_cast<uint16_t>(channels * 2));  // block align
    w.U16(16);                                   // bits per sample
    w.Tag("data");
    w.U32(dataBytes);
    for (int16_t s : clip.samples) w.U16(static_cast<uint16_t>(s));
    return out;
}

bool WriteWav(const AudioClip& clip, const std::filesystem::path& path) {
    if (clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0) {
        Log::Error("{}: cannot write clip '{}' with {} channels at {} Hz", path.string(), clip.name,
                   clip.channels, clip.sampleRate);
        return false;
    }
    const std::vector<uint8_t> bytes = EncodeWav(clip);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        Log::Error("{}: cannot open for writing", path.string());
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes the buffer, so an error that shows up only then, such as a
    // full disk, is still caught.
    file.close();
    if (!file) {
        Log::Error("{}: write failed", path.string());
        return false;
    }
    return true;
}

// The result of Close is dropped here; a caller that needs to know of a failure calls Close
// itself.
WavFileWriter::~WavFileWriter() {
    if (file_) Close();
}

bool WavFileWriter::Open(const std::filesystem::path& path, int channels, int sampleRate) {
    // A file still open is finished with its own sizes before the counters are reset for the next
    // one.
    if (file_) Close();
    path_ = path;
    samples_ = 0;
    failed_ = false;
    AudioClip format;
    format.channels = channels;
    format.sampleRate = sampleRate;
    const std::vector<uint8_t> header = EncodeWav(format);  // sizes 0 until Close
    file_ = std::fopen(path.string().c_str(), "wb");
    if (!file_ || std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
        Log::Error("{}: cannot be written", path.string());
        if (file_) std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

void WavFileWriter::Write(const int16_t* samples, size_t count) {
    // After one short write nothing more is appended, as later samples would land in the wrong
    // place.
    if (!file_ || failed_) return;
    std::vector<uint8_t> bytes(2 * count);
    for (size_t i = 0; i < count; ++i) {
        const auto v = static_cast<uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<uint8_t>(v);
        bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
    samples_ += count;
}

bool WavFileWriter::Close() {
    if (!file_) return false;
    // Counted in 64 bits so that the check below sees the true size before it is cut to 32.
    const uint64_t dataBytes = 2 * static_cast<uint64_t>(samples_);
    if (dataBytes + 36 > 0xFFFFFFFFull) failed_ = true;  // past what a WAV header can count
    auto field = [&](long at, uint32_t v) {
        const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
        if (std::fseek(file_, at, SEEK_SET) != 0 || std::fwrite(b, 1, 4, file_) != 4) failed_ = true;
    };
    // With 100 samples, 236 goes to offset 4 and 200 to offset 40.
    field(4, static_cast<uint32_t>(36 + dataBytes));
    field(40, static_cast<uint32_t>(dataBytes));
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) Log::Error("{}: could not be written whole", path_.string());
    return !failed_;
}

}  // namespace mirlobo
