/*
 * Synthesises a stereo drum loop by arithmetic alone. The renderer walks a grid of sixteenth
 * notes, step tables choose the voices, and each voice adds its samples to the buffer, so hits may
 * overlap. Kick and snare share a centre signal while hats go straight to the two sides; the
 * centre is then added to both and the sum scaled to the requested peak. Noise is seeded from the
 * step number, so equal settings give equal loops.
 */
#include "tools/demo/DrumLoop.h"

#include <algorithm>
#include <cmath>

namespace kestrum::tools
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr int stepsPerBar = 16;

// One bar in sixteenth notes.
constexpr bool kickSteps[stepsPerBar] { true, false, false, false, false, false, true, false,
                                        true, false, true, false, false, false, false, false };
constexpr bool snareSteps[stepsPerBar] { false, false, false, false, true, false, false, false,
                                         false, false, false, false, true, false, false, false };
// Must be even: hats are played on even steps only, so an odd value would leave the loop without
// an open hat.
constexpr int openHatStep = 14;
} // namespace

float DrumLoop::Noise::next()
{
    // Each shift works on the result of the one before, so their order fixes the sequence. A state
    // of zero would stay zero.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Maps the 32-bit state to the range -1 to 1; 2147483648 becomes 0.
    return static_cast<float> (state) / 2147483648.0f - 1.0f;
}

void DrumLoop::addKick (std::vector<float>& mono, size_t start, double sampleRate, uint32_t seed)
{
    Noise noise (seed);
    const auto length = static_cast<size_t> (0.4 * sampleRate);
    double phase = 0.0;

    for (size_t i = 0; i < length && start + i < mono.size(); ++i)
    {
        const auto t = static_cast<double> (i) / sampleRate;
        // A falling pitch gives the body, a few milliseconds of noise the beater's click.
        const auto frequency = 48.0 + 110.0 * std::exp (-t / 0.035);
        // The phase is summed sample by sample because the frequency changes, from 158 Hz at the
        // start towards 48 Hz.
        phase += twoPi * frequency / sampleRate;
        const auto body = std::sin (phase) * std::exp (-t / 0.14);
        // Noise is drawn only during the first 4 ms, fading linearly from 0.35 to 0.
        const auto click = t < 0.004 ? 0.35 * noise.next() * (1.0 - t / 0.004) : 0.0;
        mono[start + i] += static_cast<float> (body + click);
    }
}

void DrumLoop::addSnare (std::vector<float>& mono, size_t start, double sampleRate, uint32_t seed)
{
    Noise noise (seed);
    const auto length = static_cast<size_t> (0.3 * sampleRate);
    float previous = 0.0f;

    for (size_t i = 0; i < length && start + i < mono.size(); ++i)
    {
        const auto t = static_cast<double> (i) / sampleRate;
        const auto tone = (0.6 * std::sin (twoPi * 185.0 * t) + 0.4 * std::sin (twoPi * 330.0 * t))
                          * std::exp (-t / 0.045);
        // First difference of white noise: the rattle of the wires, weighted towards the top.
        const auto white = noise.next();
        // Two values between -1 and 1 differ by at most 2, so the half restores that range.
        const auto wires = static_cast<double> (white - previous) * 0.5 * std::exp (-t / 0.08);
        previous = white;
        mono[start + i] += static_cast<float> (0.45 * tone + 0.8 * wires);
    }
}

void DrumLoop::addHat (std::vector<float>& left, std::vector<float>& right, size_t start, double sampleRate,
                       uint32_t seed, bool open, float leftGain, float rightGain)
{
    Noise noise (seed);
    const auto decay = open ? 0.11 : 0.018;
    const auto length = static_cast<size_t> ((open ? 0.35 : 0.07) * sampleRate);
    float x1 = 0.0f, x2 = 0.0f;

    // Only the left length is checked, so the right buffer must be at least as long.
    for (size_t i = 0; i < length && start + i < left.size(); ++i)
    {
        const auto t = static_cast<double> (i) / sampleRate;
        // Second difference of white noise: little left below a few kilohertz.
        const auto white = noise.next();
        // The weights 1, 2 and 1 can add up to 4, which the quarter brings back to 1.
        const auto bright = (white - 2.0f * x1 + x2) * 0.25f;
        x2 = x1;
        x1 = white;
        const auto value = static_cast<float> (0.5 * bright * std::exp (-t / decay));
        left[start + i] += leftGain * value;
        right[start + i] += rightGain * value;
    }
}

std::vector<std::vector<float>> DrumLoop::render (const DrumLoopSettings& settings)
{
    const auto sampleRate = settings.sampleRate;
    // At 120 beats per minute a step lasts 0.125 s, or 6000 samples at 48 kHz.
    const auto secondsPerStep = 60.0 / settings.beatsPerMinute / 4.0;
    const auto numSteps = std::max (1, settings.bars) * stepsPerBar;
    // Exactly the length of the bars: tails reaching past the end are cut, not wrapped to the
    // start.
    const auto length = static_cast<size_t> (std::llround (numSteps * secondsPerStep * sampleRate));

    std::vector<float> centre (length, 0.0f);
    std::vector<std::vector<float>> out (2, std::vector<float> (length, 0.0f));

    for (int step = 0; step < numSteps; ++step)
    {
        // Rounded from the step number, so errors do not add up: at 130 beats per minute and 44.1
        // kHz a step is 5088.46 samples, and step 2 starts at 10177, not at 2 * 5088 = 10176.
        const auto start = static_cast<size_t> (std::llround (step * secondsPerStep * sampleRate));
        const auto inBar = step % stepsPerBar;
        // Counting from 1 keeps the first step's seed from being zero; the exclusive-ors below
        // give snare and hat other noise than a kick on the same step.
        const auto seed = static_cast<uint32_t> (step + 1) * 2654435761u;

        if (kickSteps[inBar])
            addKick (centre, start, sampleRate, seed);

        if (snareSteps[inBar])
            addSnare (centre, start, sampleRate, seed ^ 0x5eedu);

        if (inBar % 2 == 0)
        {
            // Alternate the hats a little between the sides so that the loop is truly stereo.
            const auto toLeft = (inBar / 2) % 2 == 0;
            addHat (out[0], out[1], start, sampleRate, seed ^ 0xa5a5u, inBar == openHatStep,
                    toLeft ? 1.0f : 0.6f, toLeft ? 0.6f : 1.0f);
        }
    }

    float peak = 0.0f;

    for (size_t i = 0; i < length; ++i)
    {
        out[0][i] += centre[i];
        out[1][i] += centre[i];
        peak = std::max ({ peak, std::abs (out[0][i]), std::abs (out[1][i]) });
    }

    // One gain for both channels keeps the stereo balance; a silent loop is left alone, as it
    // would divide by zero.
    if (peak > 0.0f)
        for (auto& channel : out)
            for (auto& sample : channel)
                sample *= settings.peak / peak;

    return out;
}
} // namespace kestrum::tools
