// The command-line host and the demo, run as their own processes, as a user runs them.

#include "tests/host/HostTestSupport.h"

#include "tools/demo/DrumLoop.h"
#include "tools/demo/SignalStats.h"
#include "tools/host/AudioFiles.h"

#include <map>

namespace
{
using namespace kestrum::hosttest;

// Works on its own copy of the arguments and appends the module's path at the end, so the command
// name stays first.
juce::StringArray withPlugin (juce::StringArray arguments)
{
    arguments.addArray ({ "--plugin", vst3Module().getFullPathName() });
    return arguments;
}

TEST (CommandLineHost, InfoReportsIdentityLayoutsAndTail)
{
    const auto run = runProgram (hostProgram(), withPlugin ({ "info" }));
    // Stops here on failure, with the program's output as the message; otherwise each text below
    // would fail again for the same cause.
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Each text is looked up on its own, so the order of the report's lines is not tested.
    for (const auto* expected : { "name: Kestrum-Free", "vendor: Parlovane", "version: 1.0.1",
                                  "input bus 0: \"Input\" stereo, enabled", "output bus 0: \"Output\" stereo, enabled",
                                  "mono->mono yes", "stereo->stereo yes", "mono->stereo no", "stereo->mono no",
                                  "5.1->5.1 no", "tail: 0 s", "midi: input no, output no, midi effect no" })
        EXPECT_TRUE (run.output.contains (expected)) << expected << "\n" << run.output;
}

TEST (CommandLineHost, RefusesWhatItCannotDo)
{
    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        const char* message;
    };

    // An argument the program does not know ends with 2; a known command that cannot be carried
    // out ends with 1. The last case names its own module path, so it does not go through
    // withPlugin.
    const Case cases[] { { { "--no-such-option" }, 2, "unknown argument" },
                         { withPlugin ({ "render" }), 1, "render needs --in FILE and --out FILE" },
                         { withPlugin ({ "info", "--set", "NoSuchParameter=0.5" }), 1, "no parameter NoSuchParameter" },
                         { { "info", "--plugin", "/nonexistent/Nothing.vst3" }, 1, "no plug-in module" } };

    for (const auto& c : cases)
    {
        const auto run = runProgram (hostProgram(), c.arguments);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.arguments.joinIntoString (" ");
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
    }
}

TEST (CommandLineHost, RendersAFileAsTheLibraryDoes)
{
    TempFolder folder;
    const auto in = folder / "in.wav";
    const auto out = folder / "out.wav";
    const auto input = drumLoop (44100.0, 0.5);
    juce::String error;
    ASSERT_TRUE (kestrum::host::audiofiles::write (in, input, 44100.0, 32, error)) << error;

    // The block size of 100 and the align option must match the arguments of the in-process render
    // below, or the two results could not be compared sample by sample.
    const auto run = runProgram (hostProgram(), withPlugin ({ "render", "--in", in.getFullPathName(), "--out",
                                                              out.getFullPathName(), "--block", "100", "--align" }));
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::AudioBuffer<float> rendered;
    double fileRate = 0.0;
    ASSERT_TRUE (kestrum::host::audiofiles::read (out, rendered, fileRate, error)) << error;
    EXPECT_EQ (fileRate, 44100.0);

    // The same input is rendered again inside this process, as the reference for what the program
    // wrote.
    auto session = loadPlugin (44100.0, 100);
    ASSERT_NE (session, nullptr);
    session->prepare (44100.0, 100);
    const auto expected = session->render (input, 100, true);
    // No tolerance: writing the file, reading it back and running in another process must not
    // change a single sample.
    EXPECT_EQ (maxDifference (rendered, expected), 0.0f);
}

TEST (CommandLineHost, SavedStateCarriesParametersIntoTheNextRun)
{
    {
        // This session serves the parameter check alone; the block closes it before the program is
        // started.
        auto session = loadPlugin();
        ASSERT_NE (session, nullptr);
        KESTRUM_REQUIRE_PARAMETERS (*session);
    }

    TempFolder folder;
    const auto state = folder / "punch.state";
    // Sets the parameter by its display text, not by a normalised number. Saving and loading
    // happen in two separate processes, so the state file is the only thing that can carry the
    // value across.
    const auto saved = runProgram (hostProgram(), withPlugin ({ "info", "--set-text", "KesmPunch=100 %", "--save-state",
                                                                state.getFullPathName() }));
    ASSERT_EQ (saved.exitCode, 0) << saved.output;

    const auto loaded = runProgram (hostProgram(), withPlugin ({ "info", "--load-state", state.getFullPathName() }));
    ASSERT_EQ (loaded.exitCode, 0) << loaded.output;

    // Id and value must appear on the same line, since another parameter could also stand at
    // 1.0000. The spaces around the id keep it from matching as part of a longer one.
    auto restored = false;

    for (const auto& line : juce::StringArray::fromLines (loaded.output))
        restored = restored || (line.contains (" KesmPunch ") && line.contains ("value 1.0000 (100 %)"));

    EXPECT_TRUE (restored) << loaded.output;
}

//==============================================================================================
TEST (Demo, DrumLoopIsTheSameStereoLoopEveryTime)
{
    const auto first = kestrum::tools::DrumLoop::render();
    const auto second = kestrum::tools::DrumLoop::render();

    // Must hold before the channels are indexed below.
    ASSERT_EQ (first.size(), 2u);
    EXPECT_EQ (first, second);
    // Two bars of four beats at 120 BPM are 8 * 0.5 = 4 seconds, and 4 * 48000 = 192000 samples.
    EXPECT_EQ (first[0].size(), 192000u) << "two bars at 120 BPM and 48 kHz";
    EXPECT_NE (first[0], first[1]) << "the hats sit apart, so the sides differ";

    // The largest magnitude over both channels, so a negative excursion counts as much as a
    // positive one.
    float peak = 0.0f;

    for (const auto& channel : first)
        for (const auto sample : channel)
            peak = std::max (peak, std::abs (sample));

    EXPECT_FLOAT_EQ (peak, 0.25f);
}

TEST (Demo, RendersTheLoopAtThreePunchSettingsAndReportsTheirLevels)
{
    TempFolder folder;
    const auto run = runProgram (hostProgram(), withPlugin ({ "demo", "--out", folder.get().getFullPathName() }));
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // The unprocessed loop and one render for each punch setting; all four must share the loop's
    // rate, channel count and length.
    const juce::StringArray files { "drum-loop.wav", "punch-minus-100.wav", "punch-0.wav", "punch-100.wav" };
    std::map<juce::String, double> crest;

    for (const auto& name : files)
    {
        juce::AudioBuffer<float> audio;
        double fileRate = 0.0;
        juce::String error;
        ASSERT_TRUE (kestrum::host::audiofiles::read (folder / name, audio, fileRate, error)) << error;

        EXPECT_EQ (fileRate, 48000.0) << name;
        EXPECT_EQ (audio.getNumChannels(), 2) << name;
        EXPECT_EQ (audio.getNumSamples(), 192000) << name;
        EXPECT_TRUE (allFinite (audio)) << name;

        const auto stats = kestrum::tools::SignalStats::measure (audio.getArrayOfReadPointers(), 2,
                                                                 static_cast<size_t> (audio.getNumSamples()));
        // Kept by file name for the comparison of settings at the end, which needs all files
        // measured first.
        crest[name] = stats.crestDb();

        // Each file's line names its peak, RMS, crest factor and latency.
        auto found = false;

        for (const auto& line : juce::StringArray::fromLines (run.output))
            found = found || (line.contains (name) && line.contains ("peak") && line.contains ("RMS")
                              && line.contains ("crest") && line.contains ("latency"));

        EXPECT_TRUE (found) << name << "\n" << run.output;
    }

    // Loaded to learn whether the plug-in publishes its parameters. If it does not, punch cannot
    // be set, so the program is expected to say so in a note, and the test ends before the checks
    // on labels and crest factors.
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);

    if (! publishesParameters (*session))
    {
        EXPECT_TRUE (run.output.contains ("note: the plug-in has no parameter KesmPunch")) << run.output;
        return;
    }

    // Each named as the plug-in shows its setting.
    for (const auto* label : { "punch -100 %", "punch 0 %", "punch 100 %" })
        EXPECT_TRUE (run.output.contains (label)) << label << "\n" << run.output;

    // More punch, sharper transients: the crest factor rises with the setting.
    EXPECT_LT (crest["punch-minus-100.wav"], crest["punch-0.wav"]);
    // Crest factor is peak over RMS in decibels: a peak of 0.25 with an RMS of 0.05 is a ratio of
    // 5, about 14 dB. Both comparisons are strict, so a setting that had no effect would fail, and
    // together they also place -100 below 100.
    EXPECT_LT (crest["punch-0.wav"], crest["punch-100.wav"]);
}
} // namespace
