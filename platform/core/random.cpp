/*
 * Turns one stream of 64-bit numbers into integers, floats and points. InitState fills the four
 * state words of the current context; NextBits steps them and returns the bits the other draws are
 * built from. A seed gives the same values only while the calls keep their order, since an added
 * draw shifts all later ones.
 */
#include "platform/core/random.h"

#include "platform/core/context.h"

namespace mirlobo {
namespace {
// xoshiro256** seeded through splitmix64: fast, well distributed and the same on every machine.
// The generator's state is the current context's.
constexpr uint64_t kDefaultSeed = 0x6d69726c6f626fULL;
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
void Seed(uint64_t (&s)[4], uint64_t seed) {
    uint64_t x = seed;
    // Different inputs mix to different words, so at most one is zero; an all-zero state would
    // yield zeros for ever.
    for (auto& v : s) v = SplitMix(x);
}
}  // namespace

RandomState::RandomState() {
    Seed(s, kDefaultSeed);
}

void Random::InitState(uint64_t seed) {
    Seed(Context::Current().random.s, seed);
}

uint64_t Random::NextBits() {
    uint64_t* s = Context::Current().random.s;
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first because the span can exceed an int. For a span of 6 the limit below is 2^64 -
    // 4, a multiple of 6.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = NextBits();
    while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over [0, 2^24] inclusive so that 1.0 can come out.
    const uint64_t r = NextBits() % ((1ull << 24) + 1);
    return static_cast<float>(r) / static_cast<float>(1u << 24);
}

float Random::Range(float a, float b) {
    return a + (b - a) * value();
}

Vec2 Random::insideUnitCircle() {
    // Points outside the circle are dropped, so the number of draws used varies.
    for (;;) {
        Vec2 v{Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (v.sqrMagnitude() <= 1.f) return v;
    }
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 v{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (v.x * v.x + v.y * v.y + v.z * v.z <= 1.f) return v;
    }
}

}  // namespace mirlobo
