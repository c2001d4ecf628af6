// Writes the processor's output for a fixed input at several settings, so that the output of two
// builds can be compared byte for byte (cmp a.bin b.bin).
#include "processor/KestrumAudioProcessor.h"

#include <cmath>
#include <cstdio>

// The file is raw floats without a header, so the order of the loops is its format: 3 rates x 4
// block sizes x 5 punch values x 2 channel layouts give 120 runs, one after another. Changing a
// list or the nesting makes dumps incomparable with earlier ones.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const char* path = argc > 1 ? argv[1] : "dump.bin";
    std::FILE* out = std::fopen (path, "wb");

    if (out == nullptr)
    {
        std::fprintf (stderr, "cannot write %s\n", path);
        return 1;
    }

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const int blockSize : { 64, 100, 512, 2048 })
            for (const float punch : { 0.0f, 0.25f, 0.5f, 0.8f, 1.0f })
                for (const int channels : { 2, 1 })
                {
                    // A new processor per combination keeps filter or envelope state from leaking
                    // into the next run.
                    KestrumAudioProcessor processor;
                    processor.setPlayConfigDetails (channels, channels, rate, blockSize);
                    processor.prepareToPlay (rate, blockSize);

                    for (auto* p : processor.getParameters())
                        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                            if (ranged->getName (64).containsIgnoreCase ("punch"))
                                ranged->setValueNotifyingHost (punch);

                    juce::AudioBuffer<float> block (channels, blockSize);
                    juce::MidiBuffer midi;
                    // The fixed seed repeats the same noise in every run of the program; a varying
                    // one would make the dumps differ by themselves.
                    juce::Random random (7);

                    // About half a second, in whole blocks: at 44100/64 it is 689 / 2 = 344
                    // blocks, or 22016 samples.
                    for (int b = 0; b < (int) (rate / blockSize) / 2; ++b)
                    {
                        for (int i = 0; i < blockSize; ++i)
                        {
                            // Time counts on across blocks, so the signal has no seams at block
                            // borders. The tone is 80 Hz in the first channel and 120 Hz in the
                            // second, which exposes swapped or mixed channels.
                            const auto t = (double) (b * blockSize + i) / rate;
                            const auto env = std::exp (-std::fmod (t, 0.25) * 30.0);
                            for (int ch = 0; ch < channels; ++ch)
                                block.setSample (ch, i, (float) (0.7 * env * std::sin (2.0 * juce::MathConstants<double>::pi * (80.0 + 40.0 * ch) * t)
                                                                  + 0.3 * env * (random.nextDouble() * 2.0 - 1.0)));
                        }

                        processor.processBlock (block, midi);

                        // processBlock has overwritten the input in place; each block is stored
                        // channel after channel, not interleaved.
                        for (int ch = 0; ch < channels; ++ch)
                            std::fwrite (block.getReadPointer (ch), sizeof (float), (size_t) blockSize, out);
                    }
                }

    std::fclose (out);
    return 0;
}
