/*
 * Gives the fuzz targets a private environment, a way to draw typed values from raw input, and
 * checks on a processor's state and output. A target calls startEnvironment() before it builds a
 * processor, passes its input on, then compares states or calls the check functions. A property
 * that fails goes through check(), which ends the process, so code after a check may rely on its
 * condition.
 */
#include "tests/fuzz/FuzzSupport.h"

#include "core/Utf8.h"
#include "tests/support/TempHome.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kestrum::fuzz
{
namespace
{
    // Members are built before the constructor body runs, so the home is in place when the
    // framework object is made, although it is declared further down.
    struct Environment
    {
        Environment()
        {
            // Started and never shut down: the targets' fixtures are statics that are destroyed
            // at exit, after any framework object made once the run had begun.
            framework = new juce::ScopedJuceInitialiser_GUI();
        }

        // The private home first: the framework resolves the per-user folders from it. It goes
        // last, after every fixture has written what it writes on its way out.
        kestrum::test::TempHome home;
        juce::ScopedJuceInitialiser_GUI* framework = nullptr;
    };
} // namespace

void startEnvironment()
{
    // Built on the first call; later calls do nothing. Call it before a fixture is made: statics
    // are destroyed in reverse order, so the home then outlives the fixture.
    static Environment environment;
}

void check (bool condition, const char* what)
{
    if (condition)
        return;

    std::fprintf (stderr, "property failed: %s\n", what);
    // Aborting skips the static destructors and reaches the fuzzer as a crash, so it reports the
    // input.
    std::abort();
}

std::uint8_t InputReader::takeByte()
{
    if (left == 0)
        return 0;

    --left;
    return *next++;
}

std::int32_t InputReader::takeInt()
{
    std::uint32_t value = 0;

    // High byte first, in unsigned arithmetic so that the shift can't overflow a signed value.
    // With only 01 02 left, the missing bytes read as 0 and the value is 0x01020000.
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | takeByte();

    return static_cast<std::int32_t> (value);
}

std::string InputReader::takeUpToZero()
{
    std::string text;

    while (left > 0)
    {
        const auto c = takeByte();

        // The zero is consumed but not returned: from a, b, 0, c the result is "ab" and c is next.
        if (c == 0)
            break;

        text += static_cast<char> (c);
    }

    return text;
}

std::string InputReader::takeRest()
{
    std::string text (reinterpret_cast<const char*> (next), left);
    next += left;
    left = 0;
    return text;
}

bool writeFile (const juce::File& file, const void* data, std::size_t size)
{
    // replaceWithData() deletes the file when given no bytes, so an empty file has to be created
    // separately.
    if (size == 0)
        return file.deleteFile() && file.create();

    return file.replaceWithData (data, size);
}

bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    // Sizes are compared first to keep memcmp inside both blocks; two empty blocks are equal
    // without their pointers being used.
    return a.getSize() == b.getSize() && (a.getSize() == 0 || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

bool isPlainText (const std::string& text)
{
    // The cast matters where char is signed: byte 0xC3 would be -61 there and pass as plain.
    for (const auto c : text)
        if (c == 0 || static_cast<unsigned char> (c) >= 0x80)
            return false;

    return true;
}

bool isStrictUtf8 (const std::string& text)
{
    return parv::isStrictUtf8 (text.data(), text.size());
}

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
}

float rawValue (KestrumAudioProcessor& processor, const juce::String& id)
{
    auto* raw = processor.getPluginCore().getValueTreeState().getRawParameterValue (id);
    check (raw != nullptr, "the parameter exists");
    return raw->load();
}

void setValue (KestrumAudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.getPluginCore().getValueTreeState().getParameter (id);
    check (parameter != nullptr, "the parameter exists");
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void checkParametersInRange (KestrumAudioProcessor& processor)
{
    auto& state = processor.getPluginCore().getValueTreeState();

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        check (ranged != nullptr, "every parameter has a range");

        const auto raw = state.getRawParameterValue (ranged->getParameterID())->load();
        const auto& range = ranged->getNormalisableRange();
        check (std::isfinite (raw), "a parameter's raw value is a number");
        check (raw >= range.start && raw <= range.end, "a parameter's raw value lies inside its range");

        const auto normalised = p->getValue();
        check (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f, "a parameter's normalised value lies in 0 to 1");

        if (dynamic_cast<juce::AudioParameterChoice*> (p) != nullptr || dynamic_cast<juce::AudioParameterBool*> (p) != nullptr)
            check (raw == std::floor (raw), "a choice or switch holds a whole number");
    }
}

// The processor must already be prepared for blocks of 64 samples.
void checkProcessingStaysBounded (KestrumAudioProcessor& processor)
{
    constexpr int blockSize = 64;
    juce::AudioBuffer<float> block (processor.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer midi;

    // After a reset the ramps start at their targets; the output volume acts after the clipper.
    processor.getPluginCore().reset();
    const auto outputDb = rawValue (processor, "GlobalOutputVolume");
    // Output volume can raise the clipped signal, so +6 dB moves the bound to about 3.99; at or
    // below 0 dB it stays at 2.
    const auto bound = 2.0f * juce::jmax (1.0f, juce::Decibels::decibelsToGain (outputDb));

    for (int b = 0; b < 3; ++b)
    {
        // A full-scale square wave that flips every 4 samples, with neighbouring channels in
        // opposite polarity. It is refilled for each block because processBlock() works in place.
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (ch, i, (i / 4 + b + ch) % 2 == 0 ? 1.0f : -1.0f);

        processor.processBlock (block, midi);

        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto x = block.getSample (ch, i);
                check (std::isfinite (x), "the output is finite");
                check (std::abs (x) < bound, "the output stays below twice the clipper's ceiling");
            }
        }
    }
}
} // namespace kestrum::fuzz
