#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace parv
{
/** The one look of every popup menu in the editor: white background, black centred item
    text, accent highlights and separators, and a "<b>" prefix that turns an item bold.
    The editor-wide look-and-feel, the toolbar's menus and the stereo-mode box share it and
    differ only in their fonts and metrics. */
namespace PopupMenuDrawing
{
    /** Sizes that one menu look uses when it measures its items. */
    struct Metrics
    {
        float fontHeight;          ///< height of the measuring font
        float itemHeight;          ///< ideal height of an item
        float separatorHeight;     ///< ideal height of a separator
        juce::String widthPadding; ///< appended to an item's text before it is measured
        juce::String minimumWidth; ///< the narrowest item is as wide as this text
    };

    /** The prefix that marks an item to be drawn in a bold face. */
    inline const juce::String boldPrefix { "<b>" };

    void fillBackground (juce::Graphics& g, int width, int height);

    /** Draws one item. A text with the bold prefix is drawn without it, in boldBase at half
        the item height in its bold weight; any other text keeps the context's current font.
        A ticked item (a combo box's current choice) gets a tick at its left, in the text's
        colour. */
    void drawItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                   bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                   const juce::String& text, const juce::Font& boldBase, juce::Colour accent);

    void drawSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                            const juce::String& name, const juce::Font& base);

    /** Measures an item: boldFont for a text with the bold prefix, regularFont otherwise,
        each at the metrics' font height. */
    void getIdealItemSize (const juce::String& text, bool isSeparator,
                           const juce::Font& regularFont, const juce::Font& boldFont,
                           const Metrics& metrics, int& idealWidth, int& idealHeight);
} // namespace PopupMenuDrawing
} // namespace parv
