#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrum::tools
{
/** Settings of the synthesised drum loop. */
struct DrumLoopSettings
{
    double sampleRate = 48000.0;
    double beatsPerMinute = 120.0;
    int bars = 2;
    /** Linear peak of the finished loop; -12 dBFS leaves room for a shaper that adds punch. */
    float peak = 0.25f;
};

/** A deterministic stereo drum loop (kick, snare, closed and open hi-hats in 4/4), made
    without any sample files so that every machine renders exactly the same audio. */
class DrumLoop
{
public:
    /** Two channels of equal length: bars * 4 beats at the settings' tempo and rate. */
    static std::vector<std::vector<float>> render (const DrumLoopSettings& settings = {});

private:
    /** Small xorshift generator: the same noise on every platform and standard library. */
    class Noise
    {
    public:
        explicit Noise (uint32_t seed) : state (seed != 0 ? seed : 0x9e3779b9u) {}
        float next();

    private:
        uint32_t state;
    };

    static void addKick (std::vector<float>& mono, std::size_t start, double sampleRate, uint32_t seed);
    static void addSnare (std::vector<float>& mono, std::size_t start, double sampleRate, uint32_t seed);
    static void addHat (std::vector<float>& left, std::vector<float>& right, std::size_t start, double sampleRate,
                        uint32_t seed, bool open, float leftGain, float rightGain);
};
} // namespace kestrum::tools
