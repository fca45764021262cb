/*
 * Turns a string into a sprite image, one line at a time, through SDL_ttf. Rendering asks a shared
 * cache for the font at the wanted size, opening it on first use, then renders the lines
 * separately and stacks them in one image. If the font or a line fails, the whole text is drawn
 * with the built-in font instead. Opened fonts are shared by all texts and stay open until
 * closeFonts.
 */
#include "engine/truetype_text.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

#include "engine/assets.hpp"
#include "engine/default_font.hpp"
#include "engine/log.hpp"

namespace engine {

namespace {

struct FontDeleter {
    void operator()(TTF_Font* f) const {
        if (f) TTF_CloseFont(f);
    }
};

struct OpenFont {
    // The asset's bytes must outlive the font, which reads them lazily.
    std::shared_ptr<const FontAsset> asset;
    // Declared after the asset so that it is destroyed first: the font closes while its bytes are
    // still held.
    std::unique_ptr<TTF_Font, FontDeleter> font;
};

std::map<std::pair<std::string, int>, OpenFont>& openFonts() {
    static std::map<std::pair<std::string, int>, OpenFont> fonts;
    return fonts;
}

// Failed fonts are not cached, so every new render tries them again; remembering the messages
// keeps that from filling the log.
void traceOnce(const std::string& message) {
    static std::set<std::string> said;
    if (said.insert(message).second) trace(message);
}

// The pointer is borrowed from the cache and is valid until closeFonts, so callers fetch it for
// each render and do not store it. The size is part of the key: one font id at two sizes is two
// open fonts.
TTF_Font* fontFor(const std::string& id, int size) {
    auto key = std::make_pair(id, size);
    auto& fonts = openFonts();
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second.font.get();
    if (!TTF_WasInit() && TTF_Init() != 0) {
        traceOnce(std::string("TrueType text is unavailable: ") + TTF_GetError());
        return nullptr;
    }
    auto asset = FontRegistry::find(id);
    if (!asset || !asset->data || asset->size == 0) {
        traceOnce("Could not find font asset \"" + id + "\"");
        return nullptr;
    }
    // SDL reads this memory in place and makes no copy, which is why the slot below holds on to
    // the asset.
    SDL_RWops* rw = SDL_RWFromConstMem(asset->data, static_cast<int>(asset->size));
    // The 1 hands rw over to SDL_ttf, which closes it even when opening fails, so it must not be
    // freed here.
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!font) {
        traceOnce("Could not load font \"" + id + "\": " + TTF_GetError());
        return nullptr;
    }
    OpenFont& slot = fonts[key];
    slot.asset = std::move(asset);
    slot.font.reset(font);
    return font;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    // getline reports no empty line after a final break, so it is added: "a\n" gives "a" and "",
    // and an empty text gives one empty line.
    if (lines.empty() || (!text.empty() && text.back() == '\n')) lines.emplace_back();
    return lines;
}

// One line rendered white into ARGB pixels; nullptr on failure.
std::shared_ptr<Image> renderLine(TTF_Font* font, const std::string& line, bool antialiasing) {
    const SDL_Color white{255, 255, 255, 255};
    // An empty line renders nothing; it still takes its height.
    if (line.empty()) return std::make_shared<Image>(0, TTF_FontHeight(font));
    SDL_Surface* s = antialiasing ? TTF_RenderUTF8_Blended(font, line.c_str(), white)
                                  : TTF_RenderUTF8_Solid(font, line.c_str(), white);
    if (!s) return nullptr;
    // Solid rendering yields a palette surface and blended a 32-bit one; converting lets one loop
    // copy both.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return nullptr;
    auto img = std::make_shared<Image>(argb->w, argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        // Rows are stepped by pitch, in bytes, because a surface row may be padded beyond its
        // width.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) img->set(x, y, row[x]);
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return img;
}

}  // namespace

// The size is held between 1 and 512, so 0 opens the font at 1. The first render happens here, so
// the image exists once construction ends.
TrueTypeText::TrueTypeText(double nx, double ny, const std::string& text, const std::string& fontId, int size,
                           Color textColor, bool antialiasing)
    : Sprite(nx, ny), text_(text), fontId_(fontId), size_(std::clamp(size, 1, 512)), antialiasing_(antialiasing) {
    color = textColor;
    render();
}

void TrueTypeText::setText(const std::string& value) {
    if (value == text_) return;
    text_ = value;
    render();
}

void TrueTypeText::closeFonts() { openFonts().clear(); }

void TrueTypeText::render() {
    // Cleared first and set again only once the finished image is loaded, so each path to the
    // built-in font leaves it false.
    usesFont_ = false;
    if (TTF_Font* font = fontFor(fontId_, size_)) {
        const int lineHeight = std::max(1, TTF_FontLineSkip(font));
        std::vector<std::shared_ptr<Image>> pictures;
        int w = 0;
        bool ok = true;
        for (const std::string& line : splitLines(text_)) {
            auto pic = renderLine(font, line, antialiasing_);
            if (!pic) {
                traceOnce("Could not render text in font \"" + fontId_ + "\": " + TTF_GetError());
                // One failed line gives up the whole text, so two fonts never mix in one image.
                ok = false;
                break;
            }
            w = std::max(w, pic->width());
            pictures.push_back(std::move(pic));
        }
        if (ok) {
            const int n = static_cast<int>(pictures.size());
            // The last line needs its full height, not the line skip: with a height of 20, a skip
            // of 24 and 3 lines it is 24 * 2 + 20 = 68.
            const int h = std::max(TTF_FontHeight(font), lineHeight * (n - 1) + TTF_FontHeight(font));
            // A text of empty lines has width 0 and still gets an image one pixel wide.
            auto img = std::make_shared<Image>(std::max(1, w), h);
            for (int i = 0; i < n; ++i)
                img->copyFrom(*pictures[i], 0, 0, pictures[i]->width(), pictures[i]->height(), 0, i * lineHeight);
            loadImage(std::move(img));
            usesFont_ = true;
            return;
        }
    }
    auto img = DefaultFont::render(text_, colors::WHITE);
    // A text that renders to nothing gets a clear image one pixel wide and one character cell
    // high, so the sprite keeps a height.
    if (img->width() <= 0 || img->height() <= 0) img = std::make_shared<Image>(1, DefaultFont::CELL_H);
    loadImage(std::move(img));
}

}  // namespace engine
