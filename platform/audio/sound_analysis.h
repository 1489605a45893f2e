#pragma once
// Measurements of sounds as a listener hears them: loudness after EBU R128 (ITU-R BS.1770-4),
// true peak, and the balance of the spectrum. The synthesizer levels its clips by them, its
// report prints them, and the tests hold the bank and the game's mix to them.
#include <cstddef>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace mirlobo::analysis {

struct Loudness {
    double integrated = 0;    // LUFS, gated (-70 LUFS absolute, 10 LU below the ungated level)
    double momentaryMax = 0;  // LUFS, the loudest 400 ms (every 10 ms)
    double truePeak = 0;      // dBTP: the peak between the samples too (4 times oversampled)
    double samplePeak = 0;    // dBFS
};

// The loudness of a stereo signal (right may equal left). A signal whose end does not fill a
// 400 ms block is measured as if silence followed, so a short click is measured as the block
// it sounds in.
Loudness MeasureStereo(const std::vector<float>& left, const std::vector<float>& right, int rate);
// A clip as it is heard: a mono clip counted as played on both channels (3 LU above one).
Loudness MeasureClip(const AudioClip& clip);
// The largest magnitude between and on the samples, linear (4 times oversampled).
double TruePeak(const std::vector<float>& x);

struct Spectrum {
    double shareBelow200 = 0;     // of the energy, below 200 Hz
    double shareAbove300 = 0;     // of the energy, above 300 Hz: the body a small speaker plays
    double centroid = 0;          // Hz, the energy-weighted mean frequency
    double strongestHz = 0;       // the frequency of the most energy: a tonal clip's pitch
    double strongestPartial = 0;  // of the energy, within a semitone of the strongest frequency
    // Energy in twelfth-octave bands from 50 Hz up (dB, the loudest band 0, floor -60).
    std::vector<double> bands;
};

// The spectrum of a whole clip (both channels' energy).
Spectrum MeasureSpectrum(const AudioClip& clip);

// How alike two clips' timbres are once their pitch is set aside: the best correlation of
// their band levels over shifts of up to two octaves. 1 for one sound transposed.
double TimbreLikeness(const Spectrum& a, const Spectrum& b);

// Decibels of a linear level (-200 for silence).
double Db(double linear);

}  // namespace mirlobo::analysis
