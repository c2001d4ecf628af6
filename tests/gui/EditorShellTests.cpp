#include "tests/gui/EditorTestSupport.h"

#include "core/Palette.h"
#include "core/Typefaces.h"

#include <cmath>
#include <vector>

using kestrum::test::OpenedEditor;

namespace
{
struct SizeCase
{
    int index;
    int percent;
    int width, height;
    int top, bottom, side;
};

const SizeCase sizeCases[] {
    { 0, 80, 306, 355, 40, 22, 12 },
    { 1, 100, 383, 444, 50, 28, 15 },
    { 2, 125, 478, 555, 62, 35, 18 },
    { 3, 150, 574, 666, 75, 42, 22 },
};

juce::Image paintShell (KestrumAudioProcessorEditor& editor)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    editor.paint (g);
    return image;
}

/** Pushes one frame of constant levels per channel into the processor's collector. */
void pushFrame (KestrumAudioProcessor& processor, float left, float right)
{
    auto& collector = processor.levelCollector;
    std::vector<float> l ((size_t) collector.getSamplesPerFrame(), left), r ((size_t) collector.getSamplesPerFrame(), right);
    const float* channels[] { l.data(), r.data() };
    collector.pushSamples (channels, (int) l.size(), 1);
}
} // namespace

TEST (EditorShell, EachGuiSizeGivesItsShellSizeAndFrameBands)
{
    for (const auto& c : sizeCases)
    {
        SCOPED_TRACE (c.percent);
        OpenedEditor opened (c.index);
        auto& editor = *opened.editor;

        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
        EXPECT_EQ (opened.panel().getBounds(), juce::Rectangle<int> (0, 0, 383, 444));
        EXPECT_EQ (opened.panel().getTransform(), juce::AffineTransform::scale (static_cast<float> (c.percent) / 100.0f));
        EXPECT_FALSE (editor.isResizable());

        const auto image = paintShell (editor);
        const auto midX = c.width / 2, midY = c.height / 2;

        EXPECT_EQ (image.getPixelAt (midX, c.top - 1), parv::Palette::panel);
        EXPECT_EQ (image.getPixelAt (midX, c.top), parv::Palette::background);
        EXPECT_EQ (image.getPixelAt (midX, c.height - c.bottom), parv::Palette::panel);
        EXPECT_EQ (image.getPixelAt (midX, c.height - c.bottom - 1), parv::Palette::background);
        EXPECT_EQ (image.getPixelAt (c.side - 1, midY), parv::Palette::accent);
        EXPECT_EQ (image.getPixelAt (c.side, midY), parv::Palette::background);
        EXPECT_EQ (image.getPixelAt (c.width - c.side, midY), parv::Palette::accent);
        EXPECT_EQ (image.getPixelAt (c.width - c.side - 1, midY), parv::Palette::background);
        // The side bands cover the corners of the top and bottom bands.
        EXPECT_EQ (image.getPixelAt (0, 0), parv::Palette::accent);
        EXPECT_EQ (image.getPixelAt (c.width - 1, c.height - 1), parv::Palette::accent);
    }
}

TEST (EditorShell, RescalesOnlyWhenTheSizeRecordsMessageArrives)
{
    OpenedEditor opened;
    auto& editor = *opened.editor;
    auto& record = opened.toolbar().editorInfo;

    record.setScaleIndex (3);
    EXPECT_EQ (editor.getWidth(), 383);

    // Another broadcaster's message does not rescale, even with a new size pending.
    juce::ChangeBroadcaster other;
    editor.changeListenerCallback (&other);
    EXPECT_EQ (editor.getWidth(), 383);

    ASSERT_TRUE (kestrum::test::pumpUntil ([&] { return editor.getWidth() == 574; }));
    EXPECT_EQ (editor.getHeight(), 666);
    EXPECT_EQ (opened.panel().getBounds(), juce::Rectangle<int> (0, 0, 383, 444));

    // A host change of the size parameter while the editor is open changes nothing until the next opening.
    kestrum::test::setPlain (*opened.processor, "GlobalUISize", 0.0f);
    kestrum::test::pumpPending();
    EXPECT_EQ (editor.getWidth(), 574);
    opened.open();
    EXPECT_EQ (opened.editor->getWidth(), 306);
}

TEST (EditorShell, LevelRingFollowsTheCollectorFrames)
{
    OpenedEditor opened;
    auto& editor = *opened.editor;
    auto& processor = *opened.processor;
    auto& knob = opened.panel().punchKnob;
    editor.stopTimer(); // the test ticks by hand

    processor.levelCollector.prepare (44100.0, 512, 2, 60.0);
    const auto ringLength = processor.levelCollector.getRingLength();

    pushFrame (processor, 0.5f, 0.7f);
    editor.timerCallback();
    const auto high = std::sin (0.7f * 1.5707964f);
    EXPECT_FLOAT_EQ (knob.getRingLevel(), high);

    // Ticks without a frame leave the ring where it is, as long as the collector still waits.
    for (int i = 0; i < ringLength; ++i)
        editor.timerCallback();
    EXPECT_FLOAT_EQ (knob.getRingLevel(), high);

    // Then the collector reports silence and the ring closes a fifth of the way per tick.
    editor.timerCallback();
    EXPECT_FLOAT_EQ (knob.getRingLevel(), high * 0.8f);
    editor.timerCallback();
    EXPECT_FLOAT_EQ (knob.getRingLevel(), high * 0.8f * 0.8f);

    // A louder frame takes the ring to its target on the same tick.
    pushFrame (processor, 0.9f, 0.2f);
    editor.timerCallback();
    EXPECT_FLOAT_EQ (knob.getRingLevel(), std::sin (0.9f * 1.5707964f));
}

TEST (EditorShell, LevelRingEdgeCases)
{
    OpenedEditor opened;
    opened.editor->stopTimer();
    auto& panel = opened.panel();
    auto& knob = panel.punchKnob;

    panel.updateLevelRing ({ 0.5f, 0.7f });
    const auto high = std::sin (0.7f * 1.5707964f);
    EXPECT_NEAR (high, 0.891f, 0.001f);
    EXPECT_FLOAT_EQ (knob.getRingLevel(), high);

    panel.updateLevelRing ({ 0.0f });
    EXPECT_FLOAT_EQ (knob.getRingLevel(), high * 0.8f);

    panel.updateLevelRing ({});
    EXPECT_FLOAT_EQ (knob.getRingLevel(), high * 0.8f);

    panel.updateLevelRing ({ 3.0f, 0.1f });
    EXPECT_FLOAT_EQ (knob.getRingLevel(), 1.0f);

    knob.setRingLevel (0.0f);
    panel.updateLevelRing ({ -0.5f });
    EXPECT_FLOAT_EQ (knob.getRingLevel(), 0.0f);
}

TEST (EditorShell, TheEditorOpenedLastLendsTheDefaultLook)
{
    auto first = std::make_unique<OpenedEditor>();
    auto* firstLook = dynamic_cast<CustomLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel());
    ASSERT_NE (firstLook, nullptr);
    EXPECT_EQ (firstLook->getTypefaceForFont (juce::Font (12.0f)).get(), parv::latoRegular.get());

    auto second = std::make_unique<OpenedEditor>();
    auto* secondLook = &juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_NE (secondLook, firstLook);
    EXPECT_NE (dynamic_cast<CustomLookAndFeel*> (secondLook), nullptr);

    // Closing the last editor leaves the framework's own look as the default, not the other editor's.
    second.reset();
    EXPECT_EQ (dynamic_cast<CustomLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    first.reset();
}
