// The VST2 module, driven by the plain VST 2.4 host in its own process.

#include "tests/host/HostTestSupport.h"

#include "tools/host/AudioFiles.h"

namespace
{
using namespace kestrum::hosttest;

/** "key: value" lines of the host's report. */
juce::StringPairArray reportLines (const juce::String& output)
{
    juce::StringPairArray lines;

    // Indented lines and lines without a separator are skipped. The split is at the first
    // separator, so a value may contain another one, and a repeated key keeps its last value.
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.contains (": ") && ! line.startsWith (" "))
            lines.set (line.upToFirstOccurrenceOf (": ", false, false), line.fromFirstOccurrenceOf (": ", false, false));

    return lines;
}

TEST (Vst2Module, RunsItsWholeLifecycleInThePlainHost)
{
    const auto run = runProgram (vst2HostProgram(), { "check", "--plugin", vst2Module().getFullPathName() });
    // The exit code comes first because the text checks mean little if the host stopped early. The
    // output is attached to each failure, since the checks themselves ran in another process.
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("check: passed")) << run.output;
    EXPECT_FALSE (run.output.contains ("FAIL")) << run.output;
}

TEST (Vst2Module, AnswersTheHostsBypassAndItsOtherQuestions)
{
    // Each of these reaches the effect only under the interface's own opcode numbers.
    const auto run = runProgram (vst2HostProgram(), { "check", "--plugin", vst2Module().getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // These strings must match the host program's wording exactly, so a change of text there has
    // to be made here too. Looking for each line also catches a step that was never run, which a
    // zero exit code alone would not show.
    for (const auto* step : { "ok: effCanDo \"bypass\" answers 1", "ok: effSetBypass answers 1",
                              "ok: bypassed: the input delayed by initialDelay", "ok: bypass switches with a ramp, not a step",
                              "ok: processed again after the bypass, as before it",
                              "ok: effGetInputProperties: an active pin of the input's speaker arrangement",
                              "ok: initialDelay before the first effMainsChanged is the latency" })
        EXPECT_TRUE (run.output.contains (step)) << step << "\n" << run.output;

    // The tail: none beyond the latency (the framework's wrapper answers 0 s as 0 samples).
    EXPECT_TRUE (run.output.contains ("tail size: 0 samples")) << run.output;
}

TEST (Vst2Module, AnswersWithTheProductsIdentity)
{
    const auto run = runProgram (vst2HostProgram(), { "info", "--plugin", vst2Module().getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto report = reportLines (run.output);

    // A key missing from the report reads as an empty string, so a lost line fails its comparison
    // instead of passing unnoticed.
    EXPECT_EQ (report["effect name"], "Kestrum-Free");
    EXPECT_EQ (report["vendor"], "Parlovane");
    EXPECT_EQ (report["product"], "Kestrum-Free");
    // The trailing space ends the version number: 1.0.10 would not match.
    EXPECT_TRUE (report["vendor version"].startsWith ("1.0.1 ")) << report["vendor version"];
    EXPECT_TRUE (report["unique id"].startsWith ("Kszf ")) << report["unique id"];
    EXPECT_EQ (report["inputs"], "2");
    EXPECT_EQ (report["outputs"], "2");
    EXPECT_EQ (report["programs"], "1");
    EXPECT_EQ (report["has editor"], "yes");
    EXPECT_EQ (report["synth"], "no");
}

TEST (Vst2Module, SoundsLikeTheVst3Module)
{
    TempFolder folder;
    const auto out = folder / "vst2.wav";

    // Without an input file the VST2 host renders the same drum loop as the demo.
    const auto run = runProgram (vst2HostProgram(), { "render", "--plugin", vst2Module().getFullPathName(), "--out",
                                                      out.getFullPathName(), "--block", "512", "--align" });
    // The file is read only after the host has exited with success, so a failed render is reported
    // with its own output and not as an unreadable file.
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::AudioBuffer<float> fromVst2;
    double fileRate = 0.0;
    juce::String error;
    ASSERT_TRUE (kestrum::host::audiofiles::read (out, fromVst2, fileRate, error)) << error;

    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);
    // The block size and latency alignment match the arguments given to the VST2 host. Without
    // alignment on both sides a difference in delay would be measured as a difference in sound.
    session->prepare (48000.0, 512);
    const auto fromVst3 = session->render (drumLoop(), 512, true);

    // A small tolerance is allowed because one of the two signals has passed through an audio
    // file.
    EXPECT_LT (maxDifference (fromVst2, fromVst3), 1.0e-6f);
}

TEST (Vst2Module, StateMovesBetweenTheVst3AndVst2Modules)
{
    TempFolder folder;
    const auto fromVst3 = folder / "from-vst3.state";
    const auto fromVst2 = folder / "from-vst2.state";

    // The VST3 module writes its state with a parameter moved, the VST2 module takes it in and
    // hands it back unchanged: the two formats share one state.
    juce::StringArray vst3Arguments { "info", "--plugin", vst3Module().getFullPathName(), "--save-state",
                                      fromVst3.getFullPathName() };

    {
        // This session only answers whether the parameters are published. The inner scope closes
        // it before the host programs start; the state itself is written by a separate process.
        auto session = loadPlugin();
        ASSERT_NE (session, nullptr);

        if (publishesParameters (*session))
            vst3Arguments.addArray ({ "--set", "KesmPunch=0.8" });
    }

    const auto saved = runProgram (hostProgram(), vst3Arguments);
    ASSERT_EQ (saved.exitCode, 0) << saved.output;

    // One run both loads and saves, with no parameter set in between, so a difference in the bytes
    // comes from the VST2 module's own reading or writing of the state.
    const auto moved = runProgram (vst2HostProgram(), { "info", "--plugin", vst2Module().getFullPathName(), "--load-state",
                                                        fromVst3.getFullPathName(), "--save-state",
                                                        fromVst2.getFullPathName() });
    ASSERT_EQ (moved.exitCode, 0) << moved.output;

    juce::MemoryBlock a, b;
    // Both reads must succeed before the comparison, since two blocks left empty by failed reads
    // would compare equal.
    ASSERT_TRUE (fromVst3.loadFileAsData (a));
    ASSERT_TRUE (fromVst2.loadFileAsData (b));
    EXPECT_EQ (a, b);
}
} // namespace
