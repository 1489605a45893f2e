#pragma once
// RIFF/WAVE encoding of clips (16-bit PCM), for the sound review tool and for players
// that load clips from memory.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace mirlobo {

// The complete file image: 44-byte header followed by the little-endian samples.
std::vector<uint8_t> EncodeWav(const AudioClip& clip);

// Writes the file; on failure logs an error naming the path and returns false.
bool WriteWav(const AudioClip& clip, const std::filesystem::path& path);

// A WAV file written as the samples come (16-bit PCM); its header's sizes are set on Close.
class WavFileWriter {
  public:
    WavFileWriter() = default;
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;
    ~WavFileWriter();
    // False, after a log line naming the path, when the file cannot be written.
    bool Open(const std::filesystem::path& path, int channels, int sampleRate);
    void Write(const int16_t* samples, size_t count);
    // Sets the sizes and closes; false, after a log line, when something was not written.
    bool Close();
    size_t samples() const { return samples_; }

  private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    size_t samples_ = 0;
    bool failed_ = false;
};

}  // namespace mirlobo
