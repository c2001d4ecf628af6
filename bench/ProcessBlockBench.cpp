// Real-time factor of the whole processor: seconds of audio processed per second of CPU.
#include "processor/KestrumAudioProcessor.h"
#include "core/dsp/HalfBandOversampler.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
void fillDrumLike (juce::AudioBuffer<float>& buffer, double sampleRate, juce::int64 offset)
{
    // Decaying bursts every quarter second over a low sine: onsets for the shaper to work on.
    juce::Random random (offset);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = (double) (offset + i) / sampleRate;
        const auto sinceHit = std::fmod (t, 0.25);
        const auto env = std::exp (-sinceHit * 30.0);
        const auto v = (float) (0.5 * env * std::sin (2.0 * juce::MathConstants<double>::pi * 80.0 * t)
                                + 0.2 * env * (random.nextDouble() * 2.0 - 1.0));

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample (ch, i, v);
    }
}

// The benchmark arguments are the sample rate and the block size, in that order. Setup stays
// outside the state loop and is not timed.
void processBlockRealTime (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    KestrumAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    // A second of source material, replayed block by block.
    juce::AudioBuffer<float> source (2, (int) sampleRate);
    fillDrumLike (source, sampleRate, 0);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;

    for (auto _ : state)
    {
        // Starts over when a whole block no longer fits: at 44100/64, 689 blocks cover 44096
        // samples and the last 4 are skipped.
        if (position + blockSize > source.getNumSamples())
            position = 0;

        // processBlock works in place, so each turn needs a new copy; otherwise the processor
        // would be fed its own output. The copy is part of the measured time.
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, source, ch, position, blockSize);

        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        position += blockSize;
    }

    const auto audioSeconds = (double) state.iterations() * blockSize / sampleRate;
    // kIsRate divides the audio seconds by the time measured: 1000 blocks of 512 at 48000 are
    // 10.67 s of audio, so 0.1 s of work gives about 107.
    state.counters["realtime_x"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    // Items are sample frames; a stereo pair counts once.
    state.SetItemsProcessed (state.iterations() * blockSize);
}
/** A four-times oversampler alone, up and down on every block: the framework's, which the
    module used to run, and the module's own, which gives the same bits. */
template <typename Oversampler>
void runOversamplerAlone (benchmark::State& state, Oversampler& oversampler)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    juce::AudioBuffer<float> source (2, (int) sampleRate);
    fillDrumLike (source, sampleRate, 0);
    juce::AudioBuffer<float> block (2, blockSize);
    int position = 0;
    // The decaying bursts can leave denormals in the filters, which are slow to compute. No
    // processor surrounds the oversampler here, so the loop flushes them itself.
    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        if (position + blockSize > source.getNumSamples())
            position = 0;

        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, source, ch, position, blockSize);

        // A view of block, not a copy: the downsampled result lands back in block.
        juce::dsp::AudioBlock<float> audio (block);
        // The upsampled signal stays inside the oversampler, and processSamplesDown reads it from
        // there, so up has to come before down in each turn.
        auto up = oversampler.processSamplesUp (audio);
        benchmark::DoNotOptimize (up.getChannelPointer (0));
        oversampler.processSamplesDown (audio);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        position += blockSize;
    }

    const auto audioSeconds = (double) state.iterations() * blockSize / sampleRate;
    state.counters["realtime_x"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void oversamplerAloneRealTime (benchmark::State& state)
{
    // Two channels and two stages of doubling, 2 x 2 = 4 times the rate; the last two flags choose
    // maximum quality and a whole-sample latency.
    juce::dsp::Oversampling<float> oversampler (2, 2, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true);
    // The oversampler's buffers are sized here for the largest block, so this must come before the
    // first processSamplesUp.
    oversampler.initProcessing ((size_t) state.range (1));
    runOversamplerAlone (state, oversampler);
}

void halfBandOversamplerAloneRealTime (benchmark::State& state)
{
    parv::HalfBandOversampler oversampler (2, 2);
    oversampler.initProcessing ((int) state.range (1));
    oversampler.setWideLanesAllowed (state.range (2) != 0);
    // The label comes from the oversampler's answer, not from the argument: allowing wide lanes
    // does not by itself mean they are used.
    state.SetLabel (oversampler.usesWideLanes() ? "eight lanes" : "four lanes");
    runOversamplerAlone (state, oversampler);
}
} // namespace

// The product runs 3 rates x 3 block sizes, 9 cases; the order of the lists fixes which
// state.range index each value has.
BENCHMARK (processBlockRealTime)
    ->ArgNames ({ "rate", "block" })
    ->ArgsProduct ({ { 44100, 48000, 96000 }, { 64, 512, 2048 } })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (oversamplerAloneRealTime)
    ->ArgNames ({ "rate", "block" })
    ->ArgsProduct ({ { 44100, 48000, 96000 }, { 64, 512, 2048 } })
    ->Unit (benchmark::kMicrosecond);

// The third list is read as range (2), where 1 allows wide lanes and 0 forbids them, giving 18
// cases. Rates and blocks match the framework's benchmark above, so the rows can be compared.
BENCHMARK (halfBandOversamplerAloneRealTime)
    ->ArgNames ({ "rate", "block", "wide" })
    ->ArgsProduct ({ { 44100, 48000, 96000 }, { 64, 512, 2048 }, { 1, 0 } })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
