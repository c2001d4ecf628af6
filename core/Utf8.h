#pragma once

#include <cstddef>

namespace parv
{
/** The length of the UTF-8 sequence at the start of bytes (at most available of them), or 0
    when it is not strict UTF-8: a stray or cut-short sequence, an overlong form, a surrogate
    or a code point past U+10FFFF. The framework's own check lets overlong forms through, and
    its reader and writer then disagree on them. */
size_t strictUtf8SequenceLength (const unsigned char* bytes, size_t available);

/** Whether all numBytes bytes are strict UTF-8. */
bool isStrictUtf8 (const char* text, size_t numBytes);
} // namespace parv
