// Drawing: everything the game shows goes through one Renderer over an
// SDL_Renderer (a window's, or a software one for headless runs). Callers
// work in view coordinates (the 160x120 logical view).
//
// The view is drawn at 1x into a texture of its own size (the view target)
// and copied once per frame into the window at the whole-number zoom and
// offset, over whatever was drawn in window pixels (the border). So a frame
// costs the same at any window size.
//
// Pictures land on whole view pixels, placed here rather than by SDL: an
// unrotated image along each axis where it is drawn unscaled, every filled
// rectangle, every layer cell (viewPixel says where). SDL's renderers do not
// agree on fractional places: the software one truncates them, OpenGL samples
// its own way (a 31-px button at x 64.5 loses columns of its letters). So the
// window draws what the headless renderer draws, whichever renderer it has.
// Scaled images keep their fractional places and SDL gets the whole-pixel
// rectangle the software renderer always made of them (edge and size
// truncated), so a stretched pixel row or column covers the same pixels
// everywhere; within a scaled or rotated image each renderer picks its own
// source pixels (recordResampled says where those draws went).
//
// A renderer that has no render targets draws the view straight into the
// window instead, each image scaled by the zoom (the direct path): the same
// pictures at zoom 1.
//
// Rotated pieces on SDL's software renderer are kept turned. That renderer
// turns a rotated draw's piece into a new picture every time (two or three
// temporary surfaces, then a blit); a piece drawn again the same way (the
// same image pixels, source rectangle, size, angle, pivot and flips) gets
// the picture it turned before, asked of SDL itself once and kept, and is
// blitted unturned where SDL would have put it. Only the first sight of a
// piece is drawn plainly, so angles that never come back cost no more than
// before, and it is forgotten unless the next frame draws it again, so they
// do not crowd out pieces that come back. An image whose pieces mostly come
// back has them kept from their first sight instead. The picture is what SDL
// made, so the pixels are the same (a test compares every kind of draw with
// the path that keeps nothing).
//
// Draws that cannot reach the view cost nothing: they are dropped before any
// texture is made. An unrotated image stretched from a single pixel row or
// column, or drawn unscaled along an axis, is cut to the part in view before
// SDL sees it (SDL's software renderer otherwise scales the whole image into
// a temporary surface every frame when it crosses the view's edge).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core.hpp"
#include "engine/image.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_FPoint;

namespace engine {

enum class BlendMode { NORMAL, ADD, MULTIPLY, SCREEN };

struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest layer kept as a picture (4 Mpx, 16 MB); larger ones are drawn cell by cell.
constexpr long long MAX_LAYER_PIXELS = 4LL * 1024 * 1024;

// The view pixel a position (a left or top edge, in view pixels) lands on:
// truncated toward zero after a float conversion, as SDL's software renderer
// always placed pictures, so they stay where the simulator shows them: 64.5
// and 64.75 land on 64, -0.5 on 0, -1.5 on -1. NaN and infinities land on 0.
int viewPixel(double position);

struct DrawParams {
    double x = 0, y = 0;           // view position of the frame's top-left before scaling
    double scaleX = 1, scaleY = 1;  // about the origin
    double angle = 0;               // degrees, about the origin
    double originX = 0, originY = 0;
    bool flipX = false, flipY = false;
    double alpha = 1;
    Color color = colors::WHITE;  // RGB multiplier (tint)
    BlendMode blend = BlendMode::NORMAL;
    // Only this part of the frame (image pixels), each pixel where the whole
    // frame puts it: for a picture clear outside the part, the same view
    // for fewer pixels. Empty: the whole frame.
    IntRect part;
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

    // Clears the window (and the view) with the colour.
    void beginFrame(Color clear);
    // Copies the view into the window (render-target path) and releases
    // textures unused for a while.
    void endFrame();

    // View-space drawing, clipped to the view.
    void drawImage(const Image& image, IntRect src, const DrawParams& p);
    void fillRect(const Rect& viewRect, Color color);

    // Layers: a picture of equal cells (a tilemap) that its owner draws once
    // into textures kept under an id of its own (newTextureId()) and changes
    // cell by cell; the view gets it in a few copies a frame instead of one
    // draw per cell. Each cell lands exactly where an unscaled cell-sized
    // image drawn with drawImage at the cell's position would land. Only on
    // the render-target path; a layer unused for a while is released.
    //
    // Makes sure the layer exists with this size; false when layers cannot be
    // used (then draw cell by cell). `fresh` is true when the layer was just
    // made: it is transparent and its owner must draw every cell. Given the
    // size of its cells, the layer keeps which cells are empty, wholly
    // opaque or neither: drawLayer leaves out empty rows and columns at the
    // edges of what it copies, and copies plainly (the same pixels as
    // blending) where every cell is opaque.
    bool prepareLayer(std::uint64_t id, int width, int height, bool& fresh);
    bool prepareLayer(std::uint64_t id, int width, int height, int cellW, int cellH, bool& fresh);
    // Replaces the layer's pixels of the rectangle at (x, y) by the image's
    // src rectangle, or makes them transparent when image is null.
    void putLayer(std::uint64_t id, const Image* image, IntRect src, int x, int y);
    // Draws the cells c0.. and r0.. of the layer (cells of cellW x cellH)
    // whose positions (left and top edges in view pixels, as drawImage would
    // take them) are colX and rowY. False when the cells do not sit on one
    // grid where SDL would place them (then draw cell by cell).
    bool drawLayer(std::uint64_t id, int cellW, int cellH, int c0, int r0, std::span<const double> colX,
                   std::span<const double> rowY);

    // Window-space drawing (pieces outside the view, such as the border):
    // fills the rectangle with the image repeated from the rectangle's own
    // top-left, or from an anchor point when one is given. Straight into the
    // window only the parts the view leaves uncovered are drawn (the view
    // replaces whatever lies under it); into the backdrop, all of it.
    void tileWindowRect(const Image& tile, int x, int y, int w, int h);
    void tileWindowRect(const Image& tile, int x, int y, int w, int h, int anchorX, int anchorY);
    void fillWindowRect(int x, int y, int w, int h, Color color);

    // The window's parts outside the view: up to four strips (above, below,
    // left and right of it), none when the view covers the window.
    int uncoveredStrips(IntRect (&strips)[4]) const;
    // The backdrop: what lies behind the view in window pixels (the
    // border), drawn once into a window-sized texture and copied where it
    // shows. Its owner names each picture by a stamp: backdropHolds tells
    // whether the backdrop holds that picture at the window's present size;
    // beginBackdrop makes window drawing go into the backdrop (cleared with
    // the frame's clear colour) until endBackdrop, false when the renderer
    // cannot keep one (then draw into the window every frame); copyBackdrop
    // puts its uncovered parts into the window.
    bool backdropHolds(std::uint64_t stamp) const;
    bool beginBackdrop(std::uint64_t stamp);
    void endBackdrop();
    void copyBackdrop();

    int outputWidth() const;
    // Reads back the whole window (or off-screen surface) as drawn.
    std::shared_ptr<Image> readWindow();
    int outputHeight() const;
    // Reads back the view as drawn: view-sized on the render-target path,
    // view size times the zoom on the direct path.
    std::shared_ptr<Image> readView();

    // Whether the view is drawn into its own texture (false: the direct
    // path). Render targets are used whenever SDL offers them; the direct
    // path can be chosen to compare the two.
    bool usesViewTarget() const { return useTarget_; }
    void setUseViewTarget(bool on);

    // While set, every image drawn into the view rotated, or scaled along an
    // axis of more than one source pixel, adds the view rectangle it may
    // cover (clipped to the view): the places where renderers may differ.
    // nullptr: nothing is recorded.
    void recordResampled(std::vector<IntRect>* into) { resampled_ = into; }

    SDL_Renderer* sdl() const { return sdl_; }
    // SDL's name for the renderer that draws ("software", "opengl", ...).
    std::string driverName() const;
    // Textures uploaded so far that are still cached (for benchmarks/tests).
    size_t cachedTextures() const { return cache_.size(); }
    // Render targets made since the renderer began, and those kept for reuse
    // now (for benchmarks/tests).
    int targetsMade() const { return targetsMade_; }
    size_t pooledTargets() const;
    // Copies and fills handed to SDL since the frame began (for benchmarks/tests).
    int drawCalls() const { return drawCalls_; }
    // Rotated pieces kept turned, and those seen once and not yet kept (for tests).
    size_t turnedPieces() const { return turnedPieces_; }
    size_t turnsKnown() const { return turned_.size(); }

private:
    struct Chunk {
        SDL_Texture* tex;
        int x, y, w, h;
    };
    struct Entry {
        std::uint32_t version = 0;
        std::uint64_t lastFrame = 0;
        std::vector<Chunk> chunks;
        int width = 0, height = 0;  // of a layer
        bool opaque = false;        // every pixel of the image is opaque
        bool layer = false;         // chunks are pooled render targets
        // A layer's cells (0 x 0: not known) and what each holds.
        int cellW = 0, cellH = 0, cols = 0, rows = 0;
        std::vector<std::uint8_t> cells;
        // Of the image's turned pieces lately let go: those drawn again
        // after their first sight and those not (see drawTurned).
        int turnsBack = 0, turnsGone = 0;
        // The image's chunks on the keeper (see keepTurned), made when first
        // turned, whether each chunk's pixels are all opaque or clear, and
        // the image version they hold.
        std::vector<SDL_Texture*> keeperChunks;
        std::vector<std::uint8_t> keeperBinary;
        std::uint32_t keeperVersion = 0;
    };
    // A rotated piece as SDL's software renderer is handed it: the image
    // (its pixels by id and version), the source rectangle, the whole-pixel
    // size SDL makes of the destination, the angle, the pivot in the
    // destination and the flips. The place is not part of it: SDL moves the
    // turned picture by whole pixels with it.
    struct TurnKey {
        std::uint64_t image = 0;
        std::uint32_t version = 0;
        int sx = 0, sy = 0, sw = 0, sh = 0, dw = 0, dh = 0;
        double angle = 0;
        float cx = 0, cy = 0;
        int flip = 0;
        bool operator==(const TurnKey&) const = default;
    };
    struct TurnKeyHash {
        size_t operator()(const TurnKey& k) const;
    };
    // Kept pictures share textures of equal slots (a side a multiple of 8),
    // written in place: SDL's software renderer remembers every picture
    // blitted into a target and looks through them all when one goes, so a
    // texture per picture would make letting go cost more the more are kept.
    struct Slab {
        SDL_Texture* tex = nullptr;
        int slotW = 0, slotH = 0, cols = 0, rows = 0;
        std::vector<int> free;
    };
    // The turned picture (no slab: seen once, not kept yet, or nothing
    // visible), its place in the slab, and where it lies from the
    // destination's whole-pixel top-left.
    struct Turned {
        Slab* slab = nullptr;
        int slot = 0, sx = 0, sy = 0;
        int x = 0, y = 0, w = 0, h = 0;
        bool kept = false;   // asked of SDL (the second sight)
        bool plain = false;  // could not be kept: always drawn by SDL
        bool back = false;   // drawn again after its first sight
        std::uint64_t lastFrame = 0;
    };
    // Draws the piece from its kept picture, keeping it now when it was seen
    // before (or at its first sight when the image's pieces mostly come
    // back); false when it must be drawn plainly by SDL.
    bool drawTurned(const TurnKey& key, Entry& e, size_t chunk, const Image& image, const SDL_Rect& s,
                    const SDL_FRect& d, const SDL_FPoint& center, int mode, std::uint8_t a, Color color);
    // Counts a turned piece of the image as drawn again or let go unseen.
    void countTurn(std::uint64_t image, bool back);
    // Asks SDL to turn the piece (the image's chunk) into the scratch with
    // nothing blended in, and keeps what it made, cut to its visible pixels.
    bool keepTurned(Turned& t, const TurnKey& key, const Image& image, Entry& e, size_t chunk, const SDL_Rect& s,
                    const SDL_FRect& d, const SDL_FPoint& center);
    // The image's chunk as a texture of the keeper, made when missing or
    // when the image's pixels changed; nullptr when SDL cannot make it.
    SDL_Texture* keeperTexture(const Image& image, Entry& e, size_t chunk);
    void releaseTurned(Turned& t);
    enum Cell : std::uint8_t { EMPTY, OPAQUE, MIXED };
    // Marks the layer's cells under the rectangle as holding `state`, or as
    // mixed where the rectangle covers only part of a cell that held other.
    void markLayerCells(Entry& layer, IntRect r, Cell state);
    // Copies the layer's cells c0.. (n of them) and r0.. (m) to (x, y) of
    // the view: the runs of cells that hold something, by a plain copy
    // where they are opaque.
    void copyLayerCells(const Entry& layer, int cellW, int cellH, int c0, int n, int r0, int m, int x, int y);
    enum class Target { WINDOW, VIEW, BACKDROP };
    // A render target of at least w x h from the pool (or a new one),
    // cleared to transparent; its size class in `cls`.
    SDL_Texture* takeTarget(int w, int h);
    void giveBackTarget(SDL_Texture* t);
    // The view's rectangle in window pixels.
    IntRect viewInWindow() const;
    Entry& texturesFor(const Image& image);
    // Copies the layer's src rectangle unscaled to (x, y) of the view.
    void copyLayer(const Entry& layer, IntRect src, int x, int y, bool opaque = false);

    // Sets SDL's target to a texture (nullptr: the window).
    void targetTexture(SDL_Texture* t);
    void releaseEntry(Entry& e);
    void clipToView(bool on);
    // Switches SDL's target to the view texture or the window.
    void target(Target t);
    bool ensureViewTexture();
    // Window pixels per view pixel and the view's top-left where view
    // drawing lands (1 and 0 on the render-target path).
    double drawZoom() const { return useTarget_ ? 1.0 : zoom_; }
    double drawOffsetX() const { return useTarget_ ? 0.0 : offX_; }
    double drawOffsetY() const { return useTarget_ ? 0.0 : offY_; }

    SDL_Renderer* sdl_;
    bool useTarget_ = false;
    SDL_Texture* viewTex_ = nullptr;
    int viewTexW_ = 0, viewTexH_ = 0;
    SDL_Texture* currentTex_ = nullptr;  // SDL's target (nullptr: the window)
    bool viewDrawn_ = false;  // something was drawn into the view this frame
    int drawCalls_ = 0;
    Color clear_ = 0;
    std::unordered_map<std::uint64_t, Entry> cache_;
    // Free render targets by size class (see takeTarget).
    std::unordered_map<std::uint64_t, std::vector<SDL_Texture*>> pool_;
    long long pooledPixels_ = 0;
    int targetsMade_ = 0;
    // The backdrop and the picture it holds.
    SDL_Texture* backdropTex_ = nullptr;
    int backdropW_ = 0, backdropH_ = 0;
    std::uint64_t backdropStamp_ = 0;
    Color backdropClear_ = 0;
    bool backdropValid_ = false;
    bool intoBackdrop_ = false;
    std::uint64_t frame_ = 0;
    int viewW_ = 160, viewH_ = 120;
    double zoom_ = 1, offX_ = 0, offY_ = 0;
    double shakeX_ = 0, shakeY_ = 0;
    std::vector<IntRect>* resampled_ = nullptr;
    bool software_ = false;
    // Rotated pieces seen (see TurnKey), those kept and their pixels.
    std::unordered_map<TurnKey, Turned, TurnKeyHash> turned_;
    // Pieces first seen (not kept) this frame and the frame before.
    std::vector<TurnKey> firstSightsNow_, firstSightsBefore_;
    size_t turnedPieces_ = 0;
    long long turnedPixels_ = 0;
    std::vector<std::unique_ptr<Slab>> slabs_;
    // A run of layer cells of one kind: columns i0..i1-1, rows j0..j1-1
    // (see copyLayerCells), and the runs of the row above and of this one.
    struct LayerRun {
        int i0, i1, j0, j1;
        std::uint8_t kind;
    };
    std::vector<LayerRun> layerRuns_;
    std::vector<size_t> aboveRuns_, rowRuns_;
    // Pieces are turned by a software renderer of their own (the keeper)
    // into a scratch surface of MAX_TURN_SIDE pixels a side, whose pixels
    // are read where they lie: the same turn SDL makes into the view,
    // without switching the view's renderer to another target and back and
    // reading its pixels out for every piece kept.
    SDL_Renderer* keeper_ = nullptr;
    SDL_Surface* scratch_ = nullptr;
};

}  // namespace engine
