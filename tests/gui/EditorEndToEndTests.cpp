// The built VST3 module's editor in a real window of the project's host, driven by a real pointer.

#include "tests/gui/EditorTestSupport.h"

#include "core/Palette.h"

#include <optional>

using kestrum::test::Pointer;

namespace
{
juce::File testProgramFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}

/** The command-line host: $KESTRUM_HOST, else the one built beside the tests. */
juce::File hostProgram()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("KESTRUM_HOST", {});

    if (fromEnvironment.isNotEmpty())
        return juce::File (fromEnvironment);

    return testProgramFolder().getSiblingFile ("tools").getChildFile ("host").getChildFile ("kestrum-host");
}

/** Screenshots kept in the build tree for whoever looks at a CI run. */
juce::File artefactFolder()
{
    auto folder = testProgramFolder().getChildFile ("editor-screenshots");
    folder.createDirectory();
    return folder;
}

/** One run of the host's editor command, read line by line while it runs. */
class HostRun
{
public:
    explicit HostRun (const juce::StringArray& arguments)
    {
        juce::StringArray command { hostProgram().getFullPathName(), "editor" };
        command.addArray (arguments);
        started = hostProgram().existsAsFile() && process.start (command, juce::ChildProcess::wantStdOut);
    }

    ~HostRun()
    {
        if (process.isRunning())
            process.kill();
    }

    bool hasStarted() const { return started; }

    /** Reads until a line starting with the prefix has arrived, or the host ends; returns it. */
    std::optional<juce::String> waitForLine (const juce::String& prefix)
    {
        for (;;)
        {
            if (output.endsWithChar ('\n'))
                for (const auto& line : juce::StringArray::fromLines (output))
                    if (line.startsWith (prefix))
                        return line;

            // One byte at a time: a larger read waits until the buffer is full, that is until
            // the host has ended.
            char c = 0;

            if (process.readProcessOutput (&c, 1) != 1)
                return std::nullopt;

            output += juce::String::charToString ((juce::juce_wchar) (unsigned char) c);
        }
    }

    /** Everything the host printed, once it has ended. */
    juce::String finish()
    {
        output += process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        return output;
    }

    int getExitCode() { return (int) process.getExitCode(); }

private:
    juce::ChildProcess process;
    juce::String output;
    bool started = false;
};

/** The editor's screen area from the host's "editor: x X, y Y, width W, height H" line. */
juce::Rectangle<int> parseEditorArea (const juce::String& line)
{
    auto number = [&line] (const juce::String& key)
    { return line.fromFirstOccurrenceOf (key + " ", false, false).getIntValue(); };

    return { number ("x"), number ("y"), number ("width"), number ("height") };
}

/** The native window's top-left corner on the screen once the window manager has stopped
    moving it (it may still place and decorate the window after the host has shown it). */
std::optional<juce::Point<int>> settledWindowOrigin (const juce::String& editorLine)
{
    const auto window = (juce::uint64) editorLine.fromLastOccurrenceOf ("window 0x", false, false).getHexValue64();
    std::optional<juce::Point<int>> previous;

    for (int attempt = 0; attempt < 40; ++attempt)
    {
        const auto origin = kestrum::test::windowOrigin (window);

        if (origin && origin == previous)
            return origin;

        previous = origin;
        juce::Thread::sleep (100);
    }

    return std::nullopt;
}

/** A parameter's normalised value in the host's parameter listing, or -1. */
float listedValue (const juce::String& listing, const juce::String& id)
{
    for (const auto& line : juce::StringArray::fromLines (listing))
    {
        auto tokens = juce::StringArray::fromTokens (line.trim(), " ", "\"");
        tokens.removeEmptyStrings();

        if (tokens.size() > 1 && tokens[1] == id)
            return line.fromLastOccurrenceOf ("value ", false, false).getFloatValue();
    }

    return -1.0f;
}

/** Opens the editor at a GUI size, writes its screenshot as an artefact and returns the picture. */
juce::Image screenshotAt (int guiSizeIndex, const juce::String& name)
{
    const auto file = artefactFolder().getChildFile (name);
    file.deleteFile();

    // The host sets the choice parameter by its normalised value: index / 3.
    HostRun run ({ "--set", "GlobalUISize=" + juce::String ((float) guiSizeIndex / 3.0f), "--png", file.getFullPathName() });
    EXPECT_TRUE (run.hasStarted()) << "no host at " << hostProgram().getFullPathName();
    run.finish();
    EXPECT_EQ (run.getExitCode(), 0);

    return juce::ImageFileFormat::loadFrom (file);
}
} // namespace

TEST (EditorEndToEnd, ScreenshotsAtEachEndOfTheSizeRange)
{
    struct Case
    {
        int index;
        const char* file;
        int width, height, side, top;
    };

    for (const auto& c : { Case { 0, "editor-80.png", 306, 355, 12, 40 }, Case { 1, "editor-100.png", 383, 444, 15, 50 },
                           Case { 3, "editor-150.png", 574, 666, 22, 75 } })
    {
        SCOPED_TRACE (c.file);
        const auto image = screenshotAt (c.index, c.file);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);

        // The frame the shell paints: accent side bands, the dark header band.
        EXPECT_EQ (image.getPixelAt (c.side / 2, c.height / 2).withAlpha (1.0f), parv::Palette::accent);
        EXPECT_EQ (image.getPixelAt (c.width - 1 - c.side / 2, c.height / 2).withAlpha (1.0f), parv::Palette::accent);
        EXPECT_EQ (image.getPixelAt (c.width / 2 + 20 * c.width / 383, c.top - 3).withAlpha (1.0f), parv::Palette::panel);
    }
}

TEST (EditorEndToEnd, RealPointerDragsPunchAndSwitchesBypassAsTheHostSeesIt)
{
    ASSERT_TRUE (Pointer::isAvailable()) << "xdotool is needed for real pointer input";

    const auto after = artefactFolder().getChildFile ("editor-after-pointer.png");
    HostRun run ({ "--hold", "4", "--png-after", after.getFullPathName() });
    ASSERT_TRUE (run.hasStarted()) << "no host at " << hostProgram().getFullPathName();

    const auto editorLine = run.waitForLine ("editor: ");
    ASSERT_TRUE (editorLine.has_value()) << run.finish();
    const auto area = parseEditorArea (*editorLine);
    ASSERT_EQ (area.getWidth(), 383);
    ASSERT_TRUE (run.waitForLine ("holding").has_value());

    const auto settled = settledWindowOrigin (*editorLine);
    ASSERT_TRUE (settled.has_value());

    // The Punch knob's upper half (the value box covers its centre), dragged up; then the bypass switch.
    const auto origin = *settled;
    EXPECT_TRUE (Pointer::drag (origin + juce::Point<int> (192, 100), origin + juce::Point<int> (192, 40)));
    EXPECT_TRUE (Pointer::click (origin + juce::Point<int> (267, 26)));
    Pointer::moveTo ({ 1590, 1190 });

    const auto listing = run.finish();
    EXPECT_EQ (run.getExitCode(), 0) << listing;
    EXPECT_GT (listedValue (listing, "KesmPunch"), 0.55f) << listing;
    EXPECT_EQ (listedValue (listing, "GlobalBypass"), 1.0f) << listing;
    EXPECT_EQ (listedValue (listing, "KesmAttack"), 0.5f) << listing;
}
