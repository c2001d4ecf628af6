/*
 * Shows notices as rows of a label and a link. setUpdateInfo only stores the split notices and
 * starts the timer; timerCallback then copies them into the controls, lays the rows out and stops
 * the timer, so one start gives one update. A click looks up the address kept for its link and
 * passes it through open, which filters it before openLink runs.
 */
#include "gui/editor/GUIAboutPageUpdateBox.h"

#include "core/factory/KestrumFreeFactory.h"
#include "gui/controls/CustomLookAndFeel.h"
#include "gui/editor/UpdateCheck.h"

#include <cmath>

namespace
{
constexpr int rowHeight = 32;

// Either text part is enough; a link address without any text does not make a row.
bool isShown (const parv::NoticeParts& parts)
{
    return ! parts.after.empty() || ! parts.before.empty();
}

juce::String fromUtf8 (const std::string& text)
{
    // juce::String expects valid UTF-8, so the text is cleaned before conversion, and its length
    // is taken from the cleaned copy.
    const auto valid = parv::withValidUtf8 (text);
    return juce::String::fromUTF8 (valid.data(), (int) valid.size());
}
} // namespace

const std::string GUIAboutPageUpdateBox::makerSiteUrl { "https://www.parlovane.com" };
const juce::String GUIAboutPageUpdateBox::makerSiteText { "www.parlovane.com" };

GUIAboutPageUpdateBox::GUIAboutPageUpdateBox()
    : firstLinkUrl (makerSiteUrl),
      openLink ([] (const juce::URL& url) { url.launchInDefaultBrowser(); })
{
    firstLabel.setText ("Check for updates:", juce::dontSendNotification);
    addAndMakeVisible (firstLabel);
    // Spares JUCE setting up a clip region for this child, which suits components that draw inside
    // their own bounds.
    firstLabel.setPaintingIsUnclipped (true);

    firstLink.setButtonText (makerSiteText);
    addAndMakeVisible (firstLink);
    firstLink.addListener (this);
    firstLink.setPaintingIsUnclipped (true);

    // The second pair is visible from the start but keeps empty bounds until resized finds an
    // extra notice.
    addAndMakeVisible (secondLabel);
    secondLabel.setPaintingIsUnclipped (true);

    addAndMakeVisible (secondLink);
    secondLink.setPaintingIsUnclipped (true);
    secondLink.addListener (this);
}

GUIAboutPageUpdateBox::~GUIAboutPageUpdateBox()
{
    stopTimer();
    firstLink.removeListener (this);
    secondLink.removeListener (this);
}

void GUIAboutPageUpdateBox::setUpdateInfo (int latestVersion, std::string firstNotice, std::string secondNotice)
{
    // Parsed at the first call only, since the product's own version cannot change while it runs.
    static const int ownVersion = parv::parseVersionNumber (parv::KestrumFreeFactory().version.toStdString());

    // The comparison is strict, so an equal version number produces no update notice.
    if (ownVersion < latestVersion)
        parv::splitNotice (updateNotice, latestVersion, std::move (firstNotice));
    else
        updateNotice = {};

    if (! secondNotice.empty())
        parv::splitNotice (extraNotice, latestVersion, std::move (secondNotice));
    else
        extraNotice = {};

    // Starting a running timer restarts its interval, so of two results within 100 ms only the
    // later one is displayed.
    startTimer (100);
}

void GUIAboutPageUpdateBox::timerCallback()
{
    // With no notice the row is left as it is, which keeps the constructor's invitation in place.
    if (isShown (updateNotice))
    {
        firstLabel.setText (fromUtf8 (updateNotice.before), juce::dontSendNotification);
        firstLink.setButtonText (fromUtf8 (updateNotice.after));
        firstLinkUrl = updateNotice.link;
    }

    if (isShown (extraNotice))
    {
        secondLabel.setText (fromUtf8 (extraNotice.before), juce::dontSendNotification);
        secondLink.setButtonText (fromUtf8 (extraNotice.after));
        secondLinkUrl = extraNotice.link;
    }

    // The number of rows and the text widths may have changed although the box's size has not.
    resized();
    stopTimer();
}

void GUIAboutPageUpdateBox::buttonClicked (juce::Button* button)
{
    // The links are given no URL of their own here, so JUCE's built-in launch stays idle and open
    // decides.
    open (button == &firstLink ? firstLinkUrl : secondLinkUrl);
}

void GUIAboutPageUpdateBox::open (const std::string& address)
{
    // The address may come from the update endpoint or the marker file: only web pages open,
    // and only as they were sent.
    if (parv::isWebAddress (address) && parv::withValidUtf8 (address) == address && openLink != nullptr)
        openLink (juce::URL (fromUtf8 (address)));
}

void GUIAboutPageUpdateBox::resized()
{
    const auto rows = isShown (extraNotice) ? 2 : 1;
    // Centres the rows vertically: at height 167 one row starts at 67, two rows at 51 and 83.
    const auto top = (getHeight() - rows * rowHeight) / 2;
    const auto width = (float) getWidth();

    layOutRow ({ 0.0f, (float) top, width, (float) rowHeight }, firstLabel, firstLink, rows == 2);

    if (rows == 2)
        layOutRow ({ 0.0f, (float) (top + rowHeight), width, (float) rowHeight }, secondLabel, secondLink, true);
}

void GUIAboutPageUpdateBox::layOutRow (juce::Rectangle<float> area, juce::Label& label, juce::HyperlinkButton& link, bool twoRows)
{
    juce::Font font;

    if (auto* custom = dynamic_cast<CustomLookAndFeel*> (&getLookAndFeel()))
        font = custom->textFont;

    font.setHeight (22.0f);
    // The cap matters only for rows under 5 pixels high; for 32 it is 144, so 22 stays. Two rows
    // reduce that to 19.8.
    font.setHeight (juce::jmin (4.5f * area.getHeight(), font.getHeight()));

    if (twoRows)
        font.setHeight (font.getHeight() * 0.9f);

    // The extra "M" adds slack to the measured width, so the text does not fill its bounds
    // exactly.
    const auto labelWidth = std::ceil (font.getStringWidthFloat (label.getText() + "M"));
    const auto linkWidth = std::ceil (font.getStringWidthFloat (link.getButtonText() + "M"));

    label.setFont (font);

    // Label and link share a line only while they need less than 80 percent of the width, such as
    // 396 of 495 pixels.
    if (area.getWidth() * 0.8f > labelWidth + linkWidth)
    {
        auto line = juce::Rectangle<float> (labelWidth + linkWidth, area.getHeight()).withCentre (area.getCentre());

        // removeFromLeft also shrinks line, so what remains is exactly the link's part.
        label.setBounds (line.removeFromLeft (labelWidth).toNearestInt());
        label.setJustificationType (juce::Justification::left);

        link.setBounds (line.toNearestInt());
        link.setFont (font, false, juce::Justification::left);
        return;
    }

    // Otherwise the label goes above the link. In a 32-pixel row the upper part gets 16 pixels and
    // the link about 14; bottom and top justification keep the two texts close together.
    auto inner = area.reduced (area.getHeight() / 30.0f);
    const auto upper = inner.removeFromTop (juce::jmin (inner.getHeight(), area.getHeight() / 2.0f));
    const auto gap = area.getHeight() / 40.0f;

    label.setBounds (upper.reduced (gap).toNearestInt());
    label.setJustificationType (juce::Justification::centredBottom);

    link.setBounds (inner.reduced (gap).toNearestInt());
    link.setFont (font, false, juce::Justification::centredTop);
}
