// The processor and Calf's Transient Designer (LV2, through lilv) on the same synthesised stereo
// drum loop, block by block, timed in turns: real-time factors of both and their ratio.
//
//     kestrum_side_by_side [rounds] [rate/block ...]
//
// Without settings it runs 44100/64, 48000/512 and 96000/512. Each round times a few passes of
// the loop through one, then through the other (the order alternates), so that a change in the
// machine's load meets both alike; the medians over the rounds are printed.
#include "processor/KestrumAudioProcessor.h"
#include "bench/Lv2Instance.h"
#include "tools/demo/DrumLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr const char* calfUri = "http://calf.sourceforge.net/plugins/TransientDesigner";

struct Setting
{
    double sampleRate;
    int blockSize;
};

/** Seconds of processor time the calling thread has used: what the machine's other work does
    not add to, unlike the wall clock. */
double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

/** Runs the loop through process block by block, passes times; returns the real-time factor. */
double timePasses (const std::vector<std::vector<float>>& loop, double sampleRate, int blockSize, int passes,
                   const std::function<void (float*, float*, int)>& process)
{
    const int length = (int) loop[0].size();
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    // The host's copy of each block into its buffer is timed too: the same small share for both.
    const double before = threadSeconds();

    for (int pass = 0; pass < passes; ++pass)
    {
        for (int start = 0; start + blockSize <= length; start += blockSize)
        {
            std::copy_n (loop[0].begin() + start, blockSize, left.begin());
            std::copy_n (loop[1].begin() + start, blockSize, right.begin());
            process (left.data(), right.data(), blockSize);
        }
    }

    const double spent = threadSeconds() - before;

    const double audio = (double) passes * (double) (length / blockSize) * blockSize / sampleRate;
    return spent > 0.0 ? audio / spent : 0.0;
}

struct Result
{
    double processor = 0.0, calf = 0.0, ratio = 0.0;
};

bool run (const Setting& setting, int rounds, Result& result)
{
    kestrum::tools::DrumLoopSettings loopSettings;
    loopSettings.sampleRate = setting.sampleRate;
    const auto loop = kestrum::tools::DrumLoop::render (loopSettings);

    KestrumAudioProcessor processor;
    processor.prepareToPlay (setting.sampleRate, setting.blockSize);

    // Punch at "50 %" (three quarters of its range): both shapers at work, as a user who adds
    // punch sets it.
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->getParameterID() == "KesmPunch")
                ranged->setValueNotifyingHost (0.75f);

    kestrum::bench::Lv2Instance calf (calfUri, setting.sampleRate, setting.blockSize);

    if (! calf.isValid())
    {
        std::fprintf (stderr, "%s (Debian: calf-plugins)\n", calf.getError().c_str());
        return false;
    }

    // Its attack boosted by half, the rest at the plug-in's defaults.
    calf.setControl ("attack_boost", 0.5f);

    juce::AudioBuffer<float> block (2, setting.blockSize);
    juce::MidiBuffer midi;

    const auto throughProcessor = [&] (float* left, float* right, int n)
    {
        float* channels[] = { left, right };
        juce::AudioBuffer<float> view (channels, 2, n);
        processor.processBlock (view, midi);
    };

    const auto throughCalf = [&] (float* left, float* right, int n)
    {
        // A host runs plug-ins with denormals flushed; the processor flushes its own.
        juce::ScopedNoDenormals noDenormals;
        calf.process (left, right, left, right, n);
    };

    // Settle both (caches, first allocations), and size the passes to about a fifth of a second.
    timePasses (loop, setting.sampleRate, setting.blockSize, 1, throughProcessor);
    timePasses (loop, setting.sampleRate, setting.blockSize, 1, throughCalf);
    const double seconds = (double) loop[0].size() / setting.sampleRate;
    const double probe = timePasses (loop, setting.sampleRate, setting.blockSize, 1, throughProcessor);
    const int passes = std::max (1, (int) (0.2 * probe / seconds));

    std::vector<double> ours, theirs, ratios;

    for (int r = 0; r < rounds; ++r)
    {
        double a = 0.0, b = 0.0;

        if (r % 2 == 0)
        {
            a = timePasses (loop, setting.sampleRate, setting.blockSize, passes, throughProcessor);
            b = timePasses (loop, setting.sampleRate, setting.blockSize, passes, throughCalf);
        }
        else
        {
            b = timePasses (loop, setting.sampleRate, setting.blockSize, passes, throughCalf);
            a = timePasses (loop, setting.sampleRate, setting.blockSize, passes, throughProcessor);
        }

        ours.push_back (a);
        theirs.push_back (b);
        ratios.push_back (b > 0.0 ? a / b : 0.0);
    }

    result.processor = median (ours);
    result.calf = median (theirs);
    result.ratio = median (ratios);
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    int rounds = 9;
    std::vector<Setting> settings;

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const auto slash = arg.find ('/');

        if (slash == std::string::npos)
        {
            rounds = std::max (1, std::atoi (arg.c_str()));
        }
        else
        {
            const double rate = std::atof (arg.substr (0, slash).c_str());
            const int block = std::atoi (arg.substr (slash + 1).c_str());

            if (rate < 8000.0 || rate > 384000.0 || block < 1 || block > 32768)
            {
                std::fprintf (stderr, "usage: %s [rounds] [rate/block ...], e.g. 48000/512\n", argv[0]);
                return 2;
            }

            settings.push_back ({ rate, block });
        }
    }

    if (settings.empty())
        settings = { { 44100.0, 64 }, { 48000.0, 512 }, { 96000.0, 512 } };

    std::printf ("Stereo drum loop, medians of %d interleaved rounds (real time = 1x)\n\n", rounds);
    std::printf ("%-14s %14s %14s %16s\n", "rate / block", "Kestrum-Free", "Calf TD", "Kestrum / Calf");

    for (const auto& setting : settings)
    {
        Result result;

        if (! run (setting, rounds, result))
            return 1;

        const auto label = std::to_string ((int) setting.sampleRate) + " / " + std::to_string (setting.blockSize);
        std::printf ("%-14s %13.1fx %13.1fx %16.2f\n", label.c_str(), result.processor, result.calf, result.ratio);
        std::fflush (stdout);
    }

    return 0;
}
