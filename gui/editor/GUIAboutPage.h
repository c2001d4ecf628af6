#pragma once

#include "gui/editor/GUIAboutPageUpdateBox.h"
#include "gui/editor/RegWindow.h"
#include "gui/editor/UpdateCheck.h"

#include <functional>
#include <memory>

namespace parv
{
/** Opens the maker's support page in the user's browser. */
void openSupportWebPage();
} // namespace parv

/** The about dialog: product name, the maker's logo, the version, the update notice box, the
    "Check for updates" toggle kept in the settings text store, a support link and the rights
    notice. Its first showing starts an update check, whose result reaches the notice box only
    while the dialog still exists.

    It is 563 by 570 pixels; children lie in the content area's coordinates, the painting in the
    dialog's own. The opener runs it with runModalLoop and destroys it afterwards.
*/
class GUIAboutPage : public RegWindow,
                     public juce::Button::Listener
{
public:
    static constexpr int dialogWidth = 563;
    static constexpr int dialogHeight = 570;

    explicit GUIAboutPage (std::shared_ptr<CustomLookAndFeel> dialogLookAndFeel);
    ~GUIAboutPage() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** "Kestrum-Free": the title of the dialog and of its window. */
    static juce::String getProductTitle();

    // The painted parts, in the dialog's coordinates.
    juce::Rectangle<int> getTitleArea() const;
    juce::Rectangle<int> getLogoArea() const;
    juce::Rectangle<int> getDarkPanelArea() const;
    juce::Rectangle<int> getNeedSupportArea() const;
    juce::Rectangle<int> getRightsNoticeArea() const;

    /** The text of the rights notice. */
    static juce::String getRightsNotice();
    /** The support page's address as the dialog shows it. */
    static juce::String getSupportLinkText();

    /** What the support link does; the default opens the maker's support page. */
    std::function<void()> openSupportPage { parv::openSupportWebPage };

    bool checkStarted = false;
    juce::Label versionLabel;
    GUIAboutPageUpdateBox updateBox;
    bool checkForUpdatesEnabled = false;
    juce::ToggleButton checkForUpdatesToggle;
    BlankButton supportLinkArea;

private:
    void startUpdateCheck();

    // Last, so that it goes first: once it is gone the check's result is dropped.
    std::unique_ptr<parv::UpdateCheckTask> updateTask;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GUIAboutPage)
};
