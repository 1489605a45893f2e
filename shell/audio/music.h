#pragma once
// The game's two background tracks, composed and rendered in code: track 0 for the
// main menu and the map, track 1 for levels. Each is a stereo loop whose end joins its
// start without a click.
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace mirlobo {

enum class Instrument { Keys, Pluck, Pad, Bass, Kick, Snare, Clap, Hat };

struct MusicNote {
    double beat = 0.0;    // start, in beats from the loop start
    double length = 1.0;  // in beats
    int midi = 60;
    float velocity = 1.0f;
};

struct MusicPart {
    Instrument instrument = Instrument::Keys;
    float pan = 0.0f;  // -1 left .. 1 right
    float gain = 1.0f;
    float echo = 0.0f;  // share sent to the loop echo
    std::vector<MusicNote> notes;
};

struct MusicScore {
    std::string name;
    float bpm = 100.0f;
    int beatsPerBar = 4;
    int bars = 16;
    std::vector<MusicPart> parts;
    double lengthBeats() const { return static_cast<double>(beatsPerBar) * bars; }
};

constexpr int kMusicTrackCount = 2;

// The composition of a track (index 0 or 1; others give an empty score).
MusicScore ComposeTrack(int index);
// Renders any score as a stereo loop: notes that ring past the end wrap to the start.
AudioClip RenderScore(const MusicScore& score, int sampleRate = 44100);
// ComposeTrack + RenderScore. Pure; may run on a background thread.
AudioClip BuildMusicTrack(int index);
// The file name the build gives track index ("track0.ogg").
std::string MusicTrackFileName(int index);

}  // namespace mirlobo
