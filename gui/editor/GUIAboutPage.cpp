/*
 * Builds a dialog from child components plus text and a logo painted directly in paint. The first
 * visibility change starts the update check, whose callback passes the result on to updateBox. The
 * update toggle is backed by text in the settings store, read in the constructor and inverted in
 * buttonClicked. The link, the support prompt and the rights notice are all placed from
 * supportLinkArea's bounds, so moving that button moves them too.
 */
#include "gui/editor/GUIAboutPage.h"

#include "gui/editor/ProductLinks.h"

#include "KestrumBinaryData.h"
#include "core/factory/KestrumFreeFactory.h"
#include "core/prefs/SettingsStore.h"

#include <cstdlib>

namespace parv
{
void openSupportWebPage()
{
    juce::URL (ProductLinks::supportPageUrl).launchInDefaultBrowser();
}
} // namespace parv

namespace
{
// For example, "1" and "2x" count as on, "0" and "yes" as off.
bool isStoredAsOn (const juce::String& text)
{
    // As the settings file was always read: a text that is not a number counts as 0.
    return std::atoi (text.toRawUTF8()) != 0;
}

// Goes through loadAll on each call instead of keeping a copy, so a click works from the store's
// value and not from the dialog's fields.
juce::String storedCheckForUpdates()
{
    return parv::SettingsStore::loadAll()[(size_t) parv::SettingsStore::checkForUpdatesEntry];
}

const juce::Rectangle<int> updateBoxBounds { 34, 295, 495, 167 };

// The function-local static fetches the image at the first paint and holds on to it, so later
// repaints skip the cache lookup.
const juce::Image& getLogoImage()
{
    static const juce::Image logo = juce::ImageCache::getFromMemory (KestrumBinaryData::logo_white_with_name_png,
                                                                      KestrumBinaryData::logo_white_with_name_pngSize);
    return logo;
}
} // namespace

// The look is moved into the base class, so the constructor body reads it through
// sharedLookAndFeel, not through the parameter.
GUIAboutPage::GUIAboutPage (std::shared_ptr<CustomLookAndFeel> dialogLookAndFeel)
    : RegWindow (std::move (dialogLookAndFeel), "About " + getProductTitle())
{
    checkForUpdatesEnabled = isStoredAsOn (storedCheckForUpdates());

    centreOnMouseDisplay (dialogWidth, dialogHeight);

    contentArea.addAndMakeVisible (updateBox);

    supportLinkArea.setBounds (394, 526, 143, 32);
    supportLinkArea.addListener (this);
    contentArea.addAndMakeVisible (supportLinkArea);

    checkForUpdatesToggle.setBounds (210, 479, 176, 20);
    checkForUpdatesToggle.setButtonText ("Check for updates");
    checkForUpdatesToggle.addListener (this);
    contentArea.addAndMakeVisible (checkForUpdatesToggle);
    // A notification here would reach buttonClicked and invert the stored setting merely by
    // opening the dialog.
    checkForUpdatesToggle.setToggleState (isStoredAsOn (storedCheckForUpdates()), juce::dontSendNotification);

    versionLabel.setBounds (222, 155, 119, 22);
    versionLabel.setFont (sharedLookAndFeel->textFont.withHeight (20.0f));
    versionLabel.setText ("Version: " + parv::KestrumFreeFactory().version, juce::dontSendNotification);
    versionLabel.setJustificationType (juce::Justification::centred);
    contentArea.addAndMakeVisible (versionLabel);
}

GUIAboutPage::~GUIAboutPage()
{
    // Ends the task before the rest of the teardown; left to the member's own destruction, it
    // would go only after this body.
    updateTask.reset();
    supportLinkArea.removeListener (this);
    checkForUpdatesToggle.removeListener (this);
}

juce::String GUIAboutPage::getProductTitle()
{
    return "Kestrum-Free";
}

juce::String GUIAboutPage::getSupportLinkText()
{
    // Keeps the domain and path and drops the scheme, so the text is for display and not for
    // launching.
    return juce::URL (parv::ProductLinks::supportPageUrl).getDomain() + "/" + juce::URL (parv::ProductLinks::supportPageUrl).getSubPath();
}

juce::String GUIAboutPage::getRightsNotice()
{
    // Short enough to end before "Need Support?" begins.
    return juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 2026 Parlovane. Rights reserved."));
}

void GUIAboutPage::mouseDown (const juce::MouseEvent&)
{
    // Only the drag strip moves the dialog.
}

void GUIAboutPage::visibilityChanged()
{
    if (isVisible())
    {
        resized();
        // False brings the dialog forward without asking for keyboard focus.
        toFront (false);
    }

    if (! checkStarted)
    {
        // Set before the call, so that a visibility change arriving during it cannot start a
        // second check.
        checkStarted = true;
        startUpdateCheck();
    }
}

void GUIAboutPage::startUpdateCheck()
{
    // The SafePointer becomes null when the box is deleted, so a late result is ignored instead of
    // reaching a dead component.
    updateTask = parv::startUpdateCheck ([box = juce::Component::SafePointer<GUIAboutPageUpdateBox> (&updateBox)] (int latestVersion,
                                                                                                                const std::string& firstNotice,
                                                                                                                const std::string& secondNotice)
                                         {
                                             if (box != nullptr)
                                                 box->setUpdateInfo (latestVersion, firstNotice, secondNotice);
                                         });
}

void GUIAboutPage::resized()
{
    RegWindow::resized();
    updateBox.setBounds (updateBoxBounds);
}

juce::Rectangle<int> GUIAboutPage::getTitleArea() const { return { 0, 115, getWidth(), 38 }; }
juce::Rectangle<int> GUIAboutPage::getLogoArea() const { return { getWidth() / 2 - 46, 48, 92, 60 }; }
// At the dialog's width of 563 the panel runs from x 37 to 526, with equal margins on both sides.
juce::Rectangle<int> GUIAboutPage::getDarkPanelArea() const { return { 37, 296, getWidth() - 74, 166 }; }

juce::Rectangle<int> GUIAboutPage::getNeedSupportArea() const
{
    const auto link = supportLinkArea.getBounds();
    // An area as wide as the link, ending 5 pixels before it: with the link at 394 and 143 wide,
    // it spans 246 to 389. The right-justified prompt therefore stays next to the link.
    return link.withX (link.getX() - 5 - link.getWidth());
}

juce::Rectangle<int> GUIAboutPage::getRightsNoticeArea() const
{
    const auto link = supportLinkArea.getBounds();
    // Mirrors the link's right margin on the left: 563 - 537 puts the text at x 26. Being
    // left-justified, it does not depend on the area's right end.
    return { getWidth() - link.getRight(), link.getY(), getWidth(), link.getHeight() };
}

void GUIAboutPage::paint (juce::Graphics& g)
{
    const auto& lf = *sharedLookAndFeel;

    g.fillAll (lf.backgroundColour);

    // If the active look is of another class, the title is drawn with whatever colour and font the
    // context already has.
    if (auto* current = dynamic_cast<CustomLookAndFeel*> (&getLookAndFeel()))
    {
        g.setColour (current->accentColour);
        g.setFont (current->textFont.withHeight (38.0f));
    }

    g.drawText (getProductTitle(), getTitleArea(), juce::Justification::centred, true);

    g.setColour (lf.darkColour);
    g.fillRect (getDarkPanelArea());

    {
        // Limits the high resampling quality to the logo; the previous state returns at the end of
        // the block.
        juce::Graphics::ScopedSaveState state (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        const auto logoArea = getLogoArea();
        g.drawImageWithin (getLogoImage(), logoArea.getX(), logoArea.getY(), logoArea.getWidth(), logoArea.getHeight(),
                           juce::RectanglePlacement::centred, false);
    }

    g.setColour (lf.lightTextColour);
    g.setFont (lf.textFont.withHeight (16.0f).withStyle (juce::Font::underlined));
    // Only the text is drawn here; clicks on it are received by supportLinkArea, which covers the
    // same bounds.
    g.drawText (getSupportLinkText(), supportLinkArea.getBounds(), juce::Justification::centred, true);

    g.setColour (lf.accentColour);
    g.setFont (lf.textFont.withHeight (16.0f).withStyle (juce::Font::plain));
    g.drawText ("Need Support?", getNeedSupportArea(), juce::Justification::right, true);

    g.setColour (lf.lightTextColour);
    g.setFont (lf.textFont.withHeight (16.0f));
    g.drawText (getRightsNotice(), getRightsNoticeArea(), juce::Justification::left, true);
}

void GUIAboutPage::buttonClicked (juce::Button* button)
{
    if (button == &supportLinkArea)
    {
        // Calling an empty std::function throws, so a cleared handler makes the link do nothing.
        if (openSupportPage != nullptr)
            openSupportPage();
    }
    else if (button == &checkForUpdatesToggle)
    {
        // The stored value decides; the toggle has flipped itself and agrees with it.
        const auto wasOn = isStoredAsOn (storedCheckForUpdates());
        parv::SettingsStore::setValue (parv::SettingsStore::checkForUpdatesEntry, wasOn ? "0" : "1");
        checkForUpdatesEnabled = ! wasOn;
        repaint();
    }
}
