#pragma once

#include "processor/KestrumAudioProcessor.h"

#include <cstddef>
#include <cstdint>
#include <string>

/** The entry point that libFuzzer, or the seed runner of the plain build, calls per input. */
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace kestrum::fuzz
{
/** Starts the framework once per process, with HOME pointing at a private folder that is
    removed at exit, so that every per-user file the plug-in touches lies below it. */
void startEnvironment();

/** Ends the run at once when a property does not hold: libFuzzer keeps the input that did it. */
void check (bool condition, const char* what);

/** Hands out the bytes of one input front to back; past the end it gives zeros. */
class InputReader
{
public:
    InputReader (const std::uint8_t* data, std::size_t size) : next (data), left (size) {}

    std::uint8_t takeByte();
    std::int32_t takeInt();
    /** Up to the first zero byte (which is consumed), or the rest. */
    std::string takeUpToZero();
    std::string takeRest();
    std::size_t remaining() const { return left; }

private:
    const std::uint8_t* next;
    std::size_t left;
};

/** Replaces the file's content with the bytes, an empty file included (the framework's own
    replacement deletes the file for no bytes). */
bool writeFile (const juce::File& file, const void* data, std::size_t size);

/** Byte for byte the same, empty blocks included (the framework's comparison hands their null
    data to memcmp). */
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b);

/** Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. */
bool isStrictUtf8 (const std::string& text);

/** ASCII without zero bytes: text that any reader takes as it is. */
bool isPlainText (const std::string& text);

/** The host's state blob of a processor. */
juce::MemoryBlock stateOf (juce::AudioProcessor& processor);
void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& state);

/** Every parameter's raw value, as the audio thread reads it, is a number inside its range. */
void checkParametersInRange (KestrumAudioProcessor& processor);

/** Starts the signal path afresh (so that an input's outcome never depends on the inputs before
    it), processes a few short blocks of a full-scale test signal and checks that the output stays
    finite and below twice the clipper's ceiling, scaled by the output volume. */
void checkProcessingStaysBounded (KestrumAudioProcessor& processor);

float rawValue (KestrumAudioProcessor& processor, const juce::String& id);
void setValue (KestrumAudioProcessor& processor, const juce::String& id, float plainValue);
} // namespace kestrum::fuzz
