// FormatConversions: the conversion kinds of a wide format text.
#include "scifi/text/FormatConversions.h"

// Post-increment leaves p on the character after '%'; a '%' at the very end leaves p on the
// terminator, which adds '?'.
std::string FormatConversionKinds(const wString& format)
{
    std::string kinds;
    const char16_t* p = format.c_str();
    while (p && *p) {
        if (*p++ != u'%')
            continue;
        if (*p == u'%') {
            ++p;
            continue;
        }
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'.' || (*p >= u'0' && *p <= u'9'))
            ++p;
        if (*p == u's')
            kinds += 's';
        else if (*p == u'd' || *p == u'i')
            kinds += 'd';
        else if (*p == u'f' || *p == u'g' || *p == u'e')
            kinds += 'f';
        else
            kinds += '?';
        // The terminator is not stepped over, so the outer test ends the walk there.
        if (*p)
            ++p;
    }
    return kinds;
}
