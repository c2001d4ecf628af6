#pragma once

#include <cstddef>
#include <optional>

namespace parv
{
/** The vertical metrics that a TrueType or OpenType font file states in its own tables (head,
    hhea and OS/2), and the line height that each platform's font engine derives from them.

    Platforms disagree on which of the font's metrics make its height: Windows' GDI measures a
    font by its Windows ascent and descent, FreeType by the typographic ones when the OS/2 table
    asks for them (its "use typographic metrics" flag) and by the horizontal header's otherwise.
    The same font height therefore draws letters of different sizes on the two.
*/
struct SfntMetrics
{
    int unitsPerEm = 0;
    int hheaAscender = 0;
    int hheaDescender = 0;       ///< negative below the baseline
    bool hasOs2 = false;
    bool useTypoMetrics = false; ///< fsSelection bit 7
    int typoAscender = 0;
    int typoDescender = 0;       ///< negative below the baseline
    int winAscent = 0;
    int winDescent = 0;          ///< positive below the baseline

    /** Reads the tables of a font file in memory; nothing for data that is not a font with
        those tables. */
    static std::optional<SfntMetrics> read (const void* data, size_t size);

    /** Ascent and descent, in font units, as FreeType measures the face. */
    int getFreeTypeAscent() const;
    int getFreeTypeDescent() const;
    /** Ascent and descent, in font units, as Windows' GDI measures the face. */
    int getWindowsAscent() const;
    int getWindowsDescent() const;
};
} // namespace parv
