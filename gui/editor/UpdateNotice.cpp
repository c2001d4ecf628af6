#include "gui/editor/UpdateNotice.h"

#include "gui/editor/UpdateCheck.h"

#include <cctype>
#include <cstdint>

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
    const auto size = text.size();

    for (size_t i = 0; i < size;)
    {
        const unsigned lead = bytes[i];
        size_t length = lead < 0x80 ? 1 : lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
        bool valid = length > 0 && i + length <= size;
        std::uint32_t codePoint = length == 1 ? lead : lead & (0x7fu >> length);

        for (size_t k = 1; valid && k < length; ++k)
        {
            valid = (bytes[i + k] & 0xc0u) == 0x80u;
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3fu);
        }

        constexpr std::uint32_t smallest[] { 0, 0, 0x80, 0x800, 0x10000 };
        valid = valid && codePoint >= smallest[length] && codePoint <= 0x10ffff && (codePoint < 0xd800 || codePoint > 0xdfff);

        if (valid)
        {
            result.append (text, i, length);
            i += length;
        }
        else
        {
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
