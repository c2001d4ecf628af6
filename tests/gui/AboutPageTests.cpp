/*
 * Builds about dialogs and checks their layout, painting, stored update setting, support link and
 * the update check that begins when a dialog is first shown. The fixture clears the settings
 * around each test and puts a test server behind the check. Clicks and check results take effect
 * through the message loop, so a test has to pump it before looking at the outcome. The last test
 * relies on the reverse: it leaves the loop still until the dialog is closed, so that the result
 * arrives too late.
 */
#include "core/Typefaces.h"
#include "core/prefs/SettingsStore.h"
#include "gui/editor/GUIAboutPage.h"
#include "tests/gui/support/UpdateServer.h"

using kestrum::test::pumpPending;
using kestrum::test::pumpUntil;

namespace
{
// Clears the settings store as well as its file, since either could carry a setting from one test
// into the next.
class AboutPage : public kestrum::test::WithUpdateServer
{
protected:
    void SetUp() override
    {
        WithUpdateServer::SetUp();
        parv::SettingsStore::resetForTesting();
        settingsFile().deleteFile();
    }

    void TearDown() override
    {
        WithUpdateServer::TearDown();
        settingsFile().deleteFile();
        parv::SettingsStore::resetForTesting();
    }

    static juce::File settingsFile() { return parv::SettingsStore::getFolder (parv::SettingsStore::productFolderName).getChildFile (".settings"); }

    // Each page gets a look-and-feel of its own, so dialogs open at the same time share none.
    static std::unique_ptr<GUIAboutPage> makePage() { return std::make_unique<GUIAboutPage> (std::make_shared<CustomLookAndFeel>()); }

    // Reads the file rather than the store, which proves that a click reached the disk. "(none)"
    // means the line is missing, while a line without a value gives an empty string.
    static juce::String storedCheckForUpdates()
    {
        juce::StringArray lines;
        settingsFile().readLines (lines);

        for (const auto& line : lines)
            if (line.startsWith ("checkforupdates:"))
                return line.fromFirstOccurrenceOf (":", false, false);

        return "(none)";
    }

    /** Waits for the notice box to take a result. */
    static bool waitForNotice (GUIAboutPage& page, const juce::String& label)
    {
        // The whole label must match, the space before the link included, as in "New 2.0.0 ".
        return pumpUntil ([&] { return page.updateBox.firstLabel.getText() == label; }, 20000);
    }
};

// Light and nearly grey: white passes, while pure red fails on its saturation and black on its
// brightness.
bool isBright (juce::Colour c) { return c.getBrightness() > 0.5f && c.getSaturation() < 0.2f; }
} // namespace

TEST_F (AboutPage, TitleVersionAndLayout)
{
    auto page = makePage();
    auto& content = page->contentArea;

    EXPECT_EQ (page->getName(), "About Kestrum-Free");
    EXPECT_EQ (page->getWidth(), 563);
    EXPECT_EQ (page->getHeight(), 570);
    EXPECT_EQ (page->versionLabel.getText(), "Version: 1.0.1");
    EXPECT_FLOAT_EQ (page->versionLabel.getFont().getHeight(), 20.0f);
    EXPECT_EQ (page->versionLabel.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (page->checkForUpdatesToggle.getButtonText(), "Check for updates");

    // The bounds are relative to the parent, so they mean positions in the content area only
    // together with the parent check below.
    const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> children {
        { &page->versionLabel, { 222, 155, 119, 22 } },        { &page->updateBox, { 34, 295, 495, 167 } },
        { &page->checkForUpdatesToggle, { 210, 479, 176, 20 } }, { &page->supportLinkArea, { 394, 526, 143, 32 } },
    };

    for (const auto& [child, bounds] : children)
    {
        EXPECT_EQ (child->getParentComponent(), &content) << bounds.toString();
        EXPECT_TRUE (child->isVisible()) << bounds.toString();
        EXPECT_EQ (child->getBounds(), bounds);
    }

    // The painted parts; the rights notice starts as far from the left edge as the support link
    // ends from the right one.
    EXPECT_EQ (page->getTitleArea(), juce::Rectangle<int> (0, 115, 563, 38));
    EXPECT_EQ (page->getLogoArea(), juce::Rectangle<int> (235, 48, 92, 60));
    EXPECT_EQ (page->getDarkPanelArea(), juce::Rectangle<int> (37, 296, 489, 166));
    EXPECT_EQ (page->getNeedSupportArea(), juce::Rectangle<int> (246, 526, 143, 32));
    // The support link ends at 394 + 143 = 537, which leaves 26 of the 563 pixels. This area is as
    // wide as the whole page, so it does not limit the text; the next test measures the text
    // itself.
    EXPECT_EQ (page->getRightsNoticeArea(), juce::Rectangle<int> (26, 526, 563, 32));
    EXPECT_TRUE (page->getRightsNotice().startsWith (juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 "))));

    // Drawn: the background, the dark panel, the title in the accent colour and the logo
    // within its rectangle.
    const auto& lf = *page->sharedLookAndFeel;
    // The snapshot is taken at scale 1, so its pixels are page coordinates. The first point below
    // lies above the dark panel, the second just inside the panel's top left corner.
    const auto picture = page->createComponentSnapshot (page->getLocalBounds(), false);
    EXPECT_EQ (picture.getPixelAt (500, 250), lf.backgroundColour);
    EXPECT_EQ (picture.getPixelAt (45, 300), lf.darkColour);

    // Scans the title's rows, 115 to 152. Only exact matches count, so the blended edges of the
    // letters are left out and the threshold stays low.
    auto accentPixels = 0;
    for (int x = 0; x < 563; ++x)
        for (int y = 115; y < 153; ++y)
            accentPixels += picture.getPixelAt (x, y) == lf.accentColour ? 1 : 0;
    EXPECT_GT (accentPixels, 50);

    juce::Rectangle<int> logoPixels;
    // Covers the full width above the title, not just the logo's rectangle, so that a bright pixel
    // beside the logo fails the containment check.
    for (int x = 0; x < 563; ++x)
        for (int y = 0; y < 115; ++y)
            if (isBright (picture.getPixelAt (x, y)))
                logoPixels = logoPixels.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : logoPixels.getUnion ({ x, y, 1, 1 });

    EXPECT_FALSE (logoPixels.isEmpty());
    EXPECT_TRUE (page->getLogoArea().contains (logoPixels)) << logoPixels.toString();
    EXPECT_GT (logoPixels.getHeight(), 40);
}

TEST_F (AboutPage, PaintedTextsFitTheirAreasInTheEditorsTypeface)
{
    // The editor makes Lato Regular the default face, in which the dialog's fonts are drawn.
    const juce::Font lato (parv::latoRegular.getPtr());
    auto page = makePage();

    // Measures at a fixed height of 16, so the results hold for text drawn at that height.
    const auto widthOf = [&] (const juce::String& text, int style)
    { return lato.withHeight (16.0f).withStyle (style).getStringWidthFloat (text); };

    const auto link = widthOf (page->getSupportLinkText(), juce::Font::underlined);
    const auto needSupport = widthOf ("Need Support?", juce::Font::plain);
    // Compared with the free space instead of its own area: 26 + rights must stay below 389 -
    // needSupport, so both texts together have less than 363 pixels.
    const auto rights = widthOf (GUIAboutPage::getRightsNotice(), juce::Font::plain);

    EXPECT_LE (link, (float) page->supportLinkArea.getWidth());
    EXPECT_LE (needSupport, (float) page->getNeedSupportArea().getWidth());
    // The left-justified notice ends before the right-justified question begins.
    EXPECT_LT ((float) page->getRightsNoticeArea().getX() + rights, (float) page->getNeedSupportArea().getRight() - needSupport);
}

TEST_F (AboutPage, ToggleFollowsAndWritesTheStoredSetting)
{
    struct Case
    {
        const char* stored; // nullptr: no settings file
        bool startsTicked;
        const char* afterClick;
    };

    // A missing file ticks the box, and "7" counts as "1", while an empty value and "off" count as
    // "0".
    for (const auto& c : { Case { nullptr, true, "0" }, Case { "0", false, "1" }, Case { "1", true, "0" },
                           Case { "7", true, "0" }, Case { "", false, "1" }, Case { "off", false, "1" } })
    {
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "(no file)");
        // SetUp runs once per test, not per case, so each round clears the settings itself.
        parv::SettingsStore::resetForTesting();
        settingsFile().deleteFile();

        if (c.stored != nullptr)
            settingsFile().replaceWithText ("uiscale:0.65\r\ncheckforupdates:" + juce::String (c.stored) + "\r\n:0");

        auto page = makePage();
        auto& toggle = page->checkForUpdatesToggle;
        EXPECT_EQ (toggle.getToggleState(), c.startsTicked);
        EXPECT_EQ (page->checkForUpdatesEnabled, c.startsTicked);

        // Two clicks, there and back. The second writes the plain form, not the original text: "7"
        // becomes "0" and then "1".
        for (const auto* expected : { c.afterClick, c.startsTicked ? "1" : "0" })
        {
            // triggerClick only posts the click, so the state is compared with the one before it
            // until the message loop has delivered the change.
            const auto before = toggle.getToggleState();
            toggle.triggerClick();
            ASSERT_TRUE (pumpUntil ([&] { return toggle.getToggleState() != before; }));
            EXPECT_EQ (storedCheckForUpdates(), expected);
            EXPECT_EQ (page->checkForUpdatesEnabled, juce::String (expected) == "1");
            EXPECT_EQ (toggle.getToggleState(), page->checkForUpdatesEnabled);
        }
    }
}

TEST_F (AboutPage, SupportLinkOpensTheSupportPage)
{
    auto page = makePage();
    auto opened = 0;
    // Counts the calls in place of opening the page.
    page->openSupportPage = [&] { ++opened; };

    page->supportLinkArea.triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return opened == 1; }));
}

TEST_F (AboutPage, EachDialogChecksOnItsFirstShowing)
{
    server->reply ("2.0.0\nNew <VER> [https://x.example/dl]now\n");

    auto first = makePage();
    EXPECT_FALSE (first->checkStarted);
    first->setVisible (true);
    EXPECT_TRUE (first->checkStarted);
    ASSERT_TRUE (waitForNotice (*first, "New 2.0.0 "));
    EXPECT_EQ (server->getNumRequests(), 1);

    // The second dialog answers from the marker the first one left: a check of its own, no request.
    parv::getVersionCheckFile().replaceWithText ("3.0.0\r\nNewer <VER> [https://x.example/dl]now\r\n");
    // The server would still answer 2.0.0, so a label with 3.0.0 can only come from the rewritten
    // marker.
    auto second = makePage();
    second->setVisible (true);
    ASSERT_TRUE (waitForNotice (*second, "Newer 3.0.0 "));
    EXPECT_EQ (server->getNumRequests(), 1);
    // A result goes to the dialog that asked for it; the one already open keeps its text.
    EXPECT_EQ (first->updateBox.firstLabel.getText(), "New 2.0.0 ");

    // A dialog that is never shown checks nothing.
    auto unseen = makePage();
    // Gives anything the constructor might have posted a chance to run before the flag is read.
    pumpPending();
    EXPECT_FALSE (unseen->checkStarted);
}

TEST_F (AboutPage, ClosingBeforeTheCheckEndsDropsItsResult)
{
    struct Case
    {
        const char* name;
        bool hangs;
    };

    for (const auto& c : { Case { "hanging request", true }, Case { "answer after closing", false } })
    {
        SCOPED_TRACE (c.name);
        // A marker left by the previous case would answer without a request, and the wait for one
        // below would run out.
        parv::getVersionCheckFile().deleteFile();
        server->forgetRequests();

        if (c.hangs)
            server->hang();
        else
            server->reply ("2.0.0\nNew <VER> [https://x.example/dl]now\n");

        auto closing = makePage();
        closing->setVisible (true);
        ASSERT_TRUE (closing->checkStarted);

        // The request is under way, or even answered, but nothing has been handed over yet:
        // the message loop has not run since the dialog was shown.
        for (int i = 0; i < 400 && server->getNumRequests() == 0; ++i)
            juce::Thread::sleep (25);
        ASSERT_EQ (server->getNumRequests(), 1);

        // Content in the marker shows that the answer has been processed. Waits up to 400 times 25
        // ms, ten seconds, and sleeps rather than pumps, because pumping could deliver the result
        // while the dialog is still open.
        if (! c.hangs)
            for (int i = 0; i < 400 && parv::getVersionCheckFile().getSize() == 0; ++i)
                juce::Thread::sleep (25);

        // Closes the dialog while its result is still outstanding, so the delivery further down
        // finds it gone.
        closing.reset();

        // Another dialog stays open meanwhile, never shown, so it has no check of its own.
        auto staying = makePage();

        // Ends the hanging request and waits for every worker, so that each result has been
        // posted; then everything posted is delivered.
        parv::stopUpdateChecks();
        pumpPending();
        pumpPending();

        // A result handed to the wrong dialog would show here as "New 2.0.0 " or as a running
        // timer.
        EXPECT_EQ (staying->updateBox.firstLabel.getText(), "Check for updates:");
        EXPECT_FALSE (staying->updateBox.isTimerRunning());
        // Replaces the hanging or the notice reply before the next case or the tear-down.
        server->reply ("");
    }
}
