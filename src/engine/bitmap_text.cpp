/*
 * Lays text out in lines and paints it into an image of its own, shown through Sprite::draw.
 * Setters that affect the size run layout(), which splits the lines, sizes the frame and sets
 * dirty_; the pixels wait until draw() or renderedImage() calls render(). Measuring in stringWidth
 * and pen movement in render() follow the same rules and have to change together, or aligned lines
 * shift.
 */
#include "engine/bitmap_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/camera.hpp"

namespace engine {

// A null font is replaced here and in setFont, because the other methods dereference font_
// unchecked.
BitmapText::BitmapText(std::shared_ptr<BitmapFont> font) : font_(font ? std::move(font) : BitmapFont::getDefault()) {
    layout();
}

void BitmapText::setText(const std::string& value) {
    if (value == text_) return;
    text_ = value;
    layout();
}

void BitmapText::setFont(std::shared_ptr<BitmapFont> font) {
    font_ = font ? std::move(font) : BitmapFont::getDefault();
    layout();
}

void BitmapText::setAlignment(TextAlign a) {
    alignment_ = a;
    // Alignment moves lines inside the frame without changing its size, so a redraw is enough.
    dirty_ = true;
}
void BitmapText::setAutoSize(bool on) {
    autoSize_ = on;
    layout();
}
void BitmapText::setFieldWidth(int w) {
    fieldWidth_ = std::clamp(w, 0, MAX_SIZE);
    layout();
}
void BitmapText::setLetterSpacing(int s) {
    letterSpacing_ = std::clamp(s, -MAX_SIZE, MAX_SIZE);
    layout();
}
void BitmapText::setLineSpacing(int s) {
    lineSpacing_ = std::clamp(s, -MAX_SIZE, MAX_SIZE);
    layout();
}
void BitmapText::setPadding(int p) {
    padding_ = std::clamp(p, 0, MAX_SIZE);
    layout();
}
void BitmapText::setNumSpacesInTab(int n) {
    numSpacesInTab_ = std::clamp(n, 0, 64);
    layout();
}

// Three glyphs of advance 4 with letter spacing 1 and no overhang give 15, less the trailing 1, so
// 14. A character without a glyph adds its letter spacing and no advance.
int BitmapText::stringWidth(const std::string& line) const {
    const int space = font_->spaceWidth();
    const int tab = space * numSpacesInTab_;
    long w = std::abs(font_->minOffsetX());
    const auto codes = decodeUtf8(line);
    for (std::uint32_t c : codes) {
        int adv = 0;
        if (c == 32)
            adv = space;
        else if (c == 9)
            adv = tab;
        else
            adv = font_->charAdvance(c).value_or(0);
        w += adv + letterSpacing_;
    }
    if (!codes.empty()) w -= letterSpacing_;
    return static_cast<int>(std::clamp<long>(w, -MAX_SIZE * 64L, MAX_SIZE * 64L));
}

int BitmapText::lineWidth(int index) const {
    if (index < 0 || index >= numLines()) return 0;
    return stringWidth(lines_[static_cast<size_t>(index)]);
}

void BitmapText::layout() {
    lines_.clear();
    size_t start = 0;
    for (;;) {
        const size_t nl = text_.find('\n', start);
        if (nl == std::string::npos) {
            // substr accepts a start equal to the length, so a text ending in a line break gets
            // its empty last line and an empty text has one line.
            lines_.push_back(text_.substr(start));
            break;
        }
        lines_.push_back(text_.substr(start, nl - start));
        start = nl + 1;
    }
    textWidth_ = 0;
    for (int i = 0; i < numLines(); ++i) textWidth_ = std::max(textWidth_, lineWidth(i));
    long w = autoSize_ ? textWidth_ + 2L * padding_ : fieldWidth_;
    // The last line carries no spacing: three lines of height 10, spacing 2 and padding 1 make 12
    // * 3 - 2 + 2 = 36.
    long h = static_cast<long>(font_->lineHeight() + lineSpacing_) * numLines() - lineSpacing_ + 2L * padding_;
    // An empty or negative size still makes a one-pixel frame.
    w = std::clamp<long>(w, 1, MAX_SIZE);
    h = std::clamp<long>(h, 1, MAX_SIZE);
    setFrames(static_cast<int>(w), static_cast<int>(h));
    width = frameW_;
    height = frameH_;
    dirty_ = true;
}

void BitmapText::render() {
    dirty_ = false;
    // An image still held by a caller of renderedImage is left alone and a new one is made.
    if (!image_ || image_->width() != frameW_ || image_->height() != frameH_ || image_.use_count() > 1)
        image_ = std::make_shared<Image>(frameW_, frameH_);
    else
        image_->fill(colors::TRANSPARENT);
    const Image& page = *font_->page();
    const int inner = frameW_ - 2 * padding_;
    const int space = font_->spaceWidth();
    const int tab = space * numSpacesInTab_;
    for (int li = 0; li < numLines(); ++li) {
        const int lw = lineWidth(li);
        int lx = padding_;
        // floor rounds down for lines wider than the space too: 10 less 13 is -3, halved to -2,
        // where int division would give -1.
        if (alignment_ == TextAlign::CENTER)
            lx += static_cast<int>(std::floor((inner - lw) / 2.0));
        else if (alignment_ == TextAlign::RIGHT)
            lx += inner - lw;
        const int ly = padding_ + li * (font_->lineHeight() + lineSpacing_);
        // Shifted by the overhang so that the glyph reaching furthest left starts at lx: with an
        // offset of -2 the pen begins at lx + 2.
        long pen = lx + std::abs(font_->minOffsetX());
        for (std::uint32_t c : decodeUtf8(lines_[static_cast<size_t>(li)])) {
            if (pen > frameW_) break;
            if (c == 32) {
                pen += space + letterSpacing_;
                continue;
            }
            if (c == 9) {
                pen += tab + letterSpacing_;
                continue;
            }
            const Glyph* g = font_->glyph(c);
            if (!g) {
                pen += letterSpacing_;
                continue;
            }
            if (g->width > 0 && g->height > 0)
                image_->blendFrom(page, g->x, g->y, g->width, g->height, static_cast<int>(pen) + g->xoffset,
                                  ly + g->yoffset);
            pen += g->xadvance + letterSpacing_;
        }
    }
    image_->touch();
    setFrames(frameW_, frameH_);
}

std::shared_ptr<Image> BitmapText::renderedImage() {
    if (dirty_ || !image_) render();
    return image_;
}

void BitmapText::draw(Renderer& renderer, const Camera& camera) {
    if (dirty_ || !image_) render();
    if (!pixelPerfectPosition) {
        Sprite::draw(renderer, camera);
        return;
    }
    // The floored position lasts for the one call; -0.5 becomes -1, not 0.
    const double ox = x, oy = y;
    x = std::floor(x);
    y = std::floor(y);
    Sprite::draw(renderer, camera);
    x = ox;
    y = oy;
}

}  // namespace engine
