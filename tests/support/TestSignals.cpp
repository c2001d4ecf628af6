/*
 * Synthesises test signals (a drum loop, a sine, white noise) and measures buffers by peak, RMS,
 * crest factor and finiteness. Random parts come from seeded generators, so equal arguments give
 * equal samples. The level functions take a first sample, which lets a caller leave out the start
 * of a buffer.
 */
#include "tests/support/TestSignals.h"

#include <cmath>

namespace kestrum::test
{
juce::AudioBuffer<float> makeDrumLoop (double sampleRate, double seconds, int numChannels)
{
    const int total = (int) std::ceil (sampleRate * seconds);
    juce::AudioBuffer<float> out (numChannels, total);
    out.clear();

    // Snare and hat draw from this one generator, so adding, moving or lengthening a noisy hit
    // changes the noise of the hits after it.
    juce::Random random (1234);
    const double beat = 60.0 / 120.0; // 120 bpm, eighth-note hats

    // Adds to what is there, so overlapping hits sum. Channels after the first get 90 % of the
    // level, which keeps left and right from being identical.
    const auto addHit = [&] (double time, auto&& voice, double length)
    {
        const int start = (int) (time * sampleRate);
        const int len = (int) (length * sampleRate);

        for (int i = 0; i < len && start + i < total; ++i)
        {
            const double t = i / sampleRate;
            const float v = (float) voice (t);

            for (int ch = 0; ch < numChannels; ++ch)
                out.addSample (ch, start + i, v * (ch == 0 ? 1.0f : 0.9f));
        }
    };

    const auto kick = [] (double t)
    {
        // Integral of a frequency that falls from 110 Hz towards 50 Hz, 50 + 60 * exp (-30 t), so
        // the pitch glides without phase jumps.
        const double phase = 2.0 * juce::MathConstants<double>::pi * (50.0 * t + 60.0 * (1.0 - std::exp (-t * 30.0)) / 30.0);
        return 0.8 * std::sin (phase) * std::exp (-t * 9.0);
    };
    const auto snare = [&random] (double t)
    {
        const double tone = std::sin (2.0 * juce::MathConstants<double>::pi * 190.0 * t) * std::exp (-t * 25.0);
        const double noise = (random.nextDouble() * 2.0 - 1.0) * std::exp (-t * 18.0);
        return 0.35 * tone + 0.4 * noise;
    };
    const auto hat = [&random] (double t)
    {
        return 0.15 * (random.nextDouble() * 2.0 - 1.0) * std::exp (-t * 90.0);
    };

    // A bar lasts 2 s. A last, partial bar is started too and addHit cuts it: with 3 s, the second
    // bar's snare at 3.5 s writes nothing.
    for (double bar = 0.0; bar < seconds; bar += 4.0 * beat)
    {
        addHit (bar, kick, 0.45);
        addHit (bar + 1.5 * beat, kick, 0.45);
        addHit (bar + 1.0 * beat, snare, 0.25);
        addHit (bar + 3.0 * beat, snare, 0.25);

        for (int h = 0; h < 8; ++h)
            addHit (bar + h * 0.5 * beat, hat, 0.06);
    }

    return out;
}

juce::AudioBuffer<float> makeSine (double sampleRate, double frequency, float amplitude, int numSamples, int numChannels)
{
    juce::AudioBuffer<float> out (numChannels, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto v = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate);

        for (int ch = 0; ch < numChannels; ++ch)
            out.setSample (ch, i, v);
    }

    return out;
}

juce::AudioBuffer<float> makeNoise (int numSamples, float amplitude, int numChannels, juce::int64 seed)
{
    juce::AudioBuffer<float> out (numChannels, numSamples);
    juce::Random random (seed);

    // The second channel continues the random sequence where the first ended, so the channels
    // differ.
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            out.setSample (ch, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));

    return out;
}

float peakOf (const juce::AudioBuffer<float>& buffer, int startSample)
{
    float peak = 0.0f;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = juce::jmax (peak, buffer.getMagnitude (ch, startSample, buffer.getNumSamples() - startSample));

    return peak;
}

float rmsOf (const juce::AudioBuffer<float>& buffer, int startSample)
{
    double sum = 0.0;
    const int n = buffer.getNumSamples() - startSample;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = startSample; i < buffer.getNumSamples(); ++i)
            sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);

    // The mean runs over the samples of all channels together; the lower bound of 1 makes an empty
    // range give 0 instead of dividing by zero.
    return (float) std::sqrt (sum / juce::jmax (1, n * buffer.getNumChannels()));
}

float crestFactorDb (const juce::AudioBuffer<float>& buffer, int startSample)
{
    // The floor keeps silence from dividing by zero. A sine over whole periods gives about 3 dB,
    // its peak being 1.414 times its RMS.
    return juce::Decibels::gainToDecibels (peakOf (buffer, startSample) / juce::jmax (1.0e-9f, rmsOf (buffer, startSample)));
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;

    return true;
}
} // namespace kestrum::test
