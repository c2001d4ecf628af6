#pragma once

// What both Windows smoke hosts share: the report, the test signal and the measurements.
// Plain C++17, so that the VST2 host needs nothing but the FST header and Win32.

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace kestrum::smoke
{
/** Exit code for a run whose checks all passed but some could not be made yet (CTest's skip). */
constexpr int exitNotYetCheckable = 77;

/** Prints one line per check and turns the outcome into the exit code. */
class Report
{
public:
    void pass (const std::string& what) { std::printf ("PASS  %s\n", what.c_str()); ++passed; }
    void fail (const std::string& what) { std::printf ("FAIL  %s\n", what.c_str()); ++failed; }
    void info (const std::string& what) { std::printf ("      %s\n", what.c_str()); }

    /** A check that needs something the module does not offer yet: a failure when required. */
    void notYet (const std::string& what, bool required)
    {
        if (required)
            return fail (what);

        std::printf ("NOT YET CHECKED  %s\n", what.c_str());
        ++pending;
    }

    bool check (bool ok, const std::string& what)
    {
        ok ? pass (what) : fail (what);
        return ok;
    }

    int exitCode() const
    {
        std::printf ("%d passed, %d failed\n", passed, failed);
        if (pending > 0)
            std::printf ("%d checks wait for parameters this build does not have yet\n", pending);
        std::fflush (stdout);
        if (failed > 0)
            return 1;
        return pending > 0 ? exitNotYetCheckable : 0;
    }

private:
    int passed = 0, failed = 0, pending = 0;
};

inline std::string format (const char* fmt, ...)
{
    char text[1024];
    va_list args;
    va_start (args, fmt);
    std::vsnprintf (text, sizeof (text), fmt, args);
    va_end (args);
    return text;
}

/** Two channels of equal length. */
struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (size_t numSamples = 0) : left (numSamples, 0.0f), right (numSamples, 0.0f) {}
    size_t size() const { return left.size(); }
    std::vector<float>& channel (int c) { return c == 0 ? left : right; }
    const std::vector<float>& channel (int c) const { return c == 0 ? left : right; }
};

/** A deterministic drum loop at 120 BPM: kick on the beats, snare on two and four, closed hats
    on the eighths, with the decays that give a transient shaper something to shape. Peaks stay
    near -10 dBFS so that no stage of the plug-in runs into clipping. */
inline Stereo makeDrumLoop (double sampleRate, double seconds)
{
    const auto numSamples = (size_t) (sampleRate * seconds);
    Stereo out (numSamples);
    const double beat = sampleRate * 0.5;
    const double pi = 3.14159265358979323846;
    std::uint32_t noiseState = 0x1234567u;
    auto noise = [&noiseState]
    {
        noiseState = noiseState * 1664525u + 1013904223u;
        return (float) ((double) (noiseState >> 8) / (double) (1u << 24) * 2.0 - 1.0);
    };

    float hatLowPass = 0.0f;
    for (size_t n = 0; n < numSamples; ++n)
    {
        const double posInBeat = std::fmod ((double) n, beat);
        const auto beatIndex = (long) ((double) n / beat);
        const double tBeat = posInBeat / sampleRate;
        const double tEighth = std::fmod ((double) n, beat * 0.5) / sampleRate;

        // Kick: a pitch sweep from 110 Hz down to 48 Hz with a fast attack and a 120 ms decay.
        const double kickPhase = 2.0 * pi * (48.0 * tBeat + (110.0 - 48.0) * 0.03 * (1.0 - std::exp (-tBeat / 0.03)));
        const double kick = std::sin (kickPhase) * std::exp (-tBeat / 0.12) * std::min (1.0, tBeat * sampleRate / 16.0);

        // Snare on beats two and four: a 190 Hz body under a noise burst.
        double snare = 0.0;
        const float white = noise();
        if (beatIndex % 2 == 1)
            snare = (0.5 * std::sin (2.0 * pi * 190.0 * tBeat) * std::exp (-tBeat / 0.05)
                     + 0.6 * white * std::exp (-tBeat / 0.07));

        // Hats on every eighth: high-passed noise with a 25 ms decay.
        hatLowPass += 0.35f * (white - hatLowPass);
        const double hat = (white - hatLowPass) * std::exp (-tEighth / 0.025);

        const double mix = 0.22 * kick + 0.14 * snare + 0.05 * hat;
        out.left[n] = (float) (mix + 0.012 * hat);
        out.right[n] = (float) (mix - 0.012 * hat);
    }

    return out;
}

/** Peak over RMS of both channels from the first sample on, in dB. */
inline double crestFactorDb (const Stereo& signal, size_t first)
{
    double peak = 0.0, sumSquares = 0.0;
    size_t count = 0;
    for (int c = 0; c < 2; ++c)
        for (size_t n = first; n < signal.size(); ++n)
        {
            const double x = signal.channel (c)[n];
            peak = std::max (peak, std::abs (x));
            sumSquares += x * x;
            ++count;
        }

    const double rms = std::sqrt (sumSquares / (double) std::max<size_t> (count, 1));
    return rms > 0.0 ? 20.0 * std::log10 (peak / rms) : 0.0;
}

inline double rmsDb (const Stereo& signal, size_t first)
{
    double sumSquares = 0.0;
    size_t count = 0;
    for (int c = 0; c < 2; ++c)
        for (size_t n = first; n < signal.size(); ++n, ++count)
            sumSquares += (double) signal.channel (c)[n] * signal.channel (c)[n];

    const double rms = std::sqrt (sumSquares / (double) std::max<size_t> (count, 1));
    return rms > 0.0 ? 20.0 * std::log10 (rms) : -400.0;
}

inline bool allFinite (const Stereo& signal)
{
    for (int c = 0; c < 2; ++c)
        for (float x : signal.channel (c))
            if (! std::isfinite (x))
                return false;
    return true;
}

inline float peakOf (const Stereo& signal)
{
    float peak = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (float x : signal.channel (c))
            peak = std::max (peak, std::abs (x));
    return peak;
}

/** The largest difference between out[n] and in[n - latency] from sample `first` on. */
inline double maxDeviationFromDelayedInput (const Stereo& in, const Stereo& out, int latency, size_t first)
{
    double worst = 0.0;
    for (int c = 0; c < 2; ++c)
        for (size_t n = std::max (first, (size_t) std::max (latency, 0)); n < out.size(); ++n)
            worst = std::max (worst, (double) std::abs (out.channel (c)[n] - in.channel (c)[n - (size_t) latency]));
    return worst;
}

/** The number a parameter's display text starts with ("100 %", "-3.5 dB"); false when none. */
inline bool leadingNumber (const std::string& text, double& value)
{
    const char* s = text.c_str();
    while (*s == ' ' || *s == '+')
        ++s;
    char* end = nullptr;
    value = std::strtod (s, &end);
    return end != s;
}

/** The normalised value whose display text shows the number closest to `target` (for a control
    shown in percent, the value that reads "100 %"); the middle one when several read the same.
    Falls back to target / 100 when the texts carry no numbers. `textFor` gives the display text
    of a normalised value. */
inline double normalisedForDisplayed (double target, const std::function<std::string (double)>& textFor,
                                      std::string& shownText)
{
    constexpr int steps = 400;
    std::vector<double> closest;
    double bestError = 1.0e300;
    for (int i = 0; i <= steps; ++i)
    {
        const double v = (double) i / steps;
        double shown = 0.0;
        if (! leadingNumber (textFor (v), shown))
            continue;
        const double error = std::abs (shown - target);
        if (error < bestError - 1.0e-9)
        {
            bestError = error;
            closest.clear();
        }
        if (error <= bestError + 1.0e-9)
            closest.push_back (v);
    }

    const double best = closest.empty() ? std::clamp (target / 100.0, 0.0, 1.0) : closest[closest.size() / 2];
    shownText = textFor (best);
    return best;
}

/** The indices at which two parameter snapshots differ, as "#i a -> b" for the report. */
inline std::string differences (const std::vector<float>& expected, const std::vector<float>& actual)
{
    std::string out;
    for (size_t i = 0; i < std::min (expected.size(), actual.size()); ++i)
        if (std::abs (expected[i] - actual[i]) > 1.0e-4f)
            out += format (" #%d %.3f->%.3f", (int) i, (double) expected[i], (double) actual[i]);
    if (expected.size() != actual.size())
        out += format (" (%d values, then %d)", (int) expected.size(), (int) actual.size());
    return out;
}

/** Names separated by commas ("GlobalBypass,Bypass"). */
inline std::vector<std::string> splitNames (const std::string& list)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= list.size())
    {
        const auto end = std::min (list.find (',', start), list.size());
        if (end > start)
            names.push_back (list.substr (start, end - start));
        start = end + 1;
    }
    return names;
}
} // namespace kestrum::smoke
