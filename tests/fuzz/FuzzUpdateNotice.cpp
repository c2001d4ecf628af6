// The update check's notices, as the about dialog's notice box shows them: split around their
// bracketed link part by its rules, laid out whatever their length or bytes, and only ever
// opening an http or https address when their link is clicked.

#include "tests/fuzz/FuzzSupport.h"

#include "gui/editor/GUIAboutPageUpdateBox.h"
#include "gui/editor/UpdateCheck.h"

#include <cctype>

namespace
{
using namespace kestrum::fuzz;

// The expected split, worked out here without calling parv::splitNotice, so that the two can be
// compared. For version 2000001, "New <VER> [u]now" gives "New 2.0.1 ", "u" and "now".
parv::NoticeParts splitByTheRules (int version, std::string text)
{
    const std::string placeholder = "<VER>";

    // This has to come before the scan, because the placeholder's own '<' would otherwise open the
    // link part. Only the first placeholder is replaced; a second one is scanned as a bracketed
    // part.
    if (const auto at = text.find (placeholder); at != std::string::npos)
        text.replace (at, placeholder.size(),
                      std::to_string (version / 1000000) + "." + std::to_string (version / 1000 % 1000) + "." + std::to_string (version % 1000));

    parv::NoticeParts parts;
    int state = 0;

    for (const auto c : text)
    {
        // State 0 collects the text before the link, 1 the link and 2 the text after it, and it
        // never goes back. Either closing bracket ends either opening one, and brackets that
        // change no state are kept as text: "a[b>c[d" gives "a", "b" and "c[d". Without a closing
        // bracket the rest stays in the link.
        if (state == 0 && (c == '<' || c == '['))
            state = 1;
        else if (state == 1 && (c == '>' || c == ']'))
            state = 2;
        else
            (state == 0 ? parts.before : state == 1 ? parts.link : parts.after) += c;
    }

    return parts;
}

// The prefix must be given in lower case, since only the text's characters are lowered.
bool startsWithNoCase (const std::string& text, const std::string& prefix)
{
    if (text.size() <= prefix.size())
        return false;

    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower (static_cast<unsigned char> (text[i])) != prefix[i])
            return false;

    return true;
}

bool same (const parv::NoticeParts& a, const parv::NoticeParts& b)
{
    return a.before == b.before && a.link == b.link && a.after == b.after;
}

juce::String fromUtf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    startEnvironment();

    InputReader input (data, size);
    // The order of these calls fixes the layout of a seed: the version, the first notice, a zero
    // byte, then the second notice, which alone may contain zero bytes.
    const auto version = input.takeInt();
    const auto firstNotice = input.takeUpToZero();
    const auto secondNotice = input.takeRest();

    for (const auto* notice : { &firstNotice, &secondNotice })
    {
        parv::NoticeParts parts;
        parv::splitNotice (parts, version, *notice);
        check (same (parts, splitByTheRules (version, *notice)), "a notice splits around its first bracketed part");

        const auto web = startsWithNoCase (parts.link, "http://") || startsWithNoCase (parts.link, "https://");
        check (parv::isWebAddress (parts.link) == web, "only http and https addresses count as web addresses");
    }

    GUIAboutPageUpdateBox box;
    box.setSize (495, 167);

    std::vector<juce::String> opened;
    // Records the address in place of opening it.
    box.openLink = [&opened] (const juce::URL& url) { opened.push_back (url.toString (true)); };

    // The timer callback is called by hand, as nothing here runs a message loop.
    box.setUpdateInfo (version, firstNotice, secondNotice);
    box.timerCallback();

    // Notices count only for versions above 1000001, which is 1.0.1; 1000002 is the first that
    // shows one.
    const auto shown = version > 1000001 ? splitByTheRules (version, firstNotice) : parv::NoticeParts();

    if (! shown.before.empty() || ! shown.after.empty())
    {
        // Text that is not UTF-8 shows with replacement characters; it must still be readable.
        const auto shows = [] (const juce::String& shownText, const std::string& sent)
        {
            const auto bytes = shownText.toStdString();

            if (! isStrictUtf8 (bytes))
                return false;

            // For damaged text the exact replacement is left open; the size only has to show that
            // nothing got shorter.
            return isStrictUtf8 (sent) ? shownText == fromUtf8 (sent) : bytes.size() >= sent.size();
        };

        check (shows (box.firstLabel.getText(), shown.before), "the first row shows the text before the link");
        check (shows (box.firstLink.getButtonText(), shown.after), "the first link shows the text after it");
    }
    else
    {
        check (box.firstLabel.getText() == "Check for updates:", "a notice with nothing to show leaves the first row");
    }

    for (auto* component : { static_cast<juce::Component*> (&box.firstLabel), static_cast<juce::Component*> (&box.firstLink),
                             static_cast<juce::Component*> (&box.secondLabel), static_cast<juce::Component*> (&box.secondLink) })
        check (component->getWidth() >= 0 && component->getHeight() >= 0, "the rows are laid out");

    // Both links are clicked whether or not they hold an address, so the list may rightly stay
    // empty.
    box.buttonClicked (&box.firstLink);
    box.buttonClicked (&box.secondLink);

    for (const auto& address : opened)
        check (address.startsWithIgnoreCase ("http://") || address.startsWithIgnoreCase ("https://"), "a link opens only a web address");


    return 0;
}
