#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kestrum::tools
{
/** Peak and RMS level of a multi-channel signal, and the crest factor between them. */
struct SignalStats
{
    double peak = 0.0;
    double rms = 0.0;
    bool finite = true;

    static double toDecibels (double gain) { return gain > 1.0e-5 ? 20.0 * std::log10 (gain) : -100.0; }

    double peakDb() const { return toDecibels (peak); }
    double rmsDb() const { return toDecibels (rms); }
    /** Peak over RMS in decibels; a punchier signal has the larger crest factor. */
    double crestDb() const { return rms > 0.0 ? peakDb() - rmsDb() : 0.0; }

    /** Measures every channel together; a NaN or infinity marks the signal as not finite. */
    static SignalStats measure (const float* const* channels, size_t numChannels, size_t numSamples)
    {
        SignalStats stats;
        double sumOfSquares = 0.0;

        for (size_t c = 0; c < numChannels; ++c)
        {
            for (size_t i = 0; i < numSamples; ++i)
            {
                const auto x = static_cast<double> (channels[c][i]);

                if (! std::isfinite (x))
                {
                    stats.finite = false;
                    continue;
                }

                stats.peak = std::max (stats.peak, std::abs (x));
                sumOfSquares += x * x;
            }
        }

        const auto count = numChannels * numSamples;
        stats.rms = count > 0 ? std::sqrt (sumOfSquares / static_cast<double> (count)) : 0.0;
        return stats;
    }
};
} // namespace kestrum::tools
