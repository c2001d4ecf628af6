#pragma once

#include <cstddef>

namespace juce
{
class XmlElement;
}

namespace parv
{
/** The most '<' characters that XML text from outside the plug-in may hold; the product's own
    documents hold a few dozen. */
inline constexpr size_t maxOutsideXmlTags = 500;

/** Whether XML text from outside the plug-in (a host's state blob, a preset or preferences file)
    may be handed to the framework's XML reader, which fails on some text in three ways:
    - it recurses once per nesting level, so a few hundred kilobytes of nested tags overflow the
      stack of the host thread that reads them: the text may hold at most maxOutsideXmlTags '<';
    - on a multi-byte sequence cut short it steps over the terminating zero and reads the memory
      after the text, and it reads an overlong form as a character that it writes back another
      way, so that the state it gave no longer reads the same: the text must be strict UTF-8
      throughout;
    - it loops for ever on a processing instruction followed by text inside an element: the text
      may hold one only as its XML declaration, at its start;
    - it expands the entities that a document type declares, in its own text or in a file it
      names, and loops for ever, its text growing, on an entity whose value holds a '&' after a
      ';': the text may hold no document type declaration (the product never writes one).
    The text ends at its first zero byte, as it does for the reader. */
bool isSafeOutsideXml (const void* text, size_t numBytes);

/** How many '<' the framework's writer gives an element with everything inside it: one tag
    for an empty element, two for one with content. XML from outside with few '<' can make many
    (unclosed tags are closed at its end), so a state taken from it is checked by this count
    too: otherwise the plug-in would report a state that it then could not read back. */
size_t countWrittenTags (const juce::XmlElement& element);

/** The same for the XML text of a host's state blob in the framework's binary form (a magic
    number, the text's length, the text); true for a blob too short to hold any text. */
bool isSafeOutsideXmlBlob (const void* data, int sizeInBytes);
} // namespace parv
