/*
 * Checks the two music tracks at both stages: the composed score, with its key, length and
 * instruments, and the stereo clip rendered from it. Because the clips play as loops, two tests
 * look at the joint between end and start, one for a jump in the samples and one for notes that
 * ring across it. Rendering tests use one bar, cut from a track or written by hand, to stay short.
 */
#include "shell/audio/music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/log.h"

namespace mirlobo {
namespace {

// The first `bars` bars of a track, as a loop of its own: keeps renders in tests short.
MusicScore Excerpt(int track, int bars) {
    MusicScore s = ComposeTrack(track);
    const double end = static_cast<double>(bars) * s.beatsPerBar;
    s.bars = bars;
    // Notes are kept by where they start. One that begins inside the excerpt and rings past its
    // end stays, and the renderer wraps its tail to the start.
    for (MusicPart& p : s.parts) std::erase_if(p.notes, [end](const MusicNote& n) { return n.beat >= end; });
    return s;
}

// Samples are interleaved left, right, so channel 0 takes entries 0, 2, 4 and channel 1 takes 1,
// 3, 5.
std::vector<int> Channel(const AudioClip& c, int ch) {
    std::vector<int> out;
    for (size_t i = ch; i < c.samples.size(); i += 2) out.push_back(c.samples[i]);
    return out;
}

TEST(MusicTest, CompositionsFitTheirKeyAndLength) {
    struct Case {
        int track;
        std::set<int> scale;  // pitch classes
    };
    // Pitch classes count semitones up from C as 0. Track 0 keeps to C major and track 1 to G
    // major, which has 6 (F sharp) in place of 5.
    const Case cases[] = {{0, {0, 2, 4, 5, 7, 9, 11}}, {1, {7, 9, 11, 0, 2, 4, 6}}};
    for (const Case& c : cases) {
        LogCapture log;
        const MusicScore s = ComposeTrack(c.track);
        // Notation errors show up only in the log, so an empty log is the proof that the score was
        // read in full.
        EXPECT_TRUE(log.lines().empty()) << "the score of track " << c.track << " has a notation error";
        const double seconds = s.lengthBeats() * 60.0 / s.bpm;
        EXPECT_GE(seconds, 30.0);
        EXPECT_LE(seconds, 45.0);
        std::set<Instrument> used;
        for (const MusicPart& p : s.parts) {
            if (!p.notes.empty()) used.insert(p.instrument);
            // Drum parts are left out of the scale check, but their notes must still pass the
            // timing checks.
            const bool pitched = p.instrument != Instrument::Kick && p.instrument != Instrument::Snare &&
                                 p.instrument != Instrument::Clap && p.instrument != Instrument::Hat;
            for (const MusicNote& n : p.notes) {
                ASSERT_GE(n.beat, 0.0);
                ASSERT_LT(n.beat, s.lengthBeats());
                ASSERT_GT(n.length, 0.0);
                if (pitched) {
                    ASSERT_TRUE(c.scale.count(n.midi % 12)) << "track " << c.track << " note " << n.midi;
                }
            }
        }
        EXPECT_TRUE(used.count(Instrument::Bass));
        EXPECT_TRUE(used.count(Instrument::Kick));
        EXPECT_TRUE(used.count(Instrument::Hat));
        EXPECT_TRUE(used.count(Instrument::Keys) || used.count(Instrument::Pluck));
    }
    // The level track is the quicker one.
    EXPECT_GT(ComposeTrack(1).bpm, ComposeTrack(0).bpm);
}

TEST(MusicTest, RenderIsAStereoLoopWithoutASeam) {
    for (int track : {0, 1}) {
        const MusicScore s = Excerpt(track, 1);
        const AudioClip clip = RenderScore(s);
        SCOPED_TRACE(track);
        ASSERT_EQ(clip.channels, 2);
        EXPECT_EQ(clip.sampleRate, 44100);
        EXPECT_NEAR(clip.lengthSeconds(), s.lengthBeats() * 60.0 / s.bpm, 0.001);
        const std::vector<int> left = Channel(clip, 0), right = Channel(clip, 1);
        EXPECT_NE(left, right);
        for (const std::vector<int>& x : {left, right}) {
            // The jump from the last sample to the first is no bigger than the steps inside.
            std::vector<int> steps;
            for (size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
            std::sort(steps.begin(), steps.end());
            // The step at the 99.9 percent mark, so a few extreme steps do not set the limit. With
            // 10000 sorted steps this is index 9990, leaving nine above it.
            const int typical = steps[steps.size() * 999 / 1000];
            EXPECT_LE(std::abs(x.front() - x.back()), typical);
            // A peak at 32767 would mean the 16-bit range was used up and the wave possibly cut
            // off.
            EXPECT_LT(*std::max_element(x.begin(), x.end()), 32767);
        }
    }
    // Two separate renders must agree sample for sample, so nothing in the synthesis may depend on
    // a fresh random seed or on state left by the last render.
    EXPECT_EQ(RenderScore(Excerpt(1, 1)).samples, RenderScore(Excerpt(1, 1)).samples);
}

TEST(MusicTest, NotesRingingPastTheEndWrapToTheStart) {
    MusicScore s;
    s.name = "wrap";
    s.bpm = 120.0f;
    s.bars = 1;
    s.parts = {MusicPart{Instrument::Pad, 0.0f, 1.0f, 0.0f, {MusicNote{3.5, 1.0, 60, 1.0f}}}};
    const AudioClip clip = RenderScore(s);
    const std::vector<int> left = Channel(clip, 0);
    // The pad starts at beat 3.5 of 4 and is held for a beat, so the loop's first beat
    // carries its sustain; its release ends before beat 2.5, which is silent.
    auto level = [&](size_t from, size_t to) {
        int p = 0;
        for (size_t i = from; i < to; ++i) p = std::max(p, std::abs(left[i]));
        return p;
    };
    // Four beats at 120 bpm last two seconds, or 88200 samples per channel at 44100 Hz, so a beat
    // is 22050. The silent window runs from 55125 to 77175, which is beat 2.5 up to the note's
    // start at 3.5.
    const size_t beat = left.size() / 4;
    EXPECT_GT(level(0, beat), 3000);
    EXPECT_EQ(level(2 * beat + beat / 2, 3 * beat + beat / 2), 0);
}

TEST(MusicTest, UnknownTrackIsReportedAndEmpty) {
    LogCapture log;
    // 2 and -1 lie just outside the valid tracks 0 and 1. Neither call throws, and the empty clip
    // still says it is stereo.
    EXPECT_TRUE(ComposeTrack(2).parts.empty());
    const AudioClip clip = BuildMusicTrack(-1);
    EXPECT_TRUE(clip.samples.empty());
    EXPECT_EQ(clip.channels, 2);
    EXPECT_TRUE(log.Contains("no track 2", LogLevel::Error));
}

}  // namespace
}  // namespace mirlobo
