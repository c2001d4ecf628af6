/*
 * Finds three tables in a font file held in memory and copies their vertical metrics into a plain
 * struct, from which the getters pick the pair that each font engine uses. Each table's range is
 * checked against the data when it is found, and its length before its fields are read, so the raw
 * reads need no checks of their own. The struct keeps no pointer to the data.
 */
#include "core/SfntMetrics.h"

#include <cstdint>

namespace parv
{
namespace
{
    /** Big-endian reads that never go past the end of the data. */
    class Reader
    {
    public:
        Reader (const void* dataToRead, size_t sizeOfData)
            : data (static_cast<const uint8_t*> (dataToRead)), size (sizeOfData)
        {
        }

        // Subtracts instead of adding offset and length, which could wrap around. With size 100,
        // offset 96 and length 8, the test 8 <= 4 fails.
        bool has (size_t offset, size_t length) const { return data != nullptr && offset <= size && length <= size - offset; }

        // Unchecked: the caller must first have covered the bytes with has().
        uint32_t u16 (size_t offset) const { return (uint32_t) ((data[offset] << 8) | data[offset + 1]); }
        // Passes through a 16-bit type to regain the sign: 0xFF38 becomes -200.
        int s16 (size_t offset) const { return (int) (int16_t) (uint16_t) u16 (offset); }
        uint32_t u32 (size_t offset) const { return (u16 (offset) << 16) | u16 (offset + 2); }

    private:
        const uint8_t* data;
        size_t size;
    };

    // A byte range counted from the start of the font data, not from the table directory.
    struct Table
    {
        size_t offset = 0;
        size_t length = 0;
    };

    // The tag is four characters plus the terminating zero, hence the array of five. The first
    // matching entry decides, even when its range turns out to be invalid.
    std::optional<Table> findTable (const Reader& font, const char (&tag)[5])
    {
        if (! font.has (0, 12))
            return std::nullopt;

        // Packs the tag in the file's big-endian order so that one integer comparison does; "head"
        // becomes 0x68656164.
        const auto wanted = ((uint32_t) (uint8_t) tag[0] << 24) | ((uint32_t) (uint8_t) tag[1] << 16)
                            | ((uint32_t) (uint8_t) tag[2] << 8) | (uint32_t) (uint8_t) tag[3];
        const auto count = (size_t) font.u16 (4);

        for (size_t i = 0; i < count; ++i)
        {
            // Entries of 16 bytes follow a 12-byte header, so entry 2 starts at byte 44.
            const auto entry = 12 + 16 * i;

            // The count comes from the file and may promise more entries than the data holds.
            if (! font.has (entry, 16))
                return std::nullopt;

            if (font.u32 (entry) == wanted)
            {
                const Table table { font.u32 (entry + 8), font.u32 (entry + 12) };

                if (! font.has (table.offset, table.length))
                    return std::nullopt;

                return table;
            }
        }

        return std::nullopt;
    }
} // namespace

std::optional<SfntMetrics> SfntMetrics::read (const void* data, size_t size)
{
    const Reader font (data, size);
    const auto head = findTable (font, "head");
    const auto hhea = findTable (font, "hhea");

    // These lengths cover every head and hhea field read below, the furthest ending at bytes 20
    // and 8 of their tables.
    if (! head || ! hhea || head->length < 54 || hhea->length < 36)
        return std::nullopt;

    SfntMetrics metrics;
    metrics.unitsPerEm = (int) font.u16 (head->offset + 18);
    metrics.hheaAscender = font.s16 (hhea->offset + 4);
    metrics.hheaDescender = font.s16 (hhea->offset + 6);

    // Version 0 of the OS/2 table ends after the Windows metrics.
    if (const auto os2 = findTable (font, "OS/2"); os2 && os2->length >= 78)
    {
        // Without a long enough OS/2 table the flag stays false and its metrics stay zero, but the
        // read still succeeds.
        metrics.hasOs2 = true;
        metrics.useTypoMetrics = (font.u16 (os2->offset + 62) & 0x80) != 0;
        metrics.typoAscender = font.s16 (os2->offset + 68);
        metrics.typoDescender = font.s16 (os2->offset + 70);
        metrics.winAscent = (int) font.u16 (os2->offset + 74);
        metrics.winDescent = (int) font.u16 (os2->offset + 76);
    }

    // A returned struct therefore has unitsPerEm between 1 and 65535, and it can be used as a
    // divisor.
    if (metrics.unitsPerEm <= 0)
        return std::nullopt;

    return metrics;
}

// FreeType takes the typographic metrics when the font asks for them, else the horizontal
// header's, and falls back to the typographic and then the Windows ones for a header of zeros.
int SfntMetrics::getFreeTypeAscent() const
{
    if (hasOs2 && useTypoMetrics)
        return typoAscender;

    if (hheaAscender != 0 || hheaDescender != 0)
        return hheaAscender;

    if (hasOs2 && (typoAscender != 0 || typoDescender != 0))
        return typoAscender;

    return winAscent;
}

// Tests the same conditions in the same order as getFreeTypeAscent, so that both values come from
// one table; change them together. Signed descenders are negated, so -200 gives 200.
int SfntMetrics::getFreeTypeDescent() const
{
    if (hasOs2 && useTypoMetrics)
        return -typoDescender;

    if (hheaAscender != 0 || hheaDescender != 0)
        return -hheaDescender;

    if (hasOs2 && (typoAscender != 0 || typoDescender != 0))
        return -typoDescender;

    return winDescent;
}

// Without an OS/2 table both Windows getters fall back to the horizontal header.
int SfntMetrics::getWindowsAscent() const
{
    return hasOs2 ? winAscent : hheaAscender;
}

int SfntMetrics::getWindowsDescent() const
{
    // winDescent already counts downwards as positive, so only the header's value changes sign.
    return hasOs2 ? winDescent : -hheaDescender;
}
} // namespace parv
