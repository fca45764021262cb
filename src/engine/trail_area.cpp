/*
 * Counts updates and, when the delay is reached, runs one paint: the canvas is faded, then the
 * members' pictures are laid onto it. Laying marks cells and grows the box of pixels that may
 * still show something; the next fade works from that cell list and shrinks both as alphas reach
 * 0. Cells, box and canvas therefore have to change together. Drawing relies on the box alone, and
 * a record of each member's last lay lets a motionless member be repeated by copying rows.
 */
#include "engine/trail_area.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

TrailArea::TrailArea(double nx, double ny, int w, int h, double mult, int d)
    : Sprite(nx, ny), alphaMultiplier(mult), delay(d) {
    loadImage(std::make_shared<Image>(std::max(1, w), std::max(1, h)));
    allowCollisions = side::NONE;
}

// Null, the area itself and a sprite already listed are ignored; a second entry would blend the
// same picture twice in one paint.
void TrailArea::add(const std::shared_ptr<Sprite>& member) {
    if (!member || member.get() == this || contains(member.get())) return;
    Member m;
    m.sprite = member;
    members_.push_back(std::move(m));
}

void TrailArea::remove(const Sprite* member) {
    // Entries whose sprite is gone leave in the same pass, so a call with a null pointer just
    // clears those out.
    members_.erase(std::remove_if(members_.begin(), members_.end(),
                                  [&](const Member& m) {
                                      auto p = m.sprite.lock();
                                      return !p || p.get() == member;
                                  }),
                   members_.end());
}

bool TrailArea::contains(const Sprite* member) const {
    for (auto& m : members_)
        if (auto p = m.sprite.lock(); p && p.get() == member) return true;
    return false;
}

int TrailArea::memberCount() const {
    // Entries of destroyed sprites can stay listed until the next paint or remove, so the list's
    // size would count too many.
    int n = 0;
    for (auto& m : members_)
        if (!m.sprite.expired()) ++n;
    return n;
}

// Expects a non-empty rectangle already clipped to the canvas, with x1 and y1 exclusive; paint
// sees to both. With cells of 16, x from 10 to 33 touches columns 0 to 2, since (33 - 1) / 16 is
// 2.
void TrailArea::markCells(int x0, int y0, int x1, int y1) {
    if (!image_) return;
    // Rounded up so that a partial cell at the edge counts: a canvas 40 wide has (40 + 15) / 16 =
    // 3 columns.
    const int cx = (image_->width() + CELL - 1) / CELL, cy = (image_->height() + CELL - 1) / CELL;
    if (cx != cellsX_ || cy != cellsY_) {
        // A canvas of another size: its cells afresh.
        cellsX_ = cx;
        cellsY_ = cy;
        marked_.assign(static_cast<size_t>(cellsX_) * cellsY_, 0);
        cells_.clear();
    }
    for (int cy = y0 / CELL; cy <= (y1 - 1) / CELL; ++cy)
        for (int cx = x0 / CELL; cx <= (x1 - 1) / CELL; ++cx) {
            const int k = cy * cellsX_ + cx;
            // The flag keeps a cell out of the list a second time; listed twice, it would be faded
            // twice in one paint.
            if (marked_[static_cast<size_t>(k)]) continue;
            marked_[static_cast<size_t>(k)] = 1;
            cells_.push_back(k);
        }
}

void TrailArea::prepareFade(double m) {
    // fadeFor_ starts at -1, outside the clamped range 0 to 1, so the first call builds the table.
    if (m == fadeFor_) return;
    fadeFor_ = m;
    for (unsigned a = 0; a < 256; ++a) faded_[a] = static_cast<std::uint8_t>(a * m);
    // floor(a * m) for every a comes from a factor just above m * 2^FADE_SHIFT
    // if from any.
    fadeByFactor_ = false;
    const auto low = static_cast<std::uint32_t>(m * (1 << FADE_SHIFT));
    // For m = 0.8, low is 52428, which fails at a = 5: 5 * 52428 >> 16 is 3, but the table says 4.
    // The next factor, 52429, matches all 256 alphas and is taken. If no factor in the range
    // matches, the table stays in use.
    for (std::uint32_t f = low == 0 ? 0 : low - 1; f <= low + 64 && !fadeByFactor_; ++f) {
        bool all = true;
        for (std::uint32_t a = 0; a < 256 && all; ++a) all = ((a * f) >> FADE_SHIFT) == faded_[a];
        if (all) {
            fadeFactor_ = f;
            fadeByFactor_ = true;
        }
    }
}

namespace {

// Fades a row of n pixels, each alpha a to fadedOf(a): a clear pixel stays
// as it is, one whose alpha fades to 0 becomes 0, any other keeps its colour
// under the new alpha. Returns the faded alphas or'ed (0: nothing left). A
// template so that each way of fading is its own loop, which the compiler
// runs over several pixels at once.
template <class FadedOf>
Color fadeRow(Color* row, int n, FadedOf fadedOf) {
    Color held = 0;
    for (int i = 0; i < n; ++i) {
        const Color c = row[i], a = c >> 24, na = fadedOf(a);
        // The mask avoids a branch per pixel. With a fade of 5 to 4, 0x05FF0000 keeps its low 24
        // bits and becomes 0x04FF0000.
        const Color keep = a == 0 ? 0xFFFFFFFFu : (na == 0 ? 0u : 0x00FFFFFFu);
        row[i] = (c & keep) | na << 24;
        held |= na;
    }
    return held;
}

}  // namespace

void TrailArea::fade() {
    if (!image_ || dx1_ <= dx0_ || dy1_ <= dy0_) return;
    // Only the faded part changes on the texture.
    image_->touchRect(dx0_, dy0_, dx1_ - dx0_, dy1_ - dy0_);
    auto& px = image_->pixels();
    const int w = image_->width(), h = image_->height();
    if ((w + CELL - 1) / CELL != cellsX_ || (h + CELL - 1) / CELL != cellsY_) {
        // The canvas was replaced: nothing painted here is on it.
        cells_.clear();
        marked_.clear();
        cellsX_ = cellsY_ = 0;
        dx0_ = dy0_ = dx1_ = dy1_ = 0;
        return;
    }
    // A multiplier that is not finite counts as 0 and wipes the canvas in one fade; one above 1
    // cannot brighten it.
    const double m = std::isfinite(alphaMultiplier) ? std::clamp(alphaMultiplier, 0.0, 1.0) : 0.0;
    prepareFade(m);
    const std::uint32_t factor = fadeFactor_;
    // The new box starts inside out, so the first surviving row sets it, and if none survives its
    // width stays at or below 0, which reads as empty.
    int nx0 = dx1_, ny0 = dy1_, nx1 = dx0_, ny1 = dy0_;
    size_t kept = 0;
    for (const int k : cells_) {
        const int cx0 = (k % cellsX_) * CELL, cy0 = (k / cellsX_) * CELL;
        const int cx1 = std::min(w, cx0 + CELL), cy1 = std::min(h, cy0 + CELL);
        const int n = cx1 - cx0;
        bool left = false;
        for (int j = cy0; j < cy1; ++j) {
            Color* row = px.data() + static_cast<size_t>(j) * w + cx0;
            const Color held = fadeByFactor_ ? fadeRow(row, n, [factor](Color a) { return (a * factor) >> FADE_SHIFT; })
                                             : fadeRow(row, n, [this](Color a) { return Color(faded_[a]); });
            if (held == 0) continue;
            // A non-zero held means some pixel in this row still has alpha, so both scans stop
            // within the row.
            int r0 = 0, r1 = n;
            while (alphaOf(row[r0]) == 0) ++r0;
            while (alphaOf(row[r1 - 1]) == 0) --r1;
            left = true;
            nx0 = std::min(nx0, cx0 + r0);
            nx1 = std::max(nx1, cx0 + r1);
            ny0 = std::min(ny0, j);
            ny1 = std::max(ny1, j + 1);
        }
        // Surviving cells move to the front of the same list; kept never passes the entry being
        // read. A cell that faded out loses its flag, so a later lay can list it again.
        if (left)
            cells_[kept++] = k;
        else
            marked_[static_cast<size_t>(k)] = 0;
    }
    cells_.resize(kept);
    dx0_ = nx0;
    dy0_ = ny0;
    dx1_ = nx1;
    dy1_ = ny1;
}

void TrailArea::paint() {
    if (!image_) return;
    // Fading comes first, so a fresh lay keeps its full strength until the next paint.
    fade();
    // By index: painting a member changes no membership.
    for (size_t i = 0; i < members_.size(); ++i) {
        auto m = members_[i].sprite.lock();
        if (!m || !m->exists) continue;
        auto img = m->updateFramePixels();
        if (!img || img->width() <= 0 || img->height() <= 0) continue;
        // Adding 0.5 before the floor rounds halves upwards on both sides of zero: 2.5 gives 3 and
        // -2.5 gives -2.
        const int px = toInt(std::floor(m->x - m->offset.x - x + 0.5));
        const int py = toInt(std::floor(m->y - m->offset.y - y + 0.5));
        const int x0 = std::max(0, px), y0 = std::max(0, py);
        const int x1 = std::min(image_->width(), px + img->width()), y1 = std::min(image_->height(), py + img->height());
        if (x0 >= x1 || y0 >= y1) continue;
        lay(members_[i], *img, px, py, m->alpha());
        markCells(x0, y0, x1, y1);
        // An empty box is replaced, not merged: joining with its leftover corners, such as 0, 0,
        // would stretch it over clear canvas.
        if (dx1_ <= dx0_ || dy1_ <= dy0_) {
            dx0_ = x0, dy0_ = y0, dx1_ = x1, dy1_ = y1;
        } else {
            dx0_ = std::min(dx0_, x0), dy0_ = std::min(dy0_, y0);
            dx1_ = std::max(dx1_, x1), dy1_ = std::max(dy1_, y1);
        }
    }
    // Done after the loop, so the indices above stay valid.
    members_.erase(std::remove_if(members_.begin(), members_.end(),
                                  [](const Member& m) { return m.sprite.expired(); }),
                   members_.end());
}

// Works in three stages. A changed lay is blended and just its key is stored; the first repeat
// also records the rows before and after; later repeats can copy. The part on the canvas must not
// be empty, as the buffer sizes come from it.
void TrailArea::lay(Member& member, const Image& picture, int px, int py, double alpha) {
    const int x0 = std::max(0, px), y0 = std::max(0, py);
    const int x1 = std::min(image_->width(), px + picture.width());
    const int y1 = std::min(image_->height(), py + picture.height());
    const bool same = member.canvas == image_->id() && member.image == picture.id() &&
                      member.version == picture.version() && member.px == px && member.py == py &&
                      member.alpha == alpha;
    if (!same) {
        member.canvas = image_->id();
        member.image = picture.id();
        member.version = picture.version();
        member.px = px;
        member.py = py;
        member.alpha = alpha;
        member.kept = false;
        member.before.clear();
        member.after.clear();
        image_->blendFrom(picture, 0, 0, picture.width(), picture.height(), px, py, alpha);
        return;
    }
    // The same lay again: row by row, the canvas under it as it was last
    // time gets what that lay made of it, any other row is blended (and
    // kept for the next time).
    auto& canvas = image_->pixels();
    const int w = image_->width(), n = x1 - x0;
    auto rowAt = [&](int j) { return canvas.data() + static_cast<size_t>(j) * w + x0; };
    if (!member.kept) {
        const size_t area = static_cast<size_t>(n) * (y1 - y0);
        member.before.resize(area);
        member.after.resize(area);
    }
    for (int j = y0; j < y1; ++j) {
        Color* before = member.before.data() + static_cast<size_t>(j - y0) * n;
        Color* after = member.after.data() + static_cast<size_t>(j - y0) * n;
        // Until kept is set the buffers hold no earlier lay, so the first repeat blends every row
        // and fills them.
        if (member.kept && std::equal(rowAt(j), rowAt(j) + n, before)) {
            std::copy_n(after, n, rowAt(j));
            continue;
        }
        std::copy_n(rowAt(j), n, before);
        // The picture's row is counted from its own top: with py = -3, canvas row 0 takes picture
        // row 3.
        image_->blendFrom(picture, 0, j - py, picture.width(), 1, px, j, alpha);
        std::copy_n(rowAt(j), n, after);
    }
    // Copied rows are written straight into the pixels, so the changed area is reported here.
    image_->touchRect(px, py, picture.width(), picture.height());
    member.kept = true;
}

void TrailArea::update(double elapsed) {
    // With a delay of 2 the second, fourth and sixth updates paint; a delay of 0 or less paints on
    // every update.
    if (++counter_ >= std::max(1, delay)) {
        counter_ = 0;
        paint();
    }
    Sprite::update(elapsed);
}

void TrailArea::draw(Renderer& renderer, const Camera& camera) {
    if (dx1_ <= dx0_ || dy1_ <= dy0_) return;  // nothing left on the canvas
    Sprite::draw(renderer, camera);
}

// Only the rectangle that holds something: the rest is clear.
IntRect TrailArea::drawnPart() const { return {dx0_, dy0_, dx1_ - dx0_, dy1_ - dy0_}; }

void TrailArea::onDestroy() {
    members_.clear();
    Sprite::onDestroy();
}

}  // namespace engine
