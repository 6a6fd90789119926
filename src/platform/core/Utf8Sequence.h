#pragma once

#include <cstdint>

// The UTF-8 sequence at `at`, read by the check of a stored text's encoding,
// the plain text scan and the search for a damaged file's first bad byte
// alike, so that they never disagree on where a character ends: its length
// when its bytes are well formed and encode `code` in its shortest form, 0
// otherwise. Which characters are allowed (surrogates, past U+10FFFF) is the
// caller's to judge.
inline int Utf8SequenceAt(const unsigned char *at, const unsigned char *end, std::uint32_t &code)
{
    const std::uint32_t lead = *at;
    int length = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (end - at < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (at[i] & 0x3F);
    }
    return code < least ? 0 : length;
}
