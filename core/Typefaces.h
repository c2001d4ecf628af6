#pragma once

#include <juce_graphics/juce_graphics.h>

namespace parv
{
/** A module-wide typeface made from font data compiled into the module, used like a
    juce::Typeface::Ptr (it converts to one, and offers get() and ->).

    The typeface is made on first use, not while the module is being loaded: the framework's
    own static data is not ready that early on every platform. It is then shared by every font
    made from it and released when the module is unloaded.
*/
class EmbeddedTypeface
{
public:
    using Getter = const juce::Typeface::Ptr& (*) ();

    constexpr explicit EmbeddedTypeface (Getter typefaceGetter) noexcept : getter (typefaceGetter) {}

    const juce::Typeface::Ptr& getPtr() const { return getter(); }
    operator juce::Typeface::Ptr() const { return getter(); }
    juce::Typeface* get() const { return getter().get(); }
    juce::Typeface* operator->() const { return get(); }

private:
    Getter getter;
};

/** A typeface from font data in memory, drawn at the size that the Windows module draws it
    whatever the platform's font engine takes for the face's height (measured from the font's
    own tables; the font data itself is used unchanged). */
juce::Typeface::Ptr createEmbeddedTypeface (const void* data, size_t size);

/** The two typefaces of the product, Lato Regular and Lato Bold; nothing is looked up among
    the system's fonts. */
extern const EmbeddedTypeface latoRegular;
extern const EmbeddedTypeface latoBold;

/** The product's type scale: each call returns a new font on one of the shared typefaces
    at a fixed height. Cheap enough to call while painting. */
juce::Font getRegularFont8();
juce::Font getRegularFont9();
juce::Font getRegularFont10_5();
juce::Font getRegularFont11_5();
juce::Font getRegularFont12();
juce::Font getRegularFont13();
juce::Font getRegularFont14();
juce::Font getBoldFont12();
juce::Font getBoldFont13();
juce::Font getBoldFont17();

/** The font in its bold weight. A font on the product's face, or on the framework's default
    face (which the editor sets to Lato Regular), gets the embedded Lato Bold: the framework
    answers a bold style flag by looking the family up among the system's fonts. */
juce::Font withEmbeddedBold (const juce::Font& font);

/** The framework's default sans-serif font at height 13, plain: the face that the editor
    sets as its default, used by the kit combo box and the settings menu. */
juce::Font getDefaultFont13();
} // namespace parv
