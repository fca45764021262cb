// The root of everything that lives in a state: flags, update, draw, kill,
// revive and destroy.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Renderer;
class Camera;
class Object;
class Sprite;
class Group;
class Tilemap;

class Basic : public std::enable_shared_from_this<Basic> {
public:
    Basic() = default;
    Basic(const Basic&) = delete;
    Basic& operator=(const Basic&) = delete;
    virtual ~Basic() = default;

    bool exists = true;   // updated and drawn at all
    bool alive = true;    // game meaning: not killed
    bool active = true;   // updated
    bool visible = true;  // drawn

    virtual void update(double elapsed) { (void)elapsed; }
    virtual void draw(Renderer& renderer, const Camera& camera) {
        (void)renderer;
        (void)camera;
    }
    virtual void kill() {
        alive = false;
        exists = false;
    }
    virtual void revive() {
        alive = true;
        exists = true;
    }
    // Releases what the object holds and marks it dead and gone. Safe to call
    // any number of times; memory goes when the last owner lets go.
    void destroy() {
        if (destroyed_) return;
        destroyed_ = true;
        onDestroy();
        exists = false;
        alive = false;
    }
    bool destroyed() const { return destroyed_; }

    // The class name as the game names it (for traces and diagnostics).
    std::string className() const;

    // What this is, for the paths that run over many members every frame
    // (overlap searches, sorting, moving a sprite group's members): a
    // virtual call instead of a type cast. Each class answers for itself.
    virtual Object* asObject() { return nullptr; }
    virtual Sprite* asSprite() { return nullptr; }
    virtual Group* asGroup() { return nullptr; }
    virtual Tilemap* asTilemap() { return nullptr; }
    // The group whose members stand for this one in an overlap search (a
    // sprite group's own members); nullptr for everything else.
    virtual Group* collisionMembers() { return nullptr; }

protected:
    // Subclasses release their resources here; it runs once.
    virtual void onDestroy() {}

private:
    bool destroyed_ = false;
};

// A reference that does not keep its object alive and reads as gone once the
// object is destroyed, even while some owner still holds it.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(const std::shared_ptr<T>& p) : ptr_(p) {}  // NOLINT(implicit)
    WeakRef& operator=(const std::shared_ptr<T>& p) {
        ptr_ = p;
        return *this;
    }
    std::shared_ptr<T> get() const {
        auto p = ptr_.lock();
        if (p && p->destroyed()) return nullptr;
        return p;
    }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { ptr_.reset(); }
    bool is(const Basic* b) const {
        auto p = ptr_.lock();
        return p && static_cast<const Basic*>(p.get()) == b;
    }

private:
    std::weak_ptr<T> ptr_;
};

}  // namespace engine
