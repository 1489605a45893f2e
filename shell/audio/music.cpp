/*
 * Holds two pieces of music as text and loops, and synthesizes them into stereo clips. Track0 and
 * Track1 parse a melody string and a chord string, build bass and chord parts from the chords, add
 * drums bar by bar, and return a score whose times are in beats. RenderScore turns beats into
 * frames, gets each note as a mono buffer from RenderNote, mixes it into the loop with its tail
 * wrapped to the start, then adds the echo and sets the level. Noise comes from fixed seeds, so a
 * score does not change from one render to the next.
 */
#include "shell/audio/music.h"
#include "shell/audio/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/audio/sound_analysis.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"

namespace mirlobo {
namespace {

using namespace synth;

// ---- score notation ----
// A melody line is one token per step: a note name with octave ("C5", "F#4", "Bb3"),
// "-" to hold the previous note one more step, or "." for a rest.

int PitchClass(char letter) {
    // Semitones above C. Other characters, lower case included, give -1, which ParseRoot takes as
    // a failed parse.
    switch (letter) {
        case 'C':
            return 0;
        case 'D':
            return 2;
        case 'E':
            return 4;
        case 'F':
            return 5;
        case 'G':
            return 7;
        case 'A':
            return 9;
        case 'B':
            return 11;
        default:
            return -1;
    }
}

// Parses "C", "F#", "Bb" at the front of text; returns the pitch class and the letters used.
bool ParseRoot(std::string_view text, int& pc, size_t& used) {
    if (text.empty() || PitchClass(text[0]) < 0) return false;
    pc = PitchClass(text[0]);
    used = 1;
    if (text.size() > 1 && (text[1] == '#' || text[1] == 'b')) {
        // A flat adds 11 instead of subtracting 1, so the value never goes negative before the
        // modulo: Bb is (11 + 11) % 12 = 10.
        pc = (pc + (text[1] == '#' ? 1 : 11)) % 12;
        used = 2;
    }
    return true;
}

bool ParseNote(std::string_view token, int& midi) {
    int pc = 0;
    size_t used = 0;
    // The octave must be exactly one character after the root, so "C", "C10" and "C5x" all fail.
    if (!ParseRoot(token, pc, used) || token.size() != used + 1) return false;
    const char octave = token[used];
    if (octave < '0' || octave > '8') return false;
    // MIDI numbering with C4 at 60: C5 gives 12 * 6 + 0 = 72, and A4 gives 12 * 5 + 9 = 69.
    midi = 12 * (octave - '0' + 1) + pc;
    return true;
}

// Splits on whitespace of any length, so the wider gaps in the melody strings only mark the bars
// for the reader.
std::vector<std::string> Tokens(std::string_view text) {
    std::vector<std::string> out;
    std::istringstream in{std::string(text)};
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// Notes of a melody line; each note sounds for `gate` of its written length.
std::vector<MusicNote> Melody(std::string_view track, std::string_view text, double stepBeats, double gate,
                              float velocity) {
    std::vector<MusicNote> notes;
    bool holding = false;
    const std::vector<std::string> tokens = Tokens(text);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        // The start comes from the token's index, so each token, even a hold, a rest or a bad one,
        // takes up one step.
        const double beat = stepBeats * static_cast<double>(i);
        if (t == "-") {
            // After a rest, a bad token or at the start of the line there is no note to extend,
            // and the hold is just silence.
            if (holding) notes.back().length += stepBeats;
            continue;
        }
        holding = false;
        if (t == ".") continue;
        int midi = 0;
        if (!ParseNote(t, midi)) {
            Log::Error("music {}: melody step {}: '{}' is not a note, '-' or '.'", track, i + 1, t);
            // holding is already false here, so holds after a bad token do not lengthen the note
            // before it.
            continue;
        }
        notes.push_back({beat, stepBeats, midi, velocity});
        holding = true;
    }
    // Applied last, because holds add whole steps: "C5 -" at half a beat per step is 1.0 beat
    // long, and a gate of 0.95 leaves 0.95.
    for (MusicNote& n : notes) n.length *= gate;
    return notes;
}

struct Chord {
    int root = 0;  // pitch class
    bool minor = false;
};

// One chord name ("C", "Am", "F#m") per token.
std::vector<Chord> Chords(std::string_view track, std::string_view text) {
    std::vector<Chord> chords;
    const std::vector<std::string> tokens = Tokens(text);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        int pc = 0;
        size_t used = 0;
        const bool ok = ParseRoot(t, pc, used) &&
                        (t.size() == used || (t.size() == used + 1 && t[used] == 'm'));
        if (!ok) {
            Log::Error("music {}: chord {}: '{}' is not a chord name", track, i + 1, t);
            // Repeats the chord before it (C major if there is none) so that the list keeps one
            // entry per token. The callers take a chord's time from its index, and a dropped entry
            // would shift all later chords.
            chords.push_back(chords.empty() ? Chord{} : chords.back());
            continue;
        }
        chords.push_back({pc, t.size() == used + 1});
    }
    return chords;
}

// The chord's note of pitch class (root + interval) within [low, low + 12).
int InRange(int pc, int low) {
    // The remainder of a negative number is negative or zero in C++, hence the second + 12 and %
    // 12. For pc 0 and low 55, -55 % 12 is -7, which becomes 5, so the note is 60.
    return low + ((pc - low) % 12 + 12) % 12;
}

// Close voicing of a triad around `low`: the three chord tones each in [low, low + 12).
std::vector<int> Triad(const Chord& c, int low) {
    // The root need not be the lowest note. C major around 55 gives 60, 64 and 55, sorted to 55,
    // 60, 64, which keeps neighbouring chords close together in pitch.
    std::vector<int> v = {InRange(c.root, low), InRange(c.root + (c.minor ? 3 : 4), low),
                          InRange(c.root + 7, low)};
    std::sort(v.begin(), v.end());
    return v;
}

// ---- track 0: relaxed, for the menu and the map ----

MusicScore Track0() {
    MusicScore s;
    s.name = "track0";
    s.bpm = 90.0f;
    s.bars = 16;
    // Each name lasts two beats: 32 names fill the 64 beats of 16 bars. The melody below has eight
    // half-beat steps per bar, 128 in all. A change to the bar count needs both strings changed
    // with it.
    const char* kChords =
        "C C Am Am F F G G C C Em Em F F G G "
        "C C Am Am F F G G Am Am Em Em F G C C";
    const char* kMelody =
        "G4 - C5 - E5 - - D5   C5 - - - A4 - . .    A4 - C5 - F5 - E5 -   D5 - - - . . B4 - "
        "C5 - E5 - G5 - A5 G5  E5 - - - B4 - . .    A4 - C5 - F5 - A5 -   G5 - - - F5 - D5 - "
        "E5 - - - G5 - E5 -    C5 - - - E5 - A5 -   A5 - G5 - F5 - C5 -   D5 - - - G4 - . . "
        "A4 - C5 - E5 - A5 -   G5 - - - E5 - B4 -   C5 - A4 - D5 - B4 -   C5 - - - - - . .";
    const std::vector<Chord> chords = Chords(s.name, kChords);

    // The values after the instrument are pan, gain and echo. This is the one part of the track
    // that feeds the echo.
    MusicPart keys{Instrument::Keys, 0.15f, 0.55f, 0.35f, Melody(s.name, kMelody, 0.5, 0.95, 1.0f)};
    MusicPart bass{Instrument::Bass, 0.0f, 0.6f, 0.0f, {}};
    // Three pad parts because pan belongs to a part, not to a note: the lowest chord tone sits
    // left, the middle one in the centre and the highest right.
    MusicPart padLow{Instrument::Pad, -0.45f, 0.16f, 0.0f, {}};
    MusicPart padMid{Instrument::Pad, 0.0f, 0.16f, 0.0f, {}};
    MusicPart padHigh{Instrument::Pad, 0.45f, 0.16f, 0.0f, {}};
    for (size_t k = 0; k < chords.size(); ++k) {
        const double beat = 2.0 * static_cast<double>(k);
        const std::vector<int> triad = Triad(chords[k], 55);
        padLow.notes.push_back({beat, 2.0, triad[0], 1.0f});
        padMid.notes.push_back({beat, 2.0, triad[1], 1.0f});
        padHigh.notes.push_back({beat, 2.0, triad[2], 1.0f});
        const int root = InRange(chords[k].root, 40);
        bass.notes.push_back({beat, 1.4, root, 1.0f});
        // The fifth above the root, or the same pitch class an octave lower when it would pass 55:
        // a root of 48 takes 55, while a root of 50 would take 45, not 57.
        bass.notes.push_back({beat + 1.5, 0.45, root + 7 > 55 ? root - 5 : root + 7, 0.8f});
    }
    MusicPart kick{Instrument::Kick, 0.0f, 0.55f, 0.0f, {}};
    MusicPart snare{Instrument::Snare, 0.1f, 0.22f, 0.0f, {}};
    MusicPart hat{Instrument::Hat, 0.3f, 0.16f, 0.0f, {}};
    for (int bar = 0; bar < s.bars; ++bar) {
        const double b = 4.0 * bar;
        // For the drums only the start and velocity shape the sound; RenderNote does not pass
        // their length or note number on.
        kick.notes.push_back({b, 0.5, 36, 1.0f});
        kick.notes.push_back({b + 2.5, 0.5, 36, 0.7f});
        snare.notes.push_back({b + 1.0, 0.5, 38, 0.8f});
        snare.notes.push_back({b + 3.0, 0.5, 38, 1.0f});
        // Eighth notes, with the ones between the beats louder.
        for (int e = 0; e < 8; ++e) hat.notes.push_back({b + 0.5 * e, 0.25, 42, e % 2 ? 1.0f : 0.55f});
    }
    // The place in this list also seeds a part's noise in RenderScore, so reordering the parts
    // changes how the drums sound.
    s.parts = {keys, bass, padLow, padMid, padHigh, kick, snare, hat};
    return s;
}

// ---- track 1: light and bouncy, for levels ----

MusicScore Track1() {
    MusicScore s;
    s.name = "track1";
    s.bpm = 120.0f;
    s.bars = 20;
    // Built to the same grid as track 0: 40 chords of two beats fill the 80 beats of 20 bars, and
    // the melody has 160 half-beat steps.
    const char* kChords =
        "G G D D Em Em C C G G D D C C D D Em Em C C "
        "G G D D Em Em C C D D D D G G D D C C D D";
    const char* kMelody =
        "D5 . B4 . G4 - B4 D5     F#5 - E5 D5 A4 - . .     G5 . E5 . B4 - E5 G5     E5 - D5 C5 G4 - . . "
        "B4 D5 G5 - F#5 G5 A5 -   F#5 - D5 - A4 - D5 -     E5 - C5 E5 G5 - E5 -     D5 - - - . . A4 B4 "
        "B4 . E5 . G5 . E5 .      G5 - E5 - C5 - E5 -      D5 . G5 . B5 - A5 G5     A5 - F#5 - D5 - . . "
        "E5 G5 B5 - A5 G5 E5 -    C5 E5 G5 - E5 - C5 -     D5 F#5 A5 - F#5 - D5 -   A4 - - - . . . . "
        "G4 B4 D5 G5 . D5 B4 .    A4 D5 F#5 A5 . F#5 D5 .  G4 C5 E5 G5 . E5 C5 .    F#5 - E5 - D5 - A4 -";
    const std::vector<Chord> chords = Chords(s.name, kChords);

    // The gate of 0.7 leaves a gap after each note, which makes the line bounce.
    MusicPart lead{Instrument::Pluck, -0.1f, 0.5f, 0.3f, Melody(s.name, kMelody, 0.5, 0.7, 1.0f)};
    MusicPart bass{Instrument::Bass, 0.0f, 0.55f, 0.0f, {}};
    MusicPart stabs{Instrument::Keys, 0.35f, 0.12f, 0.0f, {}};
    for (size_t k = 0; k < chords.size(); ++k) {
        const double beat = 2.0 * static_cast<double>(k);
        const int root = InRange(chords[k].root, 38);
        // Four eighths per chord: root, octave, fifth, octave. G gives 43, 55, 50, 55.
        bass.notes.push_back({beat, 0.4, root, 1.0f});
        bass.notes.push_back({beat + 0.5, 0.3, root + 12, 0.7f});
        bass.notes.push_back({beat + 1.0, 0.4, root + 7, 0.9f});
        bass.notes.push_back({beat + 1.5, 0.3, root + 12, 0.7f});
        // The chord sounds between the beats, half a beat and one and a half beats after the chord
        // starts, where the kick is silent.
        for (int off = 0; off < 2; ++off)
            for (int n : Triad(chords[k], 57)) stabs.notes.push_back({beat + 0.5 + off, 0.25, n, 1.0f});
    }
    MusicPart kick{Instrument::Kick, 0.0f, 0.5f, 0.0f, {}};
    MusicPart clap{Instrument::Clap, -0.05f, 0.25f, 0.0f, {}};
    MusicPart hat{Instrument::Hat, 0.3f, 0.15f, 0.0f, {}};
    for (int bar = 0; bar < s.bars; ++bar) {
        const double b = 4.0 * bar;
        for (int q = 0; q < 4; ++q) kick.notes.push_back({b + q, 0.5, 36, q % 2 ? 0.8f : 1.0f});
        clap.notes.push_back({b + 1.0, 0.5, 39, 1.0f});
        clap.notes.push_back({b + 3.0, 0.5, 39, 1.0f});
        for (int x = 0; x < 16; ++x) {
            // Sixteenths in three strengths: loudest halfway between beats, medium on the beat,
            // softest on the odd steps.
            const float v = x % 4 == 2 ? 1.0f : (x % 2 ? 0.3f : 0.45f);
            hat.notes.push_back({b + 0.25 * x, 0.1, 42, v});
        }
    }
    s.parts = {lead, bass, stabs, kick, clap, hat};
    return s;
}

// ---- instruments ----

// Note lengths past this are not rendered; long tails fade out first.
constexpr float kMaxTail = 3.0f;

Buffer RenderKeys(float hz, float len, float vel, int rate) {
    const float release = 0.25f;
    // The buffer holds the note and its release, capped by kMaxTail. The last C5 of track 0 lasts
    // 2.85 beats, 1.9 s at 90 bpm, and needs 2.15 s.
    Buffer out(static_cast<size_t>(std::min(len + release, kMaxTail) * rate));
    FmOperator op;
    Oscillator octave(Wave::Sine);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        // Full level while the note is held, then a straight ramp to zero over the release, so
        // that the buffer does not end in a step.
        const float gate = t < len ? 1.0f : std::max(0.0f, 1.0f - (t - len) / release);
        const float amp = ExpEnvelope{0.004f, 0.9f}.At(t) * gate;
        // The modulation depth falls faster than the volume, so a note starts bright and mellows
        // while it rings.
        const float tone = op.Next(hz, 1.0f, 1.6f * std::exp(-t / 0.25f), rate) +
                           0.12f * octave.Next(2.0f * hz, rate) * std::exp(-t / 0.2f);
        out[i] = vel * amp * tone;
    }
    return out;
}

Buffer RenderPluck(float hz, float len, float vel, int rate) {
    const float release = 0.06f;
    Buffer out(static_cast<size_t>((len + release) * rate));
    Oscillator sq(Wave::Square, 0.25f), tri(Wave::Triangle);
    Biquad lp(Biquad::Type::LowPass, 3500.0f, 0.9f, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        // The cutoff moves every 32 samples, about 0.7 ms at 44100 Hz, which spares computing the
        // filter anew for each sample.
        if (i % 32 == 0) lp.Set(Glide(3500.0f, 900.0f, t / 0.25f), 0.9f);
        const float gate = t < len ? 1.0f : std::max(0.0f, 1.0f - (t - len) / release);
        const float amp = ExpEnvelope{0.003f, 0.22f}.At(t) * gate;
        // Only the square goes through the closing filter; the triangle bypasses it and keeps the
        // body of the note.
        out[i] = vel * amp * (lp.Process(0.6f * sq.Next(hz, rate)) + 0.6f * tri.Next(hz, rate));
    }
    return out;
}

Buffer RenderPad(float hz, float len, float vel, int rate) {
    const Adsr env{0.3f, 0.4f, 0.8f, 0.7f};
    Buffer out(static_cast<size_t>(std::min(env.Length(len), kMaxTail) * rate));
    Oscillator a(Wave::Triangle), b(Wave::Triangle, 0.5f, 0.37f), sub(Wave::Sine);
    OnePole lp(OnePole::Mode::LowPass, 1400.0f, rate);
    // Six cents up for one voice and six down for the other. At 440 Hz they lie about 3 Hz apart,
    // and this slow beating gives the pad its movement.
    const float detune = std::exp2(6.0f / 1200.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float tone = a.Next(hz * detune, rate) + b.Next(hz / detune, rate) +
                           0.4f * sub.Next(hz * 0.5f, rate);
        out[i] = vel * env.At(t, len) * lp.Process(tone);
    }
    return out;
}

Buffer RenderBass(float hz, float len, float vel, int rate) {
    const Adsr env{0.006f, 0.15f, 0.7f, 0.07f};
    Buffer out(static_cast<size_t>(env.Length(len) * rate));
    Oscillator sine(Wave::Sine), tri(Wave::Triangle);
    OnePole lp(OnePole::Mode::LowPass, 900.0f, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        out[i] = vel * env.At(t, len) * lp.Process(sine.Next(hz, rate) + 0.35f * tri.Next(hz, rate));
    }
    return out;
}

// The noise generator is the caller's and moves on with each hit, so repeated hits are not
// identical copies.
Buffer RenderKick(float vel, Noise& noise, int rate) {
    Buffer out(static_cast<size_t>(0.35f * rate));
    Oscillator osc(Wave::Sine);
    OnePole hp(OnePole::Mode::HighPass, 2000.0f, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        // The pitch drops from 140 to 48 Hz within 90 ms for the thump; the high-passed noise
        // below adds a click of a few milliseconds.
        const float body = osc.Next(Glide(140.0f, 48.0f, t / 0.09f), rate) * ExpEnvelope{0.002f, 0.12f}.At(t);
        const float click = hp.Process(noise.White()) * ExpEnvelope{0.0005f, 0.003f}.At(t);
        out[i] = vel * (body + 0.3f * click);
    }
    return out;
}

Buffer RenderNoiseHit(float vel, Noise& noise, int rate, float len, Biquad::Type type, float hz, float q,
                      float tau, bool clap) {
    Buffer out(static_cast<size_t>(len * rate));
    Biquad f(type, hz, q, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        float amp = ExpEnvelope{0.001f, tau}.At(t);
        if (clap) {
            // Three quick bursts and then the tail, as hands clapping.
            const float u = std::fmod(t, 0.011f);
            // u restarts every 11 ms, which retriggers the short envelope at 0, 11 and 22 ms: at t
            // = 0.025 s, u is 0.003 s. From 33 ms on, the tail decays with tau.
            amp = t < 0.033f ? ExpEnvelope{0.0005f, 0.004f}.At(u) : ExpEnvelope{0.0f, tau}.At(t - 0.033f);
        }
        out[i] = vel * amp * f.Process(noise.White());
    }
    return out;
}

Buffer RenderSnare(float vel, Noise& noise, int rate) {
    Buffer out = RenderNoiseHit(vel, noise, rate, 0.25f, Biquad::Type::BandPass, 2000.0f, 0.8f, 0.07f, false);
    Oscillator body(Wave::Triangle);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        // Adds a short 190 Hz tone to the noise already in the buffer, as the drum's body.
        out[i] += 0.5f * vel * body.Next(190.0f, rate) * ExpEnvelope{0.001f, 0.04f}.At(t);
    }
    return out;
}

Buffer RenderNote(Instrument inst, const MusicNote& n, float seconds, Noise& noise, int rate) {
    const float hz = NoteHz(static_cast<float>(n.midi));
    switch (inst) {
        case Instrument::Keys:
            return RenderKeys(hz, seconds, n.velocity, rate);
        case Instrument::Pluck:
            return RenderPluck(hz, seconds, n.velocity, rate);
        case Instrument::Pad:
            return RenderPad(hz, seconds, n.velocity, rate);
        case Instrument::Bass:
            return RenderBass(hz, seconds, n.velocity, rate);
        case Instrument::Kick:
            return RenderKick(n.velocity, noise, rate);
        case Instrument::Snare:
            return RenderSnare(n.velocity, noise, rate);
        case Instrument::Clap:
            return RenderNoiseHit(n.velocity, noise, rate, 0.25f, Biquad::Type::BandPass, 1300.0f, 1.0f,
                                  0.06f, true);
        case Instrument::Hat:
            return RenderNoiseHit(n.velocity, noise, rate, 0.08f, Biquad::Type::HighPass, 7000.0f, 0.7f,
                                  0.022f, false);
    }
    // Reached by an Instrument value that has no case above: its notes come back as empty buffers.
    return {};
}

}  // namespace

MusicScore ComposeTrack(int index) {
    if (index == 0) return Track0();
    if (index == 1) return Track1();
    Log::Error("music: there is no track {}", index);
    MusicScore none;
    none.name = "none";
    // Zero bars make lengthBeats zero, and RenderScore then takes its early return.
    none.bars = 0;  // renders as an empty clip
    return none;
}

AudioClip RenderScore(const MusicScore& score, int rate) {
    // Beats are a whole number of frames, so the loop length is exact and notes stay on the grid.
    const size_t framesPerBeat = static_cast<size_t>(std::lround(60.0 / score.bpm * rate));
    // A negative bar count is raised to zero before the cast, as a negative double does not fit an
    // unsigned type.
    const size_t total = framesPerBeat * static_cast<size_t>(std::max(0.0, score.lengthBeats()));
    if (total == 0) {
        AudioClip empty;
        empty.name = score.name;
        empty.sampleRate = rate;
        empty.channels = 2;
        return empty;
    }
    // Taken from the rounded frame count, not from bpm, so note lengths and echo delays match the
    // grid the notes start on.
    const float secondsPerBeat = static_cast<float>(framesPerBeat) / rate;
    Buffer left(total, 0.0f), right(total, 0.0f), send(total, 0.0f);
    for (size_t p = 0; p < score.parts.size(); ++p) {
        const MusicPart& part = score.parts[p];
        // Constant-power panning: -1 gives angle 0 (left only), 0 gives a quarter of pi (about
        // 0.707 in each channel), 1 gives half of pi (right only). The squares of the two gains
        // add up to the same power at each position.
        const float angle = (std::clamp(part.pan, -1.0f, 1.0f) + 1.0f) * kPi / 4.0f;
        const float gl = std::cos(angle) * part.gain, gr = std::sin(angle) * part.gain;
        // One generator per part, made outside the note loop: inside it, each hit would restart
        // from the same seed and sound the same.
        Noise noise(1000 + p);
        for (const MusicNote& n : part.notes) {
            const Buffer note = RenderNote(part.instrument, n, static_cast<float>(n.length) * secondsPerBeat,
                                           noise, rate);
            // Rounded to the nearest frame: a quarter beat at 22050 frames per beat is 5512.5 and
            // starts at 5513.
            const size_t at = static_cast<size_t>(std::llround(n.beat * static_cast<double>(framesPerBeat)));
            MixIntoLooped(left, note, at, gl);
            MixIntoLooped(right, note, at, gr);
            // The send is mono and ignores the pan; it does follow the part's gain, so a quieter
            // part also echoes more quietly.
            if (part.echo > 0.0f) MixIntoLooped(send, note, at, part.echo * part.gain);
        }
    }
    // A stereo echo on the send: different delays left and right widen the lead.
    Buffer echoL = send, echoR = send;
    // Three quarters of a beat on the left and half a beat on the right: 0.375 s and 0.25 s at 120
    // bpm.
    EchoLoop(echoL, 0.75f * secondsPerBeat, 0.35f, 1.0f, rate);
    EchoLoop(echoR, 0.5f * secondsPerBeat, 0.35f, 1.0f, rate);
    for (size_t i = 0; i < total; ++i) {
        // The direct sound is already in both channels, so the send is subtracted and only its
        // repeats are added.
        left[i] += echoL[i] - send[i];
        right[i] += echoR[i] - send[i];
    }
    // Shared level for both channels, then gentle saturation; both act sample by sample,
    // so the seam stays continuous.
    const float peak = std::max(Peak(left), Peak(right));
    // A score without sound has a peak of zero and must not be divided by. Otherwise the louder
    // channel is brought to 1.1, a little into the saturation.
    if (peak > 0.0f) {
        Gain(left, 1.1f / peak);
        Gain(right, 1.1f / peak);
    }
    SoftClip(left);
    SoftClip(right);
    // The loudness the music sits at under the effects (integrated, EBU R128), its true peak
    // held under the ceiling; one gain for the whole loop keeps the seam as it is.
    const analysis::Loudness heard = analysis::MeasureStereo(left, right, rate);
    // Measured after the saturation, since that changes the loudness. The difference in decibels
    // becomes a factor: a loop 6 dB too loud is multiplied by about 0.5.
    float gain = std::pow(10.0f, (kMusicLoudness - static_cast<float>(heard.integrated)) / 20.0f);
    const float truePeak = std::pow(10.0f, static_cast<float>(heard.truePeak) / 20.0f) * gain;
    const float ceiling = std::pow(10.0f, kSoundTruePeakDb / 20.0f);
    // The ceiling wins over the loudness: a loop with high peaks ends up quieter than the target.
    if (truePeak > ceiling) gain *= ceiling / truePeak;
    Gain(left, gain);
    Gain(right, gain);
    return MakeStereoClip(score.name, left, right, rate);
}

// The index is not checked against kMusicTrackCount.
std::string MusicTrackFileName(int index) {
    return "track" + std::to_string(index) + std::string(kSoundFileExtension);
}

// An index without a track logs an error and gives an empty clip named "none".
AudioClip BuildMusicTrack(int index) {
    return RenderScore(ComposeTrack(index));
}

}  // namespace mirlobo
