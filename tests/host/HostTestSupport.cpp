/*
 * Shared helpers for the plug-in host tests. Module paths come from the environment or from values
 * fixed at build time, and loadPlugin turns the VST3 path into a live session in the test process,
 * while runProgram starts a separate program and collects its output and exit code. The buffer
 * helpers supply a signal and judge results.
 */
#include "tests/host/HostTestSupport.h"

#include "tests/support/TempHome.h"
#include "tools/demo/Demo.h"

#include <algorithm>
#include <cmath>

namespace kestrum::hosttest
{
namespace
{
// An unset variable and one set to nothing are treated alike: both give the fallback path.
juce::File fromEnvironmentOr (const char* variable, const juce::String& fallback)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
    return juce::File (value.isNotEmpty() ? value : fallback);
}
} // namespace

juce::File vst3Module() { return host::HostSession::findBundle (fromEnvironmentOr ("KESTRUM_VST3", KESTRUM_TEST_VST3_FILE)); }
juce::File vst2Module() { return fromEnvironmentOr ("KESTRUM_VST2", KESTRUM_TEST_VST2_FILE); }
juce::File hostProgram() { return juce::File (KESTRUM_TEST_HOST_PROGRAM); }
juce::File vst2HostProgram() { return juce::File (KESTRUM_TEST_VST2_HOST_PROGRAM); }

std::unique_ptr<host::HostSession> loadPlugin (double sampleRate, int blockSize)
{
    juce::String error;
    auto session = host::HostSession::load (vst3Module(), error, sampleRate, blockSize);
    EXPECT_NE (session, nullptr) << error;
    return session;
}

bool publishesParameters (const host::HostSession& session)
{
    return session.findParameter (tools::Demo::punchParameterId) != nullptr;
}

// Works on a copy of the list and drops an entry only if it sits at the index of the instance's
// bypass parameter and its id equals its formatId. A bypass that the plug-in declares under an id
// of its own fails the second test and stays listed.
std::vector<host::ParameterInfo> ownParameters (const host::HostSession& session)
{
    auto parameters = session.getParameters();
    const auto* bypass = session.getInstance().getBypassParameter();

    parameters.erase (std::remove_if (parameters.begin(), parameters.end(),
                                      [bypass] (const host::ParameterInfo& p)
                                      { return bypass != nullptr && p.index == bypass->getParameterIndex() && p.id == p.formatId; }),
                      parameters.end());
    return parameters;
}

juce::AudioBuffer<float> drumLoop (double sampleRate, double seconds)
{
    auto loop = tools::Demo::makeLoop (sampleRate);

    // Zero or less keeps the whole loop. Otherwise 0.5 s at 48000 Hz asks for 24000 samples, and
    // jmin stops a long request from extending the loop; the true argument keeps the audio already
    // in it.
    if (seconds > 0.0)
        loop.setSize (loop.getNumChannels(), juce::jmin (loop.getNumSamples(), juce::roundToInt (seconds * sampleRate)),
                      true);

    return loop;
}

float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return std::numeric_limits<float>::infinity();

    float largest = 0.0f;

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));

    return largest;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;

    return true;
}

ProgramRun runProgram (const juce::File& program, const juce::StringArray& arguments)
{
    juce::StringArray command (program.getFullPathName());
    command.addArray (arguments);

    juce::ChildProcess process;
    ProgramRun run;

    // A failed start leaves exitCode at -1, so a test that expects 0 fails and prints this text.
    if (! process.start (command))
    {
        run.output = "cannot start " + program.getFullPathName();
        return run;
    }

    // Read before waiting: a child that fills the output pipe blocks until someone empties it, so
    // waiting first could hang both sides.
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (-1);
    run.exitCode = static_cast<int> (process.getExitCode());
    return run;
}

TempFolder::TempFolder()
    : folder (kestrum::test::uniqueTempFile ("kestrum-host-test"))
{
    folder.createDirectory();
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}
} // namespace kestrum::hosttest
