// Drawing: everything the game shows goes through one Renderer over an
// SDL_Renderer (a window's, or a software one for headless runs). Callers
// work in view coordinates (the 160x120 logical view); the renderer maps
// them to window pixels with the current whole-number zoom and offset,
// keeping fractional positions down to window pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core.hpp"
#include "engine/image.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

enum class BlendMode { NORMAL, ADD, MULTIPLY, SCREEN };

struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct DrawParams {
    double x = 0, y = 0;           // view position of the frame's top-left before scaling
    double scaleX = 1, scaleY = 1;  // about the origin
    double angle = 0;               // degrees, about the origin
    double originX = 0, originY = 0;
    bool flipX = false, flipY = false;
    double alpha = 1;
    Color color = colors::WHITE;  // RGB multiplier (tint)
    BlendMode blend = BlendMode::NORMAL;
};

class Renderer {
public:
    // Takes ownership of the SDL renderer.
    explicit Renderer(SDL_Renderer* sdl);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The view's size in view pixels, its zoom and its top-left in window pixels.
    void setView(int viewWidth, int viewHeight, double zoom, double offsetX, double offsetY);
    int viewWidth() const { return viewW_; }
    int viewHeight() const { return viewH_; }
    double zoom() const { return zoom_; }
    double offsetX() const { return offX_; }
    double offsetY() const { return offY_; }
    // Camera shake, in view pixels (applied as zoom times as many window pixels).
    void setShake(double sx, double sy) {
        shakeX_ = sx;
        shakeY_ = sy;
    }

    void beginFrame(Color clear);
    void endFrame();

    // View-space drawing, clipped to the view.
    void drawImage(const Image& image, IntRect src, const DrawParams& p);
    void fillRect(const Rect& viewRect, Color color);
    // Window-space drawing (pieces outside the view, such as the border):
    // fills the rectangle with the image repeated from the rectangle's own
    // top-left, or from an anchor point when one is given.
    void tileWindowRect(const Image& tile, int x, int y, int w, int h);
    void tileWindowRect(const Image& tile, int x, int y, int w, int h, int anchorX, int anchorY);
    void fillWindowRect(int x, int y, int w, int h, Color color);

    int outputWidth() const;
    // Reads back the whole window (or off-screen surface) as drawn.
    std::shared_ptr<Image> readWindow();
    int outputHeight() const;
    // Reads back the view as drawn (view size times the zoom).
    std::shared_ptr<Image> readView();

    SDL_Renderer* sdl() const { return sdl_; }
    // Textures uploaded so far that are still cached (for benchmarks/tests).
    size_t cachedTextures() const { return cache_.size(); }

private:
    struct Chunk {
        SDL_Texture* tex;
        int x, y, w, h;
    };
    struct Entry {
        std::uint32_t version = 0;
        std::uint64_t lastFrame = 0;
        std::vector<Chunk> chunks;
    };
    Entry& texturesFor(const Image& image);
    void releaseEntry(Entry& e);
    void clipToView(bool on);

    SDL_Renderer* sdl_;
    std::unordered_map<std::uint64_t, Entry> cache_;
    std::uint64_t frame_ = 0;
    int viewW_ = 160, viewH_ = 120;
    double zoom_ = 1, offX_ = 0, offY_ = 0;
    double shakeX_ = 0, shakeY_ = 0;
};

}  // namespace engine
