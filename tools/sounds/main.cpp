// mirlobo-sounds OUTDIR: writes every clip of the sound bank and both music tracks as
// WAV files, with a line of measurements per clip (its class, length, loudness as heard,
// true peak, low-end share, centroid), for listening and review.
// mirlobo-sounds --ogg [--quality Q] OUTDIR: writes them as the Ogg Vorbis files the game
// plays (the build runs this at the default quality, 0.4), and last an index.txt naming
// them. The browser build asks for a lower quality (a phone's speaker, a smaller download).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "ogg_writer.h"

#include "platform/audio/sound_analysis.h"
#include "platform/audio/wav.h"
#include "platform/core/context.h"
#include "shell/audio/music.h"
#include "shell/audio/sound_bank.h"

namespace {

using mirlobo::AudioClip;

// One line per clip, as heard: loudness (a mono clip counted as played on both channels),
// true peak, the share of the energy below 200 Hz (what a small speaker hardly plays), the
// spectral centroid and the share of the strongest partial.
void Report(const AudioClip& clip, const char* what) {
    const mirlobo::analysis::Loudness l = mirlobo::analysis::MeasureClip(clip);
    const mirlobo::analysis::Spectrum s = mirlobo::analysis::MeasureSpectrum(clip);
    std::printf("%-22s %-9s %8.3f %7.1f %7.1f %7.1f %7.1f %8.0f %7.1f\n", clip.name.c_str(), what,
                clip.lengthSeconds(), l.integrated, l.momentaryMax, l.truePeak, 100 * s.shareBelow200,
                s.centroid, 100 * s.strongestPartial);
}

void ReportHeader() {
    std::printf("%-22s %-9s %8s %7s %7s %7s %7s %8s %7s\n", "clip", "class", "length s", "LUFS I", "LUFS M",
                "dBTP", "<200 %", "centr Hz", "part %");
}

// The files the game plays: the bank and the tracks, made at once on several threads.
int WriteGameFiles(const std::filesystem::path& out, float quality) {
    std::vector<std::future<AudioClip>> tracks;
    for (int i = 0; i < mirlobo::kMusicTrackCount; ++i)
        tracks.push_back(std::async(std::launch::async, [i] { return mirlobo::BuildMusicTrack(i); }));
    const mirlobo::SoundBank bank = mirlobo::SoundBank::Build();
    std::vector<std::string> names;
    bool ok = true;
    for (const auto& [field, clips] : bank.all())
        for (const AudioClip& clip : clips) {
            names.push_back(clip.name + std::string(mirlobo::kSoundFileExtension));
            ok = mirlobo::WriteOggVorbis(clip, out / names.back(), quality) && ok;
        }
    for (int i = 0; i < mirlobo::kMusicTrackCount; ++i) {
        names.push_back(mirlobo::MusicTrackFileName(i));
        ok = mirlobo::WriteOggVorbis(tracks[i].get(), out / names.back(), quality) && ok;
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
    const bool ogg = argc >= 3 && std::string(argv[1]) == "--ogg";
    float quality = 0.4f;
    if (ogg && argc == 5 && std::string(argv[2]) == "--quality") {
        // Vorbis takes -0.1 (about 45 kbit/s for stereo) to 1.
        char* end = nullptr;
        quality = std::strtof(argv[3], &end);
        if (end == argv[3] || *end != '\0' || !(quality >= -0.1f && quality <= 1.0f)) {
            std::fprintf(stderr, "mirlobo-sounds: --quality %s: not a number from -0.1 to 1\n", argv[3]);
            return 2;
        }
    } else if (argc != 2 && !(ogg && argc == 3)) {
        std::fprintf(stderr, "usage: mirlobo-sounds [--ogg [--quality Q]] OUTDIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[argc - 1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot create folder: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    if (ogg) return WriteGameFiles(out, quality);
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };

    const auto t0 = Clock::now();
    const mirlobo::SoundBank bank = mirlobo::SoundBank::Build();
    const double bankMs = ms(Clock::now() - t0);
    bool ok = true;
    ReportHeader();
    for (const auto& [field, clips] : bank.all()) {
        for (const AudioClip& clip : clips) {
            ok = mirlobo::WriteWav(clip, out / (clip.name + ".wav")) && ok;
            Report(clip, mirlobo::kSoundClassNames[static_cast<int>(clip.soundClass)]);
        }
    }
    std::printf("sound bank built in %.1f ms\n", bankMs);
    for (int i = 0; i < mirlobo::kMusicTrackCount; ++i) {
        const auto t1 = Clock::now();
        const AudioClip track = mirlobo::BuildMusicTrack(i);
        const double trackMs = ms(Clock::now() - t1);
        ok = mirlobo::WriteWav(track, out / ("music_track" + std::to_string(i) + ".wav")) && ok;
        Report(track, "music");
        std::printf("music track %d built in %.1f ms\n", i, trackMs);
    }
    return ok ? 0 : 1;
}
