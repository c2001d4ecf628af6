#include "core/OutsideXml.h"

#include "core/Utf8.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <limits>

namespace parv
{
namespace
{
    /** Whether text starts with "<!DOCTYPE", in any case. */
    bool startsDocumentType (const char* text, size_t numBytes)
    {
        static constexpr char keyword[] = "<!DOCTYPE";
        constexpr size_t length = sizeof (keyword) - 1;

        if (numBytes < length)
            return false;

        for (size_t k = 0; k < length; ++k)
            if (juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (static_cast<unsigned char> (text[k]))) != keyword[k])
                return false;

        return true;
    }
} // namespace

bool isSafeOutsideXml (const void* text, size_t numBytes)
{
    if (numBytes == 0)
        return true;

    const auto* chars = static_cast<const char*> (text);

    if (const auto* zero = static_cast<const char*> (std::memchr (chars, 0, numBytes)))
        numBytes = static_cast<size_t> (zero - chars);

    if (numBytes > static_cast<size_t> (std::numeric_limits<int>::max())
        || ! isStrictUtf8 (chars, numBytes))
        return false;

    // Where an XML declaration may stand: after a byte order mark and white space.
    size_t start = 0;

    if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (chars))
        start = 3;

    while (start < numBytes && juce::CharacterFunctions::isWhitespace (chars[start]))
        ++start;

    size_t tags = 0;

    for (size_t i = 0; i < numBytes; ++i)
    {
        if (chars[i] != '<')
            continue;

        if (++tags > maxOutsideXmlTags)
            return false;

        if (i + 1 < numBytes && chars[i + 1] == '?' && i != start)
            return false;

        if (startsDocumentType (chars + i, numBytes - i))
            return false;
    }

    return true;
}

size_t countWrittenTags (const juce::XmlElement& element)
{
    // An element with content, text or elements, gets a closing tag.
    size_t tags = element.getFirstChildElement() != nullptr ? 2 : 1;

    for (auto* child : element.getChildIterator())
        if (! child->isTextElement())
            tags += countWrittenTags (*child);

    return tags;
}

bool isSafeOutsideXmlBlob (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8)
        return true;

    // What the framework's reader of the binary form takes as the text.
    const auto* bytes = static_cast<const char*> (data);
    const auto length = juce::jmin (sizeInBytes - 8, static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4)));
    return length <= 0 || isSafeOutsideXml (bytes + 8, static_cast<size_t> (length));
}
} // namespace parv
