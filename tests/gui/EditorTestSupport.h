#pragma once

#include "processor/KestrumAudioProcessor.h"
#include "gui/editor/KestrumAudioProcessorEditor.h"
#include "tests/gui/support/MouseDriver.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <memory>

namespace kestrum::test
{
inline juce::RangedAudioParameter& parameter (KestrumAudioProcessor& processor, const juce::String& id)
{
    auto* p = processor.pluginCore.getValueTreeState().getParameter (id);

    if (p == nullptr)
        throw std::runtime_error ("no parameter " + id.toStdString());

    return *p;
}

/** Sets a parameter from a plain value, as a host's automation would. */
inline void setPlain (KestrumAudioProcessor& processor, const juce::String& id, float plain)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (plain));
}

inline float getPlain (KestrumAudioProcessor& processor, const juce::String& id)
{
    auto& p = parameter (processor, id);
    return p.convertFrom0to1 (p.getValue());
}

/** Every test starts without stored preferences, so that no earlier test decides its defaults. */
inline void forgetPreferences()
{
    TempHome::appData().getChildFile ("Parlovane").getChildFile ("Kestrum").getChildFile ("Kestrum.settings").deleteFile();
}

/** A real processor with its editor, as a host opens it. */
struct OpenedEditor
{
    explicit OpenedEditor (int guiSizeIndex = 1)
    {
        forgetPreferences();
        processor = std::make_unique<KestrumAudioProcessor>();
        setPlain (*processor, "GlobalUISize", (float) guiSizeIndex);
        open();
    }

    ~OpenedEditor()
    {
        editor.reset();
        processor.reset();
    }

    void open()
    {
        editor.reset (dynamic_cast<KestrumAudioProcessorEditor*> (processor->createEditor()));

        if (editor == nullptr)
            throw std::runtime_error ("the processor did not create the product's editor");
    }

    lumvale::KestrumFreeEditor& panel() { return editor->getMainEditor(); }
    parv::Toolbar& toolbar() { return panel().toolbar; }

    std::unique_ptr<KestrumAudioProcessor> processor;
    std::unique_ptr<KestrumAudioProcessorEditor> editor;
};
} // namespace kestrum::test

namespace kestrum::test
{
/** Runs a command line and returns its standard output; empty when it could not start or failed. */
inline juce::String runCommand (const juce::StringArray& command, int timeoutMs = 20000)
{
    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return {};

    const auto output = process.readAllProcessOutput();

    if (! process.waitForProcessToFinish (timeoutMs) || process.getExitCode() != 0)
        return {};

    return output.isEmpty() ? juce::String (" ") : output;
}

/** A real pointer on the X display, through xdotool. */
struct Pointer
{
    static bool isAvailable() { return runCommand ({ "xdotool", "version" }).isNotEmpty(); }

    static bool run (const juce::StringArray& arguments)
    {
        juce::StringArray command { "xdotool" };
        command.addArray (arguments);
        return runCommand (command).isNotEmpty();
    }

    static bool moveTo (juce::Point<int> p) { return run ({ "mousemove", juce::String (p.x), juce::String (p.y) }); }
    static bool click (juce::Point<int> p, int count = 1)
    {
        return moveTo (p) && run ({ "click", "--repeat", juce::String (count), "--delay", "40", "1" });
    }
    static bool drag (juce::Point<int> from, juce::Point<int> to, int steps = 8)
    {
        if (! moveTo (from) || ! run ({ "mousedown", "1" }))
            return false;

        for (int i = 1; i <= steps; ++i)
            if (! moveTo (from + (to - from) * i / steps))
                return false;

        return run ({ "mouseup", "1" });
    }
    /** Positive steps scroll up (button 4), negative down (button 5). */
    static bool wheel (juce::Point<int> p, int steps)
    {
        return moveTo (p) && run ({ "click", "--repeat", juce::String (std::abs (steps)), "--delay", "30",
                                    steps > 0 ? "4" : "5" });
    }
};

/** Where a native window's top-left corner is on the screen, as the X server says (xwininfo
    counts a window manager's frame correctly, which xdotool's geometry does not). */
inline std::optional<juce::Point<int>> windowOrigin (juce::uint64 window)
{
    const auto info = runCommand ({ "xwininfo", "-id", juce::String (window) });
    std::optional<int> x, y;

    for (const auto& line : juce::StringArray::fromLines (info))
    {
        if (line.contains ("Absolute upper-left X:"))
            x = line.fromLastOccurrenceOf (":", false, false).trim().getIntValue();
        else if (line.contains ("Absolute upper-left Y:"))
            y = line.fromLastOccurrenceOf (":", false, false).trim().getIntValue();
    }

    if (! x || ! y)
        return std::nullopt;

    return juce::Point<int> (*x, *y);
}

/** What the X screen shows in the area (in screen pixels), grabbed as a screenshot is, windows
    of every program included; a null image when it cannot be grabbed. */
inline juce::Image grabScreen (juce::Rectangle<int> area)
{
    const auto file = juce::File::createTempFile (".png");
    const auto geometry = juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + "+"
                          + juce::String (area.getX()) + "+" + juce::String (area.getY());
    juce::Image image;

    if (runCommand ({ "import", "-window", "root", "-crop", geometry, "+repage", file.getFullPathName() }).isNotEmpty())
        image = juce::ImageFileFormat::loadFrom (file);

    file.deleteFile();
    return image;
}

/** Shows a component in a top-level window of its own for as long as it lives. */
struct OnScreen
{
    explicit OnScreen (juce::Component& c) : component (c)
    {
        component.setTopLeftPosition (1100, 650);
        component.addToDesktop (0);
        component.setVisible (true);
        pumpUntil ([this] { return component.isShowing() && component.getPeer() != nullptr; });
        window = (juce::uint64) (juce::pointer_sized_uint) component.getPeer()->getNativeHandle();
        pumpUntil ([this] { return getScreenOrigin().has_value(); });
    }

    ~OnScreen() { component.removeFromDesktop(); }

    /** Where the window's top-left corner is on the screen now, as the X server says. */
    std::optional<juce::Point<int>> getScreenOrigin() const { return windowOrigin (window); }

    /** A point of the component in screen coordinates. */
    juce::Point<int> toScreen (juce::Point<int> local) const { return getScreenOrigin().value_or (juce::Point<int>()) + local; }

    juce::Component& component;
    juce::uint64 window = 0;
};
} // namespace kestrum::test
