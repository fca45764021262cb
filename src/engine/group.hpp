// Groups of members in slots.
//
// Iteration (update, draw, kill, forEach*) is by index over the live length,
// so members added meanwhile are visited in the same pass; each member is
// held by a strong reference while it is called, and members that stopped
// existing are skipped. Nothing erases slots while an iteration runs: a
// removal empties the slot, and a removal that asks to splice it out only
// takes effect once the outermost iteration of the group has ended. So a
// member may kill, destroy or remove any members (or empty whole groups)
// from inside an update, a draw or an overlap callback; the engine's own
// passes go on with what is left and never touch freed memory.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/basic.hpp"
#include "engine/sprite.hpp"

namespace engine {

class Group : public Basic {
public:
    explicit Group(int maxSize = 0) : maxSize(maxSize) {}

    std::vector<std::shared_ptr<Basic>> members;
    // 0: unlimited. With a limit, recycle hands out members in turn once full.
    int maxSize = 0;

    int length() const { return static_cast<int>(members.size()); }

    // Does nothing for a member already there; otherwise fills the first
    // empty slot or appends. Returns the member (nullptr when full).
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> member) {
        return addBasic(member) ? member : nullptr;
    }
    bool addBasic(const std::shared_ptr<Basic>& member);
    // Empties the member's slot (splice removes the slot itself, at once or,
    // during an iteration of this group, when it has ended).
    void remove(const Basic* member, bool splice = false);
    bool contains(const Basic* member) const;
    // Empties every slot without destroying the members.
    void clear() { members.clear(); }

    // The first member with exists false (revived), or a new T appended. A
    // destroyed member is never handed out again.
    template <class T, class Factory>
    std::shared_ptr<T> recycle(Factory make) {
        if (maxSize > 0) {
            if (length() < maxSize) return addNew<T>(make);
            for (int tries = 0; tries < length(); ++tries) {
                auto m = std::dynamic_pointer_cast<T>(members[static_cast<size_t>(marker_)]);
                marker_ = (marker_ + 1) % maxSize;
                if (m && !m->destroyed()) {
                    m->revive();
                    return m;
                }
            }
            return addNew<T>(make);
        }
        for (auto& slot : members) {
            if (!slot || slot->exists || slot->destroyed()) continue;
            if (auto m = std::dynamic_pointer_cast<T>(slot)) {
                m->revive();
                return m;
            }
        }
        return addNew<T>(make);
    }
    template <class T>
    std::shared_ptr<T> recycle() {
        return recycle<T>([] { return std::make_shared<T>(); });
    }

    std::shared_ptr<Basic> getFirstAvailable() const;  // exists false
    std::shared_ptr<Basic> getFirstExisting() const;
    std::shared_ptr<Basic> getFirstAlive() const;
    std::shared_ptr<Basic> getFirstDead() const;
    int countLiving() const;  // -1 when the group has no member at all
    int countDead() const;

    // Calls fn on every member (recursing into nested groups when asked).
    void forEach(const std::function<void(Basic&)>& fn, bool recurse = false);
    void forEachAlive(const std::function<void(Basic&)>& fn, bool recurse = false);
    void forEachExists(const std::function<void(Basic&)>& fn, bool recurse = false);
    template <class T>
    void forEachOf(const std::function<void(T&)>& fn) {
        for (size_t i = 0; i < members.size(); ++i)
            if (auto m = std::dynamic_pointer_cast<T>(members[i])) fn(*m);
    }

    // Stable sort of the members by y (objects; anything else counts as 0),
    // ascending or descending. Each key is read once.
    void sortByY(bool ascending = true);

    void update(double elapsed) override;
    void draw(Renderer& renderer, const Camera& camera) override;
    // Kills every member, then the group.
    void kill() override;
    Group* asGroup() override { return this; }

protected:
    void onDestroy() override;

private:
    // The members' sort keys with their slots, kept between sorts.
    std::vector<std::pair<double, size_t>> sortKeys_;
    std::vector<std::shared_ptr<Basic>> sorted_;

    template <class T, class Factory>
    std::shared_ptr<T> addNew(Factory& make) {
        std::shared_ptr<T> m = make();
        addBasic(m);
        return m;
    }
    int marker_ = 0;
    // Iterations of this group now running, and whether empty slots must be
    // spliced out when the last one ends.
    int iterating_ = 0;
    bool spliceLater_ = false;
    friend class GroupIteration;
};

// A sprite-like group with a position of its own: moving it moves each
// member through its own setters, and alpha applies to every member.
class SpriteGroup : public Sprite {
public:
    explicit SpriteGroup(double x = 0, double y = 0, int maxSize = 0);

    Group group;
    // Adds the member offset by the group's position.
    std::shared_ptr<Sprite> add(std::shared_ptr<Sprite> member);
    void remove(const Sprite* member) { group.remove(member); }

    void setX(double v) override;
    void setY(double v) override;
    void setAlpha(double a) override;

    void update(double elapsed) override;
    void draw(Renderer& renderer, const Camera& camera) override;
    void kill() override;
    void revive() override;
    Group* collisionMembers() override { return &group; }

protected:
    void onDestroy() override;
};

}  // namespace engine
