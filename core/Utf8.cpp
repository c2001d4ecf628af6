/*
 * Checks text by decoding it: one function measures the sequence at the front of a buffer, and the
 * other hops forward by that length until the bytes run out or a 0 comes back.
 */
#include "core/Utf8.h"

#include <cstdint>

namespace parv
{
size_t strictUtf8SequenceLength (const unsigned char* bytes, size_t available)
{
    if (available == 0)
        return 0;

    const unsigned lead = bytes[0];
    const size_t length = lead < 0x80 ? 1
                        : lead >= 0xc2 && lead <= 0xdf ? 2
                        : lead >= 0xe0 && lead <= 0xef ? 3
                        : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                       : 0;

    if (length == 0 || length > available)
        return 0;

    // The mask keeps the lead byte's payload bits: for length 3 it is 0x0f, so 0xe2 contributes 2.
    std::uint32_t codePoint = length == 1 ? lead : lead & (0x7fu >> length);

    for (size_t k = 1; k < length; ++k)
    {
        if ((bytes[k] & 0xc0u) != 0x80u)
            return 0;

        codePoint = (codePoint << 6) | (bytes[k] & 0x3fu);
    }

    // Indexed by length: e0 80 80 decodes to 0, below 0x800, and is refused as overlong.
    constexpr std::uint32_t smallest[] { 0, 0, 0x80, 0x800, 0x10000 };

    if (codePoint < smallest[length] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
        return 0;

    return length;
}

bool isStrictUtf8 (const char* text, size_t numBytes)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    for (size_t i = 0; i < numBytes;)
    {
        const auto length = strictUtf8SequenceLength (bytes + i, numBytes - i);

        if (length == 0)
            return false;

        i += length;
    }

    return true;
}
} // namespace parv
