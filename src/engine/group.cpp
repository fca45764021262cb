/*
 * Keeps members in slots that can be empty, and runs updates, drawing, kills and callbacks over
 * them while those calls may change the slots. Each such pass opens a GroupIteration, which raises
 * a counter in the group; removal reads that counter to choose between erasing a slot and only
 * emptying it. Adding reuses empty slots before it appends, so slot order is not the order of
 * adding. SpriteGroup wraps a Group and turns changes of its own position into equal shifts of its
 * members.
 */
#include "engine/group.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

// Marks a pass over a group's slots; when the outermost pass ends, slots
// that were removed with splice during it are taken out.
class GroupIteration {
public:
    explicit GroupIteration(Group& g) : g_(g) { ++g_.iterating_; }
    ~GroupIteration() {
        // Only the pass that brings the counter to 0 compacts. If a callback inside update starts
        // a forEach on the same group, the inner end goes from 2 to 1 and leaves the slots alone,
        // since the outer index still counts on them.
        if (--g_.iterating_ > 0 || !g_.spliceLater_) return;
        g_.spliceLater_ = false;
        auto& m = g_.members;
        // Takes out every empty slot, including those emptied by a remove without splice.
        m.erase(std::remove(m.begin(), m.end(), nullptr), m.end());
    }
    GroupIteration(const GroupIteration&) = delete;
    GroupIteration& operator=(const GroupIteration&) = delete;

private:
    Group& g_;
};

bool Group::addBasic(const std::shared_ptr<Basic>& member) {
    if (!member) return false;
    // A member already present counts as success; a second slot would have it updated and drawn
    // twice per pass.
    if (contains(member.get())) return true;
    for (auto& slot : members)
        if (!slot) {
            // During a pass, a member placed in a slot the index has already passed is first
            // visited in the next pass.
            slot = member;
            return true;
        }
    // Reached only when no slot is empty, so the slot count here equals the member count.
    if (maxSize > 0 && length() >= maxSize) return false;
    members.push_back(member);
    return true;
}

void Group::remove(const Basic* member, bool splice) {
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].get() == member) {
            // Erasing during a pass would shift later members down: with index 2 erased, the old 3
            // becomes 2 and the loop, moving on to 3, would skip it.
            if (splice && iterating_ == 0) {
                members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                members[i].reset();
                if (splice) spliceLater_ = true;
            }
            return;
        }
}

bool Group::contains(const Basic* member) const {
    for (auto& m : members)
        if (m.get() == member) return true;
    return false;
}

std::shared_ptr<Basic> Group::getFirstAvailable() const {
    for (auto& m : members)
        if (m && !m->exists) return m;
    return nullptr;
}
std::shared_ptr<Basic> Group::getFirstExisting() const {
    for (auto& m : members)
        if (m && m->exists) return m;
    return nullptr;
}
std::shared_ptr<Basic> Group::getFirstAlive() const {
    for (auto& m : members)
        if (m && m->exists && m->alive) return m;
    return nullptr;
}
std::shared_ptr<Basic> Group::getFirstDead() const {
    // Looks at alive alone, so a dead member that still exists qualifies too.
    for (auto& m : members)
        if (m && !m->alive) return m;
    return nullptr;
}

int Group::countLiving() const {
    int count = -1;
    for (auto& m : members) {
        if (!m) continue;
        // The first occupied slot turns -1 into 0: slots {empty, dead} give 0, {empty} gives -1. A
        // member that is alive but does not exist is counted neither here nor in countDead.
        if (count < 0) count = 0;
        if (m->exists && m->alive) ++count;
    }
    return count;
}

int Group::countDead() const {
    int count = -1;
    for (auto& m : members) {
        if (!m) continue;
        if (count < 0) count = 0;
        if (!m->alive) ++count;
    }
    return count;
}

void Group::forEach(const std::function<void(Basic&)>& fn, bool recurse) {
    GroupIteration pass(*this);
    for (size_t i = 0; i < members.size(); ++i) {
        auto m = members[i];
        if (!m) continue;
        if (recurse)
            if (Group* g = m->asGroup()) g->forEach(fn, true);
        // A nested group's members get the call before the nested group itself.
        fn(*m);
    }
}

void Group::forEachAlive(const std::function<void(Basic&)>& fn, bool recurse) {
    GroupIteration pass(*this);
    for (size_t i = 0; i < members.size(); ++i) {
        auto m = members[i];
        if (!m || !m->exists || !m->alive) continue;
        if (recurse)
            if (Group* g = m->asGroup()) g->forEachAlive(fn, true);
        fn(*m);
    }
}

void Group::forEachExists(const std::function<void(Basic&)>& fn, bool recurse) {
    GroupIteration pass(*this);
    for (size_t i = 0; i < members.size(); ++i) {
        auto m = members[i];
        if (!m || !m->exists) continue;
        if (recurse)
            if (Group* g = m->asGroup()) g->forEachExists(fn, true);
        fn(*m);
    }
}

void Group::sortByY(bool ascending) {
    sortKeys_.clear();
    for (size_t i = 0; i < members.size(); ++i) {
        Object* o = members[i] ? members[i]->asObject() : nullptr;
        // A position that is not a number sorts as 0 rather than breaking the order.
        sortKeys_.emplace_back(o && !std::isnan(o->y) ? o->y : 0.0, i);
    }
    // The slot breaks ties, so equal keys keep their order (a stable sort
    // without the buffer std::stable_sort would allocate).
    if (ascending)
        std::sort(sortKeys_.begin(), sortKeys_.end());
    else
        std::sort(sortKeys_.begin(), sortKeys_.end(), [](const auto& a, const auto& b) {
            return a.first > b.first || (a.first == b.first && a.second < b.second);
        });
    sorted_.clear();
    // Moving leaves nulls behind in members; the swap then hands that spent vector to sorted_ for
    // clearing. Descending keys 5, 3, 5 take slots 0, 2, 1. Empty slots sort as 0 and are kept.
    for (auto& k : sortKeys_) sorted_.push_back(std::move(members[k.second]));
    members.swap(sorted_);
    sorted_.clear();
}

void Group::update(double elapsed) {
    // By index over the live length: members appended meanwhile are visited.
    GroupIteration pass(*this);
    for (size_t i = 0; i < members.size(); ++i) {
        std::shared_ptr<Basic> m = members[i];
        if (m && m->exists && m->active) m->update(elapsed);
    }
}

void Group::draw(Renderer& renderer, const Camera& camera) {
    GroupIteration pass(*this);
    for (size_t i = 0; i < members.size(); ++i) {
        std::shared_ptr<Basic> m = members[i];
        if (m && m->exists && m->visible) m->draw(renderer, camera);
    }
}

void Group::kill() {
    {
        GroupIteration pass(*this);
        for (size_t i = 0; i < members.size(); ++i) {
            std::shared_ptr<Basic> m = members[i];
            if (m && m->exists) m->kill();
        }
    }
    Basic::kill();
}

void Group::onDestroy() {
    // Members are detached first, so a destroy that calls back into this group finds no slots,
    // while the local vector keeps each one alive until the loop is over.
    auto old = std::move(members);
    members.clear();
    for (auto& m : old)
        if (m) m->destroy();
}

SpriteGroup::SpriteGroup(double nx, double ny, int maxSize) : Sprite(nx, ny), group(maxSize) {}

std::shared_ptr<Sprite> SpriteGroup::add(std::shared_ptr<Sprite> member) {
    if (!member || group.contains(member.get())) return member;
    // Positions given to add are relative: a member at 10 joining a group at 100 lands at 110. The
    // contains check above keeps a repeated add from shifting it twice.
    member->setPosition(member->x + x, member->y + y);
    member->setAlpha(member->alpha() * alpha_);
    group.addBasic(member);
    return member;
}

void SpriteGroup::setX(double v) {
    // The shift must be taken before x is overwritten. Going from 10 to 25 gives 15, so a member
    // at 40 moves to 55 and keeps its distance.
    const double d = v - x;
    x = v;
    if (d == 0) return;
    for (size_t i = 0; i < group.members.size(); ++i)
        if (Object* s = group.members[i] ? group.members[i]->asObject() : nullptr) s->setX(s->x + d);
}

void SpriteGroup::setY(double v) {
    const double d = v - y;
    y = v;
    if (d == 0) return;
    for (size_t i = 0; i < group.members.size(); ++i)
        if (Object* s = group.members[i] ? group.members[i]->asObject() : nullptr) s->setY(s->y + d);
}

void SpriteGroup::setAlpha(double a) {
    Sprite::setAlpha(a);
    for (size_t i = 0; i < group.members.size(); ++i)
        if (Sprite* s = group.members[i] ? group.members[i]->asSprite() : nullptr) s->setAlpha(alpha_);
}

void SpriteGroup::update(double elapsed) {
    group.update(elapsed);
    // The group's own motion moves its members through their setters.
    const double ox = x, oy = y;
    Object::update(elapsed);
    const double nx = x, ny = y;
    // The old position is put back so that the setters see a difference: after a motion from 100
    // to 103 they compute 3, whereas without this they would compute 0 and leave the members
    // behind.
    x = ox;
    y = oy;
    setPosition(nx, ny);
}

void SpriteGroup::draw(Renderer& renderer, const Camera& camera) { group.draw(renderer, camera); }

void SpriteGroup::kill() {
    group.kill();
    Sprite::kill();
}

void SpriteGroup::revive() {
    Sprite::revive();
    // Group does not override revive, so this call does not reach the members; the loop does,
    // including those that were dead before the group was killed.
    group.revive();
    for (size_t i = 0; i < group.members.size(); ++i)
        if (group.members[i]) group.members[i]->revive();
}

void SpriteGroup::onDestroy() {
    group.destroy();
    Sprite::onDestroy();
}

}  // namespace engine
