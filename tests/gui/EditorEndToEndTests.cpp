// The built VST3 module's editor in a real window of the project's host, driven by a real pointer.

#include "tests/gui/EditorTestSupport.h"

#include "core/Palette.h"

#include <algorithm>
#include <map>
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

/** Writes a picture that a failing check looked at next to the other artefacts. */
void savePicture (const juce::Image& image, const juce::String& name)
{
    const auto file = artefactFolder().getChildFile (name);
    file.deleteFile();

    if (juce::FileOutputStream out (file); out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
}

/** One run of the host's editor command, read line by line while it runs; the environment
    entries (NAME=VALUE) are the host's in addition to ours. */
class HostRun
{
public:
    explicit HostRun (const juce::StringArray& arguments, const juce::StringArray& environment = {})
    {
        juce::StringArray command;

        if (! environment.isEmpty())
        {
            command.add ("env");
            command.addArray (environment);
        }

        command.addArray ({ hostProgram().getFullPathName(), "editor" });
        command.addArray (arguments);
        // With what the host says on its error stream: a failing run then tells why.
        started = hostProgram().existsAsFile()
                  && process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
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
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;

    // Two readings in a row alike, a tenth of a second apart.
    while (juce::Time::getMillisecondCounter() < deadline)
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

juce::String sizeSetting (int guiSizeIndex)
{
    // The host sets the choice parameter by its normalised value: index / 3.
    return "GlobalUISize=" + juce::String ((float) guiSizeIndex / 3.0f);
}

/** Runs the host's editor command with a screenshot, writes it as an artefact and returns it. */
juce::Image hostScreenshot (const juce::String& name, juce::StringArray arguments, const juce::StringArray& environment = {})
{
    const auto file = artefactFolder().getChildFile (name);
    file.deleteFile();

    arguments.addArray ({ "--png", file.getFullPathName() });
    HostRun run (arguments, environment);
    EXPECT_TRUE (run.hasStarted()) << "no host at " << hostProgram().getFullPathName();
    const auto output = run.finish();
    EXPECT_EQ (run.getExitCode(), 0) << output;

    return juce::ImageFileFormat::loadFrom (file);
}

/** Opens the editor at a GUI size, writes its screenshot as an artefact and returns the picture. */
juce::Image screenshotAt (int guiSizeIndex, const juce::String& name)
{
    return hostScreenshot (name, { "--set", sizeSetting (guiSizeIndex) });
}

/** Pixels whose colour differs by more than the tolerance in a channel. */
int countDifferentPixels (const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight() + 1;

    int different = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);
            const auto apart = juce::jmax (std::abs ((int) p.getRed() - (int) q.getRed()),
                                           std::abs ((int) p.getGreen() - (int) q.getGreen()),
                                           std::abs ((int) p.getBlue() - (int) q.getBlue()));
            different += apart > tolerance ? 1 : 0;
        }
    }

    return different;
}

//==============================================================================
/** The editor in the host, held open for a pointer to drive until released; the parameter
    listing that the host prints afterwards is what the host sees. */
class HeldEditor
{
public:
    explicit HeldEditor (juce::StringArray arguments)
        : releaseFile (juce::File::createTempFile (".release"))
    {
        releaseFile.deleteFile();
        arguments.addArray ({ "--hold", "300", "--release", releaseFile.getFullPathName() });
        run = std::make_unique<HostRun> (arguments);

        if (! run->hasStarted())
            return;

        if (const auto line = run->waitForLine ("editor: "))
        {
            size = parseEditorArea (*line).getBottomRight() - parseEditorArea (*line).getTopLeft();

            if (run->waitForLine ("holding").has_value())
                origin = settledWindowOrigin (*line);
        }
    }

    ~HeldEditor() { releaseFile.deleteFile(); }

    bool isOpen() const { return origin.has_value(); }

    /** A point of the editor, in the editor's own pixels, on the screen. */
    juce::Point<int> at (juce::Point<int> local) const { return *origin + local; }
    juce::Rectangle<int> getScreenArea() const { return { origin->x, origin->y, size.x, size.y }; }

    /** Ends the hold; the host lists the parameters and quits. */
    juce::String release()
    {
        Pointer::moveTo ({ 1590, 1190 });
        releaseFile.create();
        listing = run->finish();
        exitCode = run->getExitCode();
        return listing;
    }

    juce::String listing;
    int exitCode = -1;

private:
    juce::File releaseFile;
    std::unique_ptr<HostRun> run;
    juce::Point<int> size;
    std::optional<juce::Point<int>> origin;
};

/** What the screen shows of the editor, grabbed until two grabs in a row agree. */
std::optional<juce::Image> settledPicture (const HeldEditor& editor, const std::function<bool (const juce::Image&)>& accept)
{
    // Generous: under a sanitizer on a busy machine a tip may take many seconds to come and go.
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    juce::Image previous;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        const auto current = kestrum::test::grabScreen (editor.getScreenArea());

        if (current.isValid() && previous.isValid() && countDifferentPixels (current, previous) == 0 && accept (current))
            return current;

        previous = current;
    }

    return std::nullopt;
}

/** The pixels where two pictures of one size differ clearly: a part of the editor painted again
    may come out a step of antialiasing apart. */
std::vector<juce::Point<int>> clearlyDifferingPixels (const juce::Image& a, const juce::Image& b)
{
    std::vector<juce::Point<int>> pixels;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);
            const auto distance = std::abs ((int) p.getRed() - (int) q.getRed()) + std::abs ((int) p.getGreen() - (int) q.getGreen())
                                  + std::abs ((int) p.getBlue() - (int) q.getBlue());

            if (distance > 12)
                pixels.push_back ({ x, y });
        }
    }

    return pixels;
}

juce::Rectangle<int> differingArea (const juce::Image& a, const juce::Image& b)
{
    juce::Rectangle<int> area;

    for (const auto pixel : clearlyDifferingPixels (a, b))
        area = area.getUnion ({ pixel.x, pixel.y, 1, 1 });

    return area;
}

/** Whether two pictures show the same: the software renderer does not draw every edge quite the
    same for every repainted region (the region's origin moves where its sub-pixel steps fall), so
    a curve that a tip covered may come back a few pixels apart; a tip, even a leftover line of
    one, differs in far more. */
bool showsTheSame (const juce::Image& a, const juce::Image& b)
{
    return clearlyDifferingPixels (a, b).size() <= 16;
}

/** Whether each edge of a shown tooltip is its accent outline: a tooltip cut off by the editor's
    edge shows its dark fill or its white letters there instead. */
bool hasItsWholeOutline (const juce::Image& picture, juce::Rectangle<int> tip)
{
    auto isOutline = [] (juce::Colour c) { return (int) c.getRed() - (int) c.getBlue() >= 12; };

    auto share = [&] (juce::Point<int> start, juce::Point<int> step, int count)
    {
        int outline = 0;

        for (int i = 0; i < count; ++i)
            outline += isOutline (picture.getPixelAt (start.x + step.x * i, start.y + step.y * i)) ? 1 : 0;

        return (float) outline / (float) count;
    };

    const auto w = tip.getWidth();
    const auto h = tip.getHeight();

    return share (tip.getTopLeft(), { 1, 0 }, w) > 0.75f && share ({ tip.getX(), tip.getBottom() - 1 }, { 1, 0 }, w) > 0.75f
           && share (tip.getTopLeft(), { 0, 1 }, h) > 0.75f && share ({ tip.getRight() - 1, tip.getY() }, { 0, 1 }, h) > 0.75f;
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
    HeldEditor editor ({ "--png-after", after.getFullPathName() });
    ASSERT_TRUE (editor.isOpen()) << editor.release();

    // The Punch knob's upper half (the value box covers its centre), dragged up; then the bypass switch.
    EXPECT_TRUE (Pointer::drag (editor.at ({ 192, 100 }), editor.at ({ 192, 40 })));
    EXPECT_TRUE (Pointer::click (editor.at ({ 267, 26 })));

    const auto listing = editor.release();
    EXPECT_EQ (editor.exitCode, 0) << listing;
    EXPECT_GT (listedValue (listing, "KesmPunch"), 0.55f) << listing;
    EXPECT_EQ (listedValue (listing, "GlobalBypass"), 1.0f) << listing;
    EXPECT_EQ (listedValue (listing, "KesmAttack"), 0.5f) << listing;
}

TEST (EditorEndToEnd, LevelReadoutsAboveTheFadersTakeARealDrag)
{
    ASSERT_TRUE (Pointer::isAvailable()) << "xdotool is needed for real pointer input";

    HeldEditor editor ({});
    ASSERT_TRUE (editor.isOpen()) << editor.release();

    // The readouts lie under the toolbar's strip, which must let the pointer through to them.
    EXPECT_TRUE (Pointer::drag (editor.at ({ 43, 64 }), editor.at ({ 43, 4 })));
    EXPECT_TRUE (Pointer::drag (editor.at ({ 340, 58 }), editor.at ({ 340, 118 })));

    const auto listing = editor.release();
    EXPECT_EQ (editor.exitCode, 0) << listing;
    EXPECT_GT (listedValue (listing, "InputGain"), 0.6f) << listing;
    EXPECT_GE (listedValue (listing, "GlobalOutputVolume"), 0.0f) << listing;
    EXPECT_LT (listedValue (listing, "GlobalOutputVolume"), 0.4f) << listing;
}

TEST (EditorEndToEnd, EveryTooltipShowsWhollyInsideTheEditor)
{
    ASSERT_TRUE (Pointer::isAvailable()) << "xdotool is needed for real pointer input";

    struct Place
    {
        const char* control;
        juce::Point<int> at; // in base units of the editor
    };

    // Every control whose tooltip the panel can show (the veil hides the others'), the knob
    // on both sides of the editor's middle, where the tip turns from the pointer's right to its left.
    const Place places[] { { "Punch knob, left", { 125, 100 } },  { "Punch knob, just left of the middle", { 185, 100 } },
                           { "Punch knob, right", { 260, 100 } }, { "Punch value", { 192, 159 } },
                           { "input readout", { 43, 61 } },       { "output readout", { 340, 61 } },
                           { "input fader", { 51, 160 } },        { "output fader", { 333, 160 } } };

    struct Size
    {
        int index;
        float scale;
    };

    for (const auto& size : { Size { 1, 1.0f }, Size { 3, 1.5f } })
    {
        const auto scale = size.scale;
        SCOPED_TRACE (scale);
        HeldEditor editor ({ "--set", sizeSetting (size.index) });
        ASSERT_TRUE (editor.isOpen()) << editor.release();
        auto at = [&] (juce::Point<int> base) { return editor.at ((base.toFloat() * scale).roundToInt()); };

        // A click makes the plug-in's window the active one: only then does it show tooltips.
        // Resting on the big label, nothing shows a tip.
        ASSERT_TRUE (Pointer::click (at ({ 230, 40 })));
        ASSERT_TRUE (Pointer::moveTo (at ({ 192, 262 })));
        const auto plain = settledPicture (editor, [] (const juce::Image&) { return true; });
        ASSERT_TRUE (plain.has_value());

        for (const auto& place : places)
        {
            SCOPED_TRACE (place.control);
            juce::Rectangle<int> tip;
            auto whole = false;

            // A tip that is cut off is cut off every time it shows; a second showing only guards
            // against a picture taken while the display was still settling on a busy machine.
            for (int showing = 0; showing < 2 && ! whole; ++showing)
            {
                ASSERT_TRUE (Pointer::moveTo (at ({ 192, 262 })));
                const auto rest = settledPicture (editor, [&] (const juce::Image& p) { return showsTheSame (p, *plain); });

                if (! rest.has_value())
                {
                    // Kept for a look at what stayed: the picture before the tips and the one now.
                    const auto now = kestrum::test::grabScreen (editor.getScreenArea());
                    savePicture (*plain, "tooltip-plain.png");
                    savePicture (now, "tooltip-not-plain.png");
                    const auto said = editor.release();
                    FAIL() << "the editor does not look as before once the pointer rests again (differs at "
                           << differingArea (now, *plain).toString() << "; host exit " << editor.exitCode << "):\n" << said;
                }

                // The tip is what differs from the editor as it is now, stray edge pixels and all.
                ASSERT_TRUE (Pointer::moveTo (at (place.at) - juce::Point<int> (1, 0)));
                ASSERT_TRUE (Pointer::moveTo (at (place.at)));
                const auto withTip = settledPicture (editor, [&] (const juce::Image& p) { return ! showsTheSame (p, *rest); });
                ASSERT_TRUE (withTip.has_value()) << "no tooltip shows";

                tip = differingArea (*withTip, *rest);
                whole = hasItsWholeOutline (*withTip, tip);
            }

            EXPECT_GT (tip.getWidth(), 40 * scale) << tip.toString();
            EXPECT_TRUE (whole) << "cut off at " << tip.toString();
        }

        editor.release();
        EXPECT_EQ (editor.exitCode, 0);
    }
}

TEST (EditorEndToEnd, BypassVeilMeetsTheBandsWithoutSeamsAtEverySize)
{
    struct Case
    {
        int index, side, top, bottom;
    };

    for (const auto& c : { Case { 0, 12, 40, 22 }, Case { 1, 15, 50, 28 }, Case { 2, 18, 62, 35 }, Case { 3, 22, 75, 42 } })
    {
        SCOPED_TRACE (c.index);
        const auto image = hostScreenshot ("editor-bypassed-" + juce::String (c.index) + ".png",
                                           { "--set", sizeSetting (c.index), "--set", "GlobalBypass=1" });
        ASSERT_TRUE (image.isValid());
        const auto w = image.getWidth();
        const auto h = image.getHeight();

        // The side bands are accent from top to bottom: no pixel of them is partly veiled.
        for (const auto x : { 0, c.side - 1, w - c.side, w - 1 })
            for (int y = 0; y < h; ++y)
                ASSERT_EQ (image.getPixelAt (x, y).withAlpha (1.0f), parv::Palette::accent) << x << ", " << y;

        // The body's first and last columns are veiled as wholly as the columns beside them,
        // from the header to the footer.
        for (const auto& [x, inner] : { std::pair { c.side, c.side + 1 }, std::pair { w - c.side - 1, w - c.side - 2 } })
            for (int y = c.top; y < h - c.bottom; ++y)
                ASSERT_EQ (image.getPixelAt (x, y), image.getPixelAt (inner, y)) << x << ", " << y;

        // The body's last row above the footer is veiled like the one above it.
        EXPECT_EQ (image.getPixelAt (c.side, h - c.bottom - 1), image.getPixelAt (c.side, h - c.bottom - 2));
    }
}

TEST (EditorEndToEnd, AHostsWiderViewKeepsTheDesignCentredInItsFrame)
{
    // As a host whose window is at least 419 pixels wide: it sizes the plug-in's view to its
    // window through the view's onSize.
    struct Case
    {
        int index, width, height, side;
    };

    for (const auto& c : { Case { 0, 306, 355, 12 }, Case { 1, 383, 444, 15 } })
    {
        SCOPED_TRACE (c.index);
        const auto own = screenshotAt (c.index, "editor-own-" + juce::String (c.index) + ".png");
        const auto wide = hostScreenshot ("editor-in-wider-view-" + juce::String (c.index) + ".png",
                                          { "--set", sizeSetting (c.index), "--view-at-least", "419x1" });
        ASSERT_TRUE (own.isValid());
        ASSERT_TRUE (wide.isValid());
        ASSERT_EQ (wide.getWidth(), 419);
        ASSERT_EQ (wide.getHeight(), c.height);

        // The design as the editor draws it at its own size, in the middle (moved by whole pixels:
        // its edges may come out a step of antialiasing apart)...
        const auto left = (419 - c.width) / 2;
        EXPECT_EQ (countDifferentPixels (wide.getClippedImage ({ left, 0, c.width, c.height }), own, 2), 0);

        // ...and the room beside it belongs to the side bands.
        for (int y = 0; y < c.height; y += 3)
            for (const auto x : { 0, left - 1, left + c.width, 418 })
                ASSERT_EQ (wide.getPixelAt (x, y).withAlpha (1.0f), parv::Palette::accent) << x << ", " << y;
    }
}

TEST (EditorEndToEnd, EditorLooksTheSameWithoutSystemFonts)
{
    juce::TemporaryFile emptyFolder;
    ASSERT_TRUE (emptyFolder.getFile().createDirectory());

    // The framework finds fonts only in the folders that JUCE_FONT_PATH names, and no fontconfig file.
    const juce::StringArray noSystemFonts { "JUCE_FONT_PATH=" + emptyFolder.getFile().getFullPathName(),
                                            "FONTCONFIG_FILE=/nonexistent/fonts.conf" };

    for (int index = 0; index < 4; ++index)
    {
        SCOPED_TRACE (index);
        const auto with = screenshotAt (index, "editor-fonts-" + juce::String (index) + ".png");
        const auto without = hostScreenshot ("editor-no-system-fonts-" + juce::String (index) + ".png",
                                             { "--set", sizeSetting (index) }, noSystemFonts);
        ASSERT_TRUE (with.isValid());
        ASSERT_TRUE (without.isValid());
        EXPECT_EQ (countDifferentPixels (with, without), 0);
    }

    emptyFolder.getFile().deleteRecursively();
}

TEST (EditorEndToEnd, TextIsTheSizeThatTheWindowsModuleDrawsIt)
{
    // The Windows module's editor at 100 %, as the Windows checks take it under Wine.
    const juce::File windowsShot (juce::SystemStats::getEnvironmentVariable ("KESTRUM_WINDOWS_EDITOR_SHOT", {}));

    if (! windowsShot.existsAsFile())
        GTEST_SKIP() << "no screenshot of the Windows module's editor (KESTRUM_WINDOWS_EDITOR_SHOT, the Windows checks)";

    const auto windows = juce::ImageFileFormat::loadFrom (windowsShot);
    const auto here = screenshotAt (1, "editor-100-beside-windows.png");
    ASSERT_EQ (windows.getBounds(), juce::Rectangle<int> (0, 0, 383, 444));
    ASSERT_EQ (here.getBounds(), windows.getBounds());

    // The width of a label's letters: the pixels apart from the area's most common colour.
    auto textWidth = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        std::map<juce::uint32, int> counts;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ++counts[image.getPixelAt (x, y).getARGB()];

        const auto background = juce::Colour (std::max_element (counts.begin(), counts.end(),
                                                                [] (auto& a, auto& b) { return a.second < b.second; })->first);
        auto left = area.getRight(), right = area.getX() - 1;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                const auto distance = std::abs ((int) c.getRed() - (int) background.getRed())
                                      + std::abs ((int) c.getGreen() - (int) background.getGreen())
                                      + std::abs ((int) c.getBlue() - (int) background.getBlue());

                if (distance > 60)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                }
            }

        return right - left + 1;
    };

    struct Label
    {
        const char* text;
        juce::Rectangle<int> area;
    };

    for (const auto& label : { Label { "PUNCHINESS", { 105, 251, 175, 20 } }, Label { "Kestrum", { 67, 0, 80, 52 } },
                               Label { "Parlovane", { 26, 416, 100, 28 } }, Label { "Transient Shaper", { 158, 416, 200, 28 } } })
    {
        SCOPED_TRACE (label.text);
        const auto onWindows = textWidth (windows, label.area);
        const auto onThisPlatform = textWidth (here, label.area);
        ASSERT_GT (onWindows, 20);
        EXPECT_LE ((float) std::abs (onThisPlatform - onWindows), (float) onWindows * 0.04f)
            << onThisPlatform << " pixels here, " << onWindows << " on Windows";
    }
}
