#pragma once

#include <string>

namespace parv
{
/** A notice of the update check split around its bracketed link part. */
struct NoticeParts
{
    std::string before; ///< the text before the link part
    std::string link;   ///< the text between the brackets: the address the row's link opens
    std::string after;  ///< the text after the closing bracket: the link's text
};

/** Replaces the first "<VER>" in text by the version, then splits it at the first "<" or "[" and
    the next ">" or "]"; the brackets are dropped, later ones stay in after. */
void splitNotice (NoticeParts& parts, int version, std::string text);

/** The text with every byte that does not begin a well-formed UTF-8 sequence (cut short, overlong,
    a surrogate or past U+10FFFF) replaced by U+FFFD: text from outside may hold any bytes, and the
    framework's strings read past the end of a sequence cut short. */
std::string withValidUtf8 (const std::string& text);

/** True for an http or https address: the only links that a notice from outside may open. */
bool isWebAddress (const std::string& address);
} // namespace parv
