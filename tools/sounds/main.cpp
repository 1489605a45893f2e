// mirlobo-sounds OUTDIR: writes every clip of the sound bank and both music tracks as
// WAV files, with a line of measurements per clip, for listening and review.
// mirlobo-sounds --ogg OUTDIR: writes them as the Ogg Vorbis files the game plays (the
// build runs this), and last an index.txt naming them.
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "ogg_writer.h"

#include "platform/audio/wav.h"
#include "platform/core/context.h"
#include "shell/audio/music.h"
#include "shell/audio/sound_bank.h"

namespace {

using mirlobo::AudioClip;

// Brightness estimate: magnitude-weighted mean frequency of the first channel, from
// DFTs of 1024-frame windows every 4096 frames.
double SpectralCentroid(const AudioClip& clip) {
    constexpr size_t kWindow = 1024;
    const size_t frames = clip.frames();
    double weighted = 0.0, total = 0.0;
    for (size_t start = 0; start + kWindow <= frames; start += 4096) {
        for (size_t k = 1; k < kWindow / 2; k += 2) {
            std::complex<double> sum = 0.0;
            for (size_t i = 0; i < kWindow; ++i) {
                const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / kWindow);
                const double x = clip.samples[(start + i) * clip.channels] / 32768.0 * w;
                sum += x * std::polar(1.0, -2.0 * M_PI * k * i / kWindow);
            }
            const double mag = std::abs(sum);
            weighted += mag * k * clip.sampleRate / kWindow;
            total += mag;
        }
    }
    return total > 0.0 ? weighted / total : 0.0;
}

void Report(const AudioClip& clip) {
    double sum = 0.0;
    int peak = 0;
    for (int16_t s : clip.samples) {
        sum += static_cast<double>(s) * s;
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    const double rms = clip.samples.empty() ? 0.0 : std::sqrt(sum / clip.samples.size()) / 32767.0;
    std::printf("%-26s %6.3f s  peak %5.3f  rms %5.3f  centroid %6.0f Hz\n", clip.name.c_str(),
                clip.lengthSeconds(), peak / 32767.0, rms, SpectralCentroid(clip));
}

// The files the game plays: the bank and the tracks, made at once on several threads.
int WriteGameFiles(const std::filesystem::path& out) {
    std::vector<std::future<AudioClip>> tracks;
    for (int i = 0; i < mirlobo::kMusicTrackCount; ++i)
        tracks.push_back(std::async(std::launch::async, [i] { return mirlobo::BuildMusicTrack(i); }));
    const mirlobo::SoundBank bank = mirlobo::SoundBank::Build();
    std::vector<std::string> names;
    bool ok = true;
    for (const auto& [field, clips] : bank.all())
        for (const AudioClip& clip : clips) {
            names.push_back(clip.name + std::string(mirlobo::kSoundFileExtension));
            ok = mirlobo::WriteOggVorbis(clip, out / names.back(), 0.4f) && ok;
        }
    for (int i = 0; i < mirlobo::kMusicTrackCount; ++i) {
        names.push_back(mirlobo::MusicTrackFileName(i));
        ok = mirlobo::WriteOggVorbis(tracks[i].get(), out / names.back(), 0.4f) && ok;
    }
    if (!ok) return 1;
    std::ofstream index(out / "index.txt", std::ios::trunc);
    for (const std::string& n : names) index << n << '\n';
    index.flush();
    if (!index) {
        std::fprintf(stderr, "%s: cannot be written\n", (out / "index.txt").string().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    mirlobo::Context context;  // the state of this program
    mirlobo::ContextScope scope(context);
    const bool ogg = argc == 3 && std::string(argv[1]) == "--ogg";
    if (argc != 2 && !ogg) {
        std::fprintf(stderr, "usage: mirlobo-sounds [--ogg] OUTDIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[argc - 1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot create folder: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    if (ogg) return WriteGameFiles(out);
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };

    const auto t0 = Clock::now();
    const mirlobo::SoundBank bank = mirlobo::SoundBank::Build();
    const double bankMs = ms(Clock::now() - t0);
    bool ok = true;
    for (const auto& [field, clips] : bank.all()) {
        for (const AudioClip& clip : clips) {
            ok = mirlobo::WriteWav(clip, out / (clip.name + ".wav")) && ok;
            Report(clip);
        }
    }
    std::printf("sound bank built in %.1f ms\n", bankMs);
    for (int i = 0; i < mirlobo::kMusicTrackCount; ++i) {
        const auto t1 = Clock::now();
        const AudioClip track = mirlobo::BuildMusicTrack(i);
        const double trackMs = ms(Clock::now() - t1);
        ok = mirlobo::WriteWav(track, out / ("music_track" + std::to_string(i) + ".wav")) && ok;
        Report(track);
        std::printf("music track %d built in %.1f ms\n", i, trackMs);
    }
    return ok ? 0 : 1;
}
