/*
 * Turns 16-bit clips or float channels into loudness, peak and spectrum figures. MeasureClip
 * unpacks a clip into float channels for MeasureStereo, which runs them through the K-weighting
 * filters into running energy sums, reads overlapping block means from those, and asks TruePeak
 * for the level between samples. MeasureSpectrum goes its own way: it transforms the clip's
 * samples with Fft and gathers the powers into bands, which TimbreLikeness then compares for two
 * clips. Filter history lives inside one call; what stays between calls is TruePeak's constant tap
 * table and its gain bound.
 */
#include "platform/audio/sound_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace mirlobo::analysis {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A biquad in double precision, direct form I.
struct Biquad {
    // Coefficients are already divided by a0, so Process needs no division. The zero history below
    // stands for silence before the first sample.
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Process(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The K-weighting of BS.1770 at any rate: its high shelf (about +4 dB above 1.7 kHz, the
// head's effect) and its high pass (the RLB curve, about 38 Hz), by the bilinear transform of
// their analog prototypes; at 48 kHz these are the standard's coefficients.
std::pair<Biquad, Biquad> KWeighting(int rate) {
    Biquad shelf{}, pass{};
    {
        const double f0 = 1681.974450955533, g = 3.999843853973347, q = 0.7071752369554196;
        // The tangent prewarps the corner, so the bilinear transform lands it exactly on f0 at
        // this rate. The shelf's gain is then 1 at DC and vh, about 1.585, at half the rate.
        const double k = std::tan(kPi * f0 / rate), vh = std::pow(10.0, g / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416), a0 = 1 + k / q + k * k;
        shelf.b0 = (vh + vb * k / q + k * k) / a0;
        shelf.b1 = 2 * (k * k - vh) / a0;
        shelf.b2 = (vh - vb * k / q + k * k) / a0;
        shelf.a1 = 2 * (k * k - 1) / a0;
        shelf.a2 = (1 - k / q + k * k) / a0;
    }
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(kPi * f0 / rate), a0 = 1 + k / q + k * k;
        // The numerator is not divided by a0, so the gain well above the corner is a0 itself,
        // about 1.005 at 48 kHz. The coefficients 1, -2, 1 sum to zero, which blocks DC.
        pass.b0 = 1;
        pass.b1 = -2;
        pass.b2 = 1;
        pass.a1 = 2 * (k * k - 1) / a0;
        pass.a2 = (1 - k / q + k * k) / a0;
    }
    return {shelf, pass};
}

// Takes an energy summed over the channels: 1.0 gives -0.691. The -200 stands in for the minus
// infinity of silence, so later comparisons and subtractions stay finite.
double Lufs(double meanSquare) {
    return meanSquare > 0 ? -0.691 + 10 * std::log10(meanSquare) : -200.0;
}

// Taps of the 4 times oversampling: a Hann-windowed sinc over 12 samples per phase, each
// phase scaled to pass a constant unchanged.
struct Oversampler {
    static constexpr int kTaps = 12;
    // Row p - 1 interpolates the point p / 4 of the way to the next sample. Phase 0 has no row,
    // being the sample itself.
    double h[3][kTaps];
    Oversampler() {
        for (int p = 1; p <= 3; ++p) {
            const double f = p / 4.0;
            double sum = 0;
            for (int m = 0; m < kTaps; ++m) {
                // Tap 5 lies on the current sample and tap 6 on the next. For p = 1 the distances
                // run from 5.25 down to -5.75, inside the window's half width of 6.
                const double u = f - (m - kTaps / 2 + 1);  // distance from the tap's sample
                const double sinc = u == 0 ? 1 : std::sin(kPi * u) / (kPi * u);
                const double w = 0.5 + 0.5 * std::cos(kPi * u / (kTaps / 2));
                h[p - 1][m] = sinc * w;
                sum += h[p - 1][m];
            }
            for (double& v : h[p - 1]) v /= sum;
        }
    }
};

// In-place forward transform without scaling. The size must be a power of two, since both the
// reordering and the doubling of len rely on it.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Reorders by reversed index bits, with j counting up from the top bit: for n = 8, i = 1 pairs
    // with 4 and i = 3 with 6. The test i < j swaps a pair once; without it the second visit would
    // undo the first.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * kPi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            // The twiddle restarts at 1 for each group, so the rounding error of its repeated
            // products builds up over len / 2 steps at most.
            std::complex<double> w = 1;
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

std::vector<float> Channel(const AudioClip& clip, int ch) {
    const size_t frames = clip.frames();
    std::vector<float> out(frames);
    // A channel past the last falls back to the last one, so a mono clip answers for either side.
    const int c = std::min(ch, clip.channels - 1);
    for (size_t i = 0; i < frames; ++i)
        out[i] = static_cast<float>(clip.samples[i * clip.channels + c]) / 32768.0f;
    return out;
}

}  // namespace

double Db(double linear) {
    return linear > 0 ? 20 * std::log10(linear) : -200.0;
}

double TruePeak(const std::vector<float>& x) {
    static const Oversampler kOver;
    // No value between samples exceeds the window's largest sample times the taps' summed
    // magnitude: a block whose bound is below the peak found so far is skipped.
    static const double kGain = [] {
        double g = 0;
        for (const auto& phase : kOver.h) {
            double sum = 0;
            for (double v : phase) sum += std::abs(v);
            g = std::max(g, sum);
        }
        // At least 1, so the bound also covers the samples themselves, which enter the peak
        // unfiltered.
        return std::max(g, 1.0);
    }();
    // The taps reach 5 samples back and 6 ahead, so a margin of 6 on both sides covers what a
    // block's interpolation can read.
    constexpr ptrdiff_t kBlock = 64, kReach = Oversampler::kTaps / 2;
    double peak = 0;
    const ptrdiff_t n = static_cast<ptrdiff_t>(x.size());
    for (ptrdiff_t start = 0; start < n; start += kBlock) {
        const ptrdiff_t end = std::min(n, start + kBlock);
        float local = 0;
        for (ptrdiff_t j = std::max<ptrdiff_t>(0, start - kReach); j < std::min(n, end + kReach); ++j)
            local = std::max(local, std::abs(x[j]));
        // Equality skips too, which lets silent blocks pass at no cost while the peak is still 0.
        if (local * kGain <= peak) continue;
        for (ptrdiff_t i = start; i < end; ++i) {
            peak = std::max(peak, static_cast<double>(std::abs(x[i])));
            for (int p = 0; p < 3; ++p) {
                double y = 0;
                for (int m = 0; m < Oversampler::kTaps; ++m) {
                    // The same offset as in Oversampler's constructor; the two must change
                    // together. Samples outside the signal count as zero.
                    const ptrdiff_t j = i + m - Oversampler::kTaps / 2 + 1;
                    if (j >= 0 && j < n) y += kOver.h[p][m] * x[j];
                }
                peak = std::max(peak, std::abs(y));
            }
        }
    }
    return peak;
}

Loudness MeasureStereo(const std::vector<float>& left, const std::vector<float>& right, int rate) {
    Loudness out;
    // 400 ms blocks, 100 ms hops and 10 ms steps: 19200, 4800 and 480 frames at 48 kHz. The rate
    // must be at least 100, so that step, by which a loop below advances, is not 0.
    const size_t block = static_cast<size_t>(rate) * 4 / 10, hop = block / 4, step = block / 40;
    size_t frames = std::max({left.size(), right.size(), block});
    // Rounds up to a whole number of hops after the first block: at 48 kHz, 30000 frames become
    // 19200 + 3 * 4800 = 33600. Since frames is at least block, the subtraction cannot wrap and
    // there is at least one block.
    frames = block + (frames - block + hop - 1) / hop * hop;  // the last block reaches the end
    // Running sums of the K-weighted energy of both channels.
    std::vector<double> sum(frames + 1, 0.0);
    // Separate filters per channel, because each carries its own history.
    auto [shelfL, passL] = KWeighting(rate);
    auto [shelfR, passR] = KWeighting(rate);
    for (size_t i = 0; i < frames; ++i) {
        const double l = passL.Process(shelfL.Process(i < left.size() ? left[i] : 0.0));
        const double r = passR.Process(shelfR.Process(i < right.size() ? right[i] : 0.0));
        sum[i + 1] = sum[i] + l * l + r * r;
    }
    // The difference of two running sums gives a block's mean at constant cost, however much the
    // blocks overlap. The channels' energies are added, not averaged.
    auto mean = [&](size_t at) { return (sum[at + block] - sum[at]) / static_cast<double>(block); };
    double loudest = 0;
    for (size_t at = 0; at + block <= frames; at += step) loudest = std::max(loudest, mean(at));
    out.momentaryMax = Lufs(loudest);
    std::vector<double> blocks;
    for (size_t at = 0; at + block <= frames; at += hop) blocks.push_back(mean(at));
    // Averages energies rather than decibels over the blocks above the floor. With no such block
    // it returns 0, which Lufs turns into -200.
    auto gated = [&](double floorLufs) {
        double total = 0;
        int n = 0;
        for (double z : blocks)
            if (Lufs(z) > floorLufs) {
                total += z;
                ++n;
            }
        return n ? total / n : 0.0;
    };
    const double absolute = gated(-70.0);
    // The second gate lies 10 below the level left by the first: -20 gives a floor of -30. For
    // silence the maximum holds the floor at -70.
    out.integrated = Lufs(gated(std::max(-70.0, Lufs(absolute) - 10.0)));
    double sp = 0;
    for (float v : left) sp = std::max(sp, static_cast<double>(std::abs(v)));
    for (float v : right) sp = std::max(sp, static_cast<double>(std::abs(v)));
    out.samplePeak = Db(sp);
    // MeasureClip passes one vector twice for a mono clip; comparing addresses saves the second,
    // identical search.
    out.truePeak = Db(&left == &right ? TruePeak(left) : std::max(TruePeak(left), TruePeak(right)));
    return out;
}

Loudness MeasureClip(const AudioClip& clip) {
    const std::vector<float> left = Channel(clip, 0);
    if (clip.channels == 1) return MeasureStereo(left, left, clip.sampleRate);
    return MeasureStereo(left, Channel(clip, 1), clip.sampleRate);
}

Spectrum MeasureSpectrum(const AudioClip& clip) {
    Spectrum out;
    const size_t frames = clip.frames();
    size_t n = 65536;  // fine enough for twelfth-octave bands from 50 Hz
    while (n < frames) n <<= 1;
    std::vector<double> power(n / 2 + 1, 0.0);
    for (int ch = 0; ch < clip.channels; ++ch) {
        // Starts as zeros, so the part past the clip's end is padding that refines the bin
        // spacing.
        std::vector<std::complex<double>> a(n);
        for (size_t i = 0; i < frames; ++i) a[i] = clip.samples[i * clip.channels + ch] / 32768.0;
        Fft(a);
        // The input is real, so the upper half of the transform mirrors the lower and is left out.
        // Adding powers instead of samples keeps opposite-phase channels from cancelling.
        for (size_t k = 0; k <= n / 2; ++k) power[k] += std::norm(a[k]);
    }
    const double df = static_cast<double>(clip.sampleRate) / static_cast<double>(n);
    double total = 0, below = 0, above = 0, weighted = 0;
    // Bin 0 is left out of the sums and the search, so a DC offset affects neither. Energy from
    // 200 to 300 Hz enters the total but neither share.
    size_t strongest = 1;
    for (size_t k = 1; k <= n / 2; ++k) {
        const double f = df * static_cast<double>(k), p = power[k];
        total += p;
        weighted += f * p;
        if (f < 200) below += p;
        if (f > 300) above += p;
        if (p > power[strongest]) strongest = k;
    }
    // Silence returns the defaults with no bands, which TimbreLikeness answers with -1.
    if (total <= 0) return out;
    out.shareBelow200 = below / total;
    out.shareAbove300 = above / total;
    out.centroid = weighted / total;
    const double semitone = std::exp2(1.0 / 12), fs = df * static_cast<double>(strongest);
    out.strongestHz = fs;
    double partial = 0;
    for (size_t k = 1; k <= n / 2; ++k) {
        const double f = df * static_cast<double>(k);
        if (f >= fs / semitone && f <= fs * semitone) partial += power[k];
    }
    out.strongestPartial = partial / total;
    double loudest = 0;
    for (double lo = 50; lo * semitone <= 16000; lo *= semitone) {
        double e = 0;
        // The upper edge is exclusive and the next band starts there, so a bin on the border is
        // counted in the upper band.
        for (size_t k = static_cast<size_t>(std::ceil(lo / df)); df * static_cast<double>(k) < lo * semitone;
             ++k)
            e += power[k];
        out.bands.push_back(e);
        loudest = std::max(loudest, e);
    }
    for (double& b : out.bands)
        b = b > 0 && loudest > 0 ? std::max(-60.0, 10 * std::log10(b / loudest)) : -60.0;
    return out;
}

double TimbreLikeness(const Spectrum& a, const Spectrum& b) {
    const ptrdiff_t n = static_cast<ptrdiff_t>(std::min(a.bands.size(), b.bands.size()));
    double best = -1;
    // Bands are a semitone apart, so one index of shift transposes by one semitone and 24 by two
    // octaves.
    for (ptrdiff_t shift = -24; shift <= 24; ++shift) {
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        int m = 0;
        for (ptrdiff_t i = 0; i < n; ++i) {
            const ptrdiff_t j = i + shift;
            if (j < 0 || j >= n) continue;
            const double x = a.bands[i], y = b.bands[j];
            sa += x;
            sb += y;
            saa += x * x;
            sbb += y * y;
            sab += x * y;
            ++m;
        }
        // Fewer than 12 shared bands, an octave, could correlate well by chance.
        if (m < 12) continue;
        // Subtracting the means makes an overall level difference irrelevant. A flat overlap has
        // no variance and is skipped, as it would divide by zero.
        const double cov = sab - sa * sb / m, va = saa - sa * sa / m, vb = sbb - sb * sb / m;
        if (va > 0 && vb > 0) best = std::max(best, cov / std::sqrt(va * vb));
    }
    return best;
}

}  // namespace mirlobo::analysis
