/*
 * Adds up a string's width in doubles, one decoded code point at a time, and the line query feeds
 * a stored line to the same sum.
 */
#include "shell/MyBitmapText.hpp"

#include "engine/bitmap_font.hpp"

double MyBitmapText::getStringWidthFloat(const std::string& str) const {
    const int s = font()->spaceWidth();
    const int t = s * numSpacesInTab();
    double w = font()->minOffsetX();
    const auto codes = engine::decodeUtf8(str);
    for (std::uint32_t code : codes) {
        double c = 0;
        if (code == 32)
            c = s;
        else if (code == 9)
            c = t;
        else
            c = font()->charAdvance(code).value_or(0);
        w += letterSpacing() + c;
    }
    // The loop adds spacing after each character, so three characters keep only two gaps.
    if (!codes.empty()) w -= letterSpacing();
    return w;
}

double MyBitmapText::getLineWidthFloat(int lineIndex) const {
    if (lineIndex < 0 || lineIndex >= numLines()) return 0;
    return getStringWidthFloat(lines()[static_cast<size_t>(lineIndex)]);
}
