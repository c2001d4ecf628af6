#pragma once

#include "tools/host/HostSession.h"

#include <gtest/gtest.h>

#include <memory>

namespace kestrum::hosttest
{
/** The modules and programs of this build; KESTRUM_VST3 and KESTRUM_VST2 in the environment
    point the tests at other modules. */
juce::File vst3Module();
juce::File vst2Module();
juce::File hostProgram();
juce::File vst2HostProgram();

/** A new instance of the plug-in in this process, or a test failure. */
std::unique_ptr<host::HostSession> loadPlugin (double sampleRate = 48000.0, int blockSize = 512);

/** Whether the plug-in publishes its parameters yet: until then, checks of them are skipped. */
bool publishesParameters (const host::HostSession& session);

/** The parameters that the plug-in itself declares, without the one the VST3 wrapper adds
    for the host's bypass when the plug-in names none. */
std::vector<host::ParameterInfo> ownParameters (const host::HostSession& session);

/** The drum loop of the demo, or its first seconds. */
juce::AudioBuffer<float> drumLoop (double sampleRate = 48000.0, double seconds = 0.0);

/** Largest difference between two buffers of the same shape (infinity when the shapes differ). */
float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
bool allFinite (const juce::AudioBuffer<float>& buffer);

struct ProgramRun
{
    int exitCode = -1;
    juce::String output;
};

/** Runs a program of this build to its end, with its standard output and error together. */
ProgramRun runProgram (const juce::File& program, const juce::StringArray& arguments);

/** A folder of its own for one test, removed afterwards. */
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }
    const juce::File& get() const { return folder; }

private:
    juce::File folder;
};
} // namespace kestrum::hosttest

/** A plug-in without its parameters is a fault, not a reason to skip. */
#define KESTRUM_REQUIRE_PARAMETERS(session) \
    ASSERT_TRUE (kestrum::hosttest::publishesParameters (session)) << "the plug-in publishes no parameters"
