#include "tests/gui/EditorTestSupport.h"

#include "core/Palette.h"
#include "core/Typefaces.h"

#include <cmath>
#include <functional>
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

TEST (EditorShell, RingTimerPaintsTheKnobOnlyWhileTheRingMoves)
{
    OpenedEditor opened;
    auto& editor = *opened.editor;
    auto& processor = *opened.processor;
    auto& panel = opened.panel();
    editor.stopTimer(); // the test ticks by hand
    processor.levelCollector.prepare (48000.0, 512, 2, 60.0);

    // Counts every paint of an area: a repaint of the knob paints whatever lies over it.
    struct PaintCounter : juce::Component
    {
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    };

    PaintCounter counter, elsewhere;

    for (auto* c : { &counter, &elsewhere })
    {
        c->setInterceptsMouseClicks (false, false);
        panel.addAndMakeVisible (c);
    }

    counter.setBounds (panel.punchKnob.getBounds());
    elsewhere.setBounds (300, 380, 8, 8);

    kestrum::test::OnScreen shown (editor);

    // One tick, then a repaint of a small area away from the knob; once that has been painted,
    // so has whatever the tick asked for.
    auto ticks = [&] (int count, const std::function<void (int)>& beforeEach)
    {
        counter.paints = 0;

        for (int i = 0; i < count; ++i)
        {
            beforeEach (i);
            editor.timerCallback();

            const auto before = elsewhere.paints;
            elsewhere.repaint();

            if (! kestrum::test::pumpUntil ([&] { return elsewhere.paints > before; }, 30000))
                return -1;
        }

        return counter.paints;
    };

    // A sound that dies away: the ring falls and comes to rest.
    pushFrame (processor, 0.9f, 0.9f);
    ASSERT_GE (ticks (3 * processor.levelCollector.getRingLength() + 60, [] (int) {}), 0);

    // Silence in: a second of ticks paints nothing.
    EXPECT_EQ (ticks (60, [] (int) {}), 0);

    // Audio in: the ring follows it, one picture per frame.
    const auto moving = ticks (60, [&] (int i)
                               {
                                   const auto level = 0.5f + 0.4f * std::sin ((float) i * 0.7f);
                                   pushFrame (processor, level, level);
                               });
    EXPECT_GE (moving, 55);

    panel.removeChildComponent (&elsewhere);
    panel.removeChildComponent (&counter);
}

TEST (EditorShell, ARoomierHostWindowKeepsTheDesignCentredAndItsBandsReachTheEdges)
{
    for (const auto& c : sizeCases)
    {
        SCOPED_TRACE (c.percent);
        OpenedEditor opened (c.index);
        auto& editor = *opened.editor;

        // As a host that sizes the view to a window of its own, wider and taller than asked for.
        editor.setSize (c.width + 41, c.height + 20);
        const auto design = editor.getDesignArea();
        EXPECT_EQ (design, juce::Rectangle<int> (20, 10, c.width, c.height));
        EXPECT_EQ (opened.panel().getTransform(),
                   juce::AffineTransform::scale (static_cast<float> (c.percent) / 100.0f).translated (20.0f, 10.0f));

        const auto image = paintShell (editor);
        const auto w = editor.getWidth();
        const auto h = editor.getHeight();

        // The side bands run from the design's inner edge of the band out to the window's edge,
        // the header and footer bands across the room above and below.
        for (const auto x : { 0, 19, 20 + c.side - 1, 20 + c.width - c.side, w - 1 })
            EXPECT_EQ (image.getPixelAt (x, h / 2), parv::Palette::accent) << x;

        for (const auto y : { 0, 10 + c.top - 1, h - 1, 10 + c.height - c.bottom })
            EXPECT_EQ (image.getPixelAt (w / 2, y), parv::Palette::panel) << y;

        EXPECT_EQ (image.getPixelAt (20 + c.side, h / 2), parv::Palette::background);
        EXPECT_EQ (image.getPixelAt (20 + c.width - c.side - 1, h / 2), parv::Palette::background);

        // A new size from the settings menu: the shell asks for it and keeps the new design centred.
        const auto& next = sizeCases[(c.index + 1) % 4];
        opened.toolbar().chooseGuiSize (next.index);
        ASSERT_TRUE (kestrum::test::pumpUntil ([&] { return editor.getWidth() == next.width; }));
        EXPECT_EQ (editor.getDesignArea(), juce::Rectangle<int> (0, 0, next.width, next.height));
    }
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
