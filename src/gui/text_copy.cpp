/*
 * Copies byte by byte, moving a lead byte and its follower as one step.
 */
#include "gui/text_copy.h"

#include "core/text_utils.h"

u32 copyTextCut(char *dest, u32 size, const char *text) {
    if (!dest || size == 0) return 0;
    const u8 *s = reinterpret_cast<const u8 *>(text ? text : "");
    u32 n = 0;
    while (s[n] && n + 1 < size) {
        // A lead byte just before the terminator has no partner and is copied alone, so the
        // terminator is never skipped.
        if (isSjisLeadByte(s[n]) && s[n + 1]) {
            if (n + 2 >= size) break;  // the pair would not fit
            dest[n] = static_cast<char>(s[n]);
            dest[n + 1] = static_cast<char>(s[n + 1]);
            n += 2;
            continue;
        }
        dest[n] = static_cast<char>(s[n]);
        ++n;
    }
    dest[n] = 0;
    return n;
}
