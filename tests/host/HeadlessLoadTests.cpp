// What loading the modules without an editor does to the host process: the hosts run as
// their own programs with a watch preloaded that records every process started and every
// close of a descriptor that was not open.

#include "tests/host/HostTestSupport.h"

#include "tools/host/AudioFiles.h"

namespace
{
using namespace kestrum::hosttest;

/** Runs a host program with the watch preloaded; returns the watch's lines. */
juce::StringArray watchedRun (const juce::File& program, const juce::StringArray& arguments, ProgramRun& run)
{
    TempFolder folder;
    const auto log = folder / "watch.log";

    // Headless: no display, as in a render server or a host run from a script. (With a display
    // the framework's own plug-in message thread listens to the root window, and counting its
    // windows when another one moves starts its desktop.)
    juce::StringArray command { "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                "LD_PRELOAD=" + juce::String (KESTRUM_TEST_PROCESS_WATCH_SHIM),
                                "KESTRUM_PROCESS_WATCH=" + log.getFullPathName(),
                                // A sanitizer build's runtime must otherwise be the first library.
                                "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0", program.getFullPathName() };
    command.addArray (arguments);
    run = runProgram (juce::File ("/usr/bin/env"), command);

    return juce::StringArray::fromLines (log.loadFileAsString().trim());
}

TEST (HeadlessLoad, TheWatchSeesAProcessAndADoubleClose)
{
    // The watch itself: a program that starts a process and closes a descriptor twice.
    ProgramRun run;
    const auto lines = watchedRun (juce::File ("/bin/sh"), { "-c", "exec 3</dev/null; exec 3<&-; exec 3<&-; /bin/true" }, run);
    EXPECT_TRUE (lines.joinIntoString ("\n").contains ("fork") || lines.joinIntoString ("\n").contains ("exec"))
        << lines.joinIntoString ("\n");
}

TEST (HeadlessLoad, ModulesStartNoProcessAndCloseNothingTwice)
{
    TempFolder folder;
    const auto in = folder / "in.wav";
    juce::String error;
    ASSERT_TRUE (kestrum::host::audiofiles::write (in, drumLoop (48000.0, 0.5), 48000.0, 32, error)) << error;

    struct Case
    {
        const char* name;
        juce::File program;
        juce::StringArray arguments;
    };

    // Load, prepare, process and unload, with state saved and restored, as a host's scan and
    // an offline render do.
    const Case cases[] {
        { "VST3", hostProgram(),
          { "render", "--plugin", vst3Module().getFullPathName(), "--in", in.getFullPathName(), "--out",
            (folder / "vst3.wav").getFullPathName(), "--save-state", (folder / "vst3.state").getFullPathName() } },
        { "VST3 info", hostProgram(), { "info", "--plugin", vst3Module().getFullPathName(), "--load-state", (folder / "vst3.state").getFullPathName() } },
        { "VST2", vst2HostProgram(),
          { "render", "--plugin", vst2Module().getFullPathName(), "--in", in.getFullPathName(), "--out",
            (folder / "vst2.wav").getFullPathName() } },
        { "VST2 check", vst2HostProgram(), { "check", "--plugin", vst2Module().getFullPathName() } },
    };

    for (const auto& c : cases)
    {
        ProgramRun run;
        const auto lines = watchedRun (c.program, c.arguments, run);
        ASSERT_EQ (run.exitCode, 0) << c.name << "\n" << run.output;
        EXPECT_TRUE (lines.isEmpty()) << c.name << ": " << lines.joinIntoString ("; ");
    }
}
} // namespace
