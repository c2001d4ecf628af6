#pragma once

#include "gui/editor/UpdateNotice.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

/** The about dialog's notice area: one or two rows, each a label followed by a link.

    Until the update check's result arrives, and whenever it has nothing to show, the first row
    invites the user to the maker's web site. The first notice of the result is shown only for a
    version newer than the product's own, the second whenever it is not empty. A result takes
    effect at the next 100 ms tick after it was handed over.
*/
class GUIAboutPageUpdateBox : public juce::Component,
                              public juce::Button::Listener,
                              public juce::Timer
{
public:
    using NoticeParts = parv::NoticeParts;

    GUIAboutPageUpdateBox();
    ~GUIAboutPageUpdateBox() override;

    /** The update check's result, on the message thread. */
    void setUpdateInfo (int latestVersion, std::string firstNotice, std::string secondNotice);

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;

    /** The maker's web site, which the first row offers until a notice replaces it. */
    static const std::string makerSiteUrl;
    static const juce::String makerSiteText;

    NoticeParts updateNotice;
    NoticeParts extraNotice;
    std::string firstLinkUrl;
    std::string secondLinkUrl;
    juce::Label firstLabel;
    juce::Label secondLabel;
    juce::HyperlinkButton firstLink;
    juce::HyperlinkButton secondLink;

    /** Opens a link's address; the default launches the user's browser. Addresses other than
        http and https ones are never passed to it, since a notice comes from outside. */
    std::function<void (const juce::URL&)> openLink;

private:
    void layOutRow (juce::Rectangle<float> area, juce::Label& label, juce::HyperlinkButton& link, bool twoRows);
    void open (const std::string& address);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GUIAboutPageUpdateBox)
};
