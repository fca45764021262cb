#include "engine/trail_area.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

TrailArea::TrailArea(double nx, double ny, int w, int h, double mult, int d)
    : Sprite(nx, ny), alphaMultiplier(mult), delay(d) {
    loadImage(std::make_shared<Image>(std::max(1, w), std::max(1, h)));
    allowCollisions = side::NONE;
}

void TrailArea::add(const std::shared_ptr<Sprite>& member) {
    if (!member || member.get() == this || contains(member.get())) return;
    members_.push_back(member);
}

void TrailArea::remove(const Sprite* member) {
    members_.erase(std::remove_if(members_.begin(), members_.end(),
                                  [&](const std::weak_ptr<Sprite>& w) {
                                      auto p = w.lock();
                                      return !p || p.get() == member;
                                  }),
                   members_.end());
}

bool TrailArea::contains(const Sprite* member) const {
    for (auto& w : members_)
        if (auto p = w.lock(); p && p.get() == member) return true;
    return false;
}

int TrailArea::memberCount() const {
    int n = 0;
    for (auto& w : members_)
        if (!w.expired()) ++n;
    return n;
}

void TrailArea::markCells(int x0, int y0, int x1, int y1) {
    if (!image_) return;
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
            if (marked_[static_cast<size_t>(k)]) continue;
            marked_[static_cast<size_t>(k)] = 1;
            cells_.push_back(k);
        }
}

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
    const double m = std::isfinite(alphaMultiplier) ? std::clamp(alphaMultiplier, 0.0, 1.0) : 0.0;
    // Every alpha's faded value, as the multiplication gives it.
    unsigned faded[256];
    for (unsigned a = 0; a < 256; ++a) faded[a] = static_cast<unsigned>(a * m);
    int nx0 = dx1_, ny0 = dy1_, nx1 = dx0_, ny1 = dy0_;
    size_t kept = 0;
    for (const int k : cells_) {
        const int cx0 = (k % cellsX_) * CELL, cy0 = (k / cellsX_) * CELL;
        const int cx1 = std::min(w, cx0 + CELL), cy1 = std::min(h, cy0 + CELL);
        bool left = false;
        for (int j = cy0; j < cy1; ++j) {
            Color* row = px.data() + static_cast<size_t>(j) * w;
            int r0 = cx1, r1 = cx0;
            for (int i = cx0; i < cx1; ++i) {
                const unsigned a = alphaOf(row[i]);
                if (a == 0) continue;
                const unsigned na = faded[a];
                if (na == 0) {
                    row[i] = 0;
                    continue;
                }
                row[i] = (row[i] & 0x00FFFFFFu) | (Color(na) << 24);
                r0 = std::min(r0, i);
                r1 = i + 1;
            }
            if (r0 < r1) {
                left = true;
                nx0 = std::min(nx0, r0);
                nx1 = std::max(nx1, r1);
                ny0 = std::min(ny0, j);
                ny1 = std::max(ny1, j + 1);
            }
        }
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
    fade();
    // By index: painting a member changes no membership.
    for (size_t i = 0; i < members_.size(); ++i) {
        auto m = members_[i].lock();
        if (!m || !m->exists) continue;
        auto img = m->updateFramePixels();
        if (!img || img->width() <= 0 || img->height() <= 0) continue;
        const int px = toInt(std::floor(m->x - m->offset.x - x + 0.5));
        const int py = toInt(std::floor(m->y - m->offset.y - y + 0.5));
        const int x0 = std::max(0, px), y0 = std::max(0, py);
        const int x1 = std::min(image_->width(), px + img->width()), y1 = std::min(image_->height(), py + img->height());
        if (x0 >= x1 || y0 >= y1) continue;
        image_->blendFrom(*img, 0, 0, img->width(), img->height(), px, py, m->alpha());
        markCells(x0, y0, x1, y1);
        if (dx1_ <= dx0_ || dy1_ <= dy0_) {
            dx0_ = x0, dy0_ = y0, dx1_ = x1, dy1_ = y1;
        } else {
            dx0_ = std::min(dx0_, x0), dy0_ = std::min(dy0_, y0);
            dx1_ = std::max(dx1_, x1), dy1_ = std::max(dy1_, y1);
        }
    }
    members_.erase(std::remove_if(members_.begin(), members_.end(),
                                  [](const std::weak_ptr<Sprite>& w) { return w.expired(); }),
                   members_.end());
}

void TrailArea::update(double elapsed) {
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

void TrailArea::onDestroy() {
    members_.clear();
    Sprite::onDestroy();
}

}  // namespace engine
