/*
 * Hosts the main panel, which keeps its bounds in unscaled design units while an affine transform
 * sizes and places it in editor pixels. A change of the toolbar's editorInfo runs applyScale and a
 * host resize runs resized; both lead to layOutPanel. Layout and painting take their geometry from
 * getDesignArea and getBands, so the panel and the coloured frame agree. A timer carries levels
 * from the processor to the panel.
 */
#include "gui/editor/KestrumAudioProcessorEditor.h"

#include "processor/KestrumAudioProcessor.h"
#include "core/Palette.h"
#include "core/Typefaces.h"

KestrumAudioProcessorEditor::KestrumAudioProcessorEditor (KestrumAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      audioProcessor (processorToEdit),
      mainEditor (processorToEdit.pluginCore)
{
    // The image manager learns the display here: only an editor needs the windowing system.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        processorToEdit.pluginCore.getImageManager().setDisplayScale (display->scale);

    // JUCE requires an editor to have a size by the end of its constructor; this call provides it.
    applyScale();
    addAndMakeVisible (mainEditor);

    // The default look applies to the whole process, not just this editor. It must be installed
    // before the next line, which sets the typeface on whichever look is the default.
    juce::LookAndFeel::setDefaultLookAndFeel (&customLookAndFeel);
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (parv::latoRegular);

    mainEditor.toolbar.editorInfo.addChangeListener (this);

    // Ceiling of 1000 / 60: the collector closes 60 frames a second.
    startTimer (17);
}

KestrumAudioProcessorEditor::~KestrumAudioProcessorEditor()
{
    mainEditor.toolbar.editorInfo.removeChangeListener (this);
    stopTimer();
}

void KestrumAudioProcessorEditor::applyScale()
{
    const auto& info = mainEditor.toolbar.editorInfo;
    const auto s = info.getScaleFactor();

    setSize ((int) (s * info.width), (int) (s * info.height));
    // Deliberately unscaled, since the transform set in layOutPanel does the enlarging.
    mainEditor.setBounds (0, 0, (int) info.width, (int) info.height);
    // setSize triggers resized only when the size differs, so the transform is also refreshed
    // here.
    layOutPanel();
}

juce::Rectangle<int> KestrumAudioProcessorEditor::getDesignArea() const
{
    const auto& info = mainEditor.toolbar.editorInfo;
    const auto s = info.getScaleFactor();
    const auto w = (int) (s * info.width);
    const auto h = (int) (s * info.height);

    // A design 800 wide in an editor 1000 wide starts at x 100; in an editor smaller than the
    // design it is pinned to the top left.
    return { juce::jmax (0, (getWidth() - w) / 2), juce::jmax (0, (getHeight() - h) / 2), w, h };
}

KestrumAudioProcessorEditor::Bands KestrumAudioProcessorEditor::getBands() const
{
    const auto s = mainEditor.toolbar.editorInfo.getScaleFactor();
    const auto design = getDesignArea();

    // Truncated to whole pixels and capped at the design's size: a scale of 1.5 gives 75, 42 and
    // 22.
    return { juce::jmin (design.getHeight(), (int) (50.0f * s)), juce::jmin (design.getHeight(), (int) (28.0f * s)),
             juce::jmin (design.getWidth(), (int) (15.0f * s)) };
}

void KestrumAudioProcessorEditor::resized()
{
    layOutPanel();
    repaint();
}

void KestrumAudioProcessorEditor::layOutPanel()
{
    const auto s = mainEditor.toolbar.editorInfo.getScaleFactor();
    const auto design = getDesignArea();
    const auto bands = getBands();
    // Scaling comes first, so the offset counts in editor pixels and is not itself scaled.
    const auto toPanel = juce::AffineTransform::scale (s).translated ((float) design.getX(), (float) design.getY());

    mainEditor.setTransform (toPanel);

    // The veils end exactly where the bands begin, in whole pixels, at every size.
    const auto body = juce::Rectangle<int>::leftTopRightBottom (design.getX() + bands.side, design.getY() + bands.top,
                                                                design.getRight() - bands.side,
                                                                design.getBottom() - bands.bottom);
    // The body is computed in editor pixels, but the panel expects its own units. With scale 2 and
    // the design at x 100, the body's left edge at 130 becomes 15.
    mainEditor.setFrameBody (body.toFloat().transformedBy (toPanel.inverted()));
}

void KestrumAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto design = getDesignArea();
    const auto bands = getBands();

    g.fillAll (parv::Palette::background);

    // Room beyond the design belongs to the band beside it.
    g.setColour (parv::Palette::panel);
    g.fillRect (0, 0, w, design.getY() + bands.top);
    // Measured from the design's bottom edge, so spare height below it joins the bottom band.
    const auto bottomTop = design.getBottom() - bands.bottom;
    g.fillRect (0, bottomTop, w, h - bottomTop);

    // The side bands go last and cover the corners of the top and bottom bands.
    g.setColour (parv::Palette::accent);
    g.fillRect (0, 0, design.getX() + bands.side, h);
    const auto rightBand = design.getRight() - bands.side;
    g.fillRect (rightBand, 0, w - rightBand, h);
}

void KestrumAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &mainEditor.toolbar.editorInfo)
        applyScale();
}

void KestrumAudioProcessorEditor::timerCallback()
{
    // JUCE timers run on the message thread, where updating components is allowed.
    audioProcessor.levelCollector.getNextLevels (levels);
    mainEditor.updateLevelRing (levels);
}
