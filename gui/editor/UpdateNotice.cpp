/*
 * Prepares a notice received from outside for display: one function fills in the version and cuts
 * the text in three, another repairs its bytes, and a third decides whether an address may be
 * opened. They share no state.
 */
#include "gui/editor/UpdateNotice.h"

#include "core/Utf8.h"
#include "gui/editor/UpdateCheck.h"

#include <cctype>

namespace parv
{
void splitNotice (NoticeParts& parts, int version, std::string text)
{
    static const std::string placeholder = "<VER>";

    if (const auto position = text.find (placeholder); position != std::string::npos)
        text.replace (position, placeholder.size(), versionNumberToString (version));

    NoticeParts result;
    enum class State
    {
        before,
        link,
        after
    };
    auto state = State::before;

    for (auto c : text)
    {
        switch (state)
        {
            case State::before:
                if (c == '<' || c == '[')
                    state = State::link;
                else
                    result.before += c;
                break;

            // Either closing bracket ends the link, whichever opened it; without one, the rest of
            // the text stays in link.
            case State::link:
                if (c == '>' || c == ']')
                    state = State::after;
                else
                    result.link += c;
                break;

            case State::after:
                result.after += c;
                break;
        }
    }

    parts = std::move (result);
}

std::string withValidUtf8 (const std::string& text)
{
    std::string result;
    result.reserve (text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*> (text.data());

    for (size_t i = 0; i < text.size();)
    {
        if (const auto length = strictUtf8SequenceLength (bytes + i, text.size() - i); length > 0)
        {
            result.append (text, i, length);
            i += length;
        }
        else
        {
            // Skipping a single byte keeps a valid character that directly follows a broken one.
            result += "\xef\xbf\xbd";
            ++i;
        }
    }

    return result;
}

bool isWebAddress (const std::string& address)
{
    const auto hasScheme = [&address] (const std::string& scheme)
    {
        // Refuses a bare scheme and keeps address[i] below in range.
        if (address.size() <= scheme.size())
            return false;

        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower (static_cast<unsigned char> (address[i])) != scheme[i])
                return false;

        return true;
    };

    return hasScheme ("http://") || hasScheme ("https://");
}
} // namespace parv
