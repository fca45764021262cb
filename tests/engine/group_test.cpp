// Groups: slots, recycling and iteration while members are added or removed.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/group.hpp"
#include "engine/sprite.hpp"

using engine::Basic;
using engine::Group;
using engine::Sprite;

namespace {
// Stands in for a game sprite and records how often the group reaches it. The hook runs at the end
// of update, while the group is still inside its own pass, so a test can use it to add, remove or
// destroy members at the moment when iteration is most easily upset.
class Counter : public Sprite {
public:
    int updates = 0;
    int destroys = 0;
    std::function<void()> onUpdate;
    void update(double elapsed) override {
        ++updates;
        Sprite::update(elapsed);
        if (onUpdate) onUpdate();
    }

protected:
    // Counts runs of the hook rather than calls to destroy(), so a repeated destroy() that does
    // nothing leaves the number at 1.
    void onDestroy() override {
        ++destroys;
        Sprite::onDestroy();
    }
};
}  // namespace

TEST(Group, AddFillsTheFirstEmptySlotAndIgnoresDuplicates) {
    Group g;
    auto a = g.add(std::make_shared<Counter>());
    auto b = g.add(std::make_shared<Counter>());
    auto c = g.add(std::make_shared<Counter>());
    // Adding a member that already holds a slot takes no second one, so the length stays at 3.
    g.add(a);
    EXPECT_EQ(g.length(), 3);
    // Without the splice flag a removal only nulls the slot. The indices of later members do not
    // move, and the length still counts the hole.
    g.remove(b.get());
    EXPECT_EQ(g.length(), 3);
    EXPECT_EQ(g.members[1], nullptr);
    // The hole at index 1 is filled before anything is appended, so d lands between a and c and
    // the length stays 3.
    auto d = g.add(std::make_shared<Counter>());
    EXPECT_EQ(g.members[1], d);
    // With the flag set the slot itself goes, which leaves a and d.
    g.remove(c.get(), true);
    EXPECT_EQ(g.length(), 2);
}

TEST(Group, MaxSizeRefusesBeyondTheLimit) {
    Group g(2);
    EXPECT_TRUE(g.add(std::make_shared<Counter>()));
    EXPECT_TRUE(g.add(std::make_shared<Counter>()));
    // A full group answers with null and drops nobody, so a caller has to check the result before
    // using it.
    EXPECT_EQ(g.add(std::make_shared<Counter>()), nullptr);
    EXPECT_EQ(g.length(), 2);
}

TEST(Group, RecycleRevivesTheFirstNonExistingMemberOrAppends) {
    Group g;
    auto a = g.recycle<Counter>();
    auto b = g.recycle<Counter>();
    EXPECT_NE(a, b);
    EXPECT_EQ(g.length(), 2);
    // Killed in the reverse of slot order, so that getting a back first shows the search follows
    // slots and not the time of death.
    b->kill();
    a->kill();
    auto c = g.recycle<Counter>();
    EXPECT_EQ(c, a);  // first slot wins
    EXPECT_TRUE(c->exists);
    EXPECT_TRUE(c->alive);
    auto d = g.recycle<Counter>();
    EXPECT_EQ(d, b);
    // Both earlier members are in use again by now, so this call has to append a third.
    auto e = g.recycle<Counter>();
    EXPECT_EQ(g.length(), 3);
    EXPECT_EQ(g.countLiving(), 3);
    // A destroyed member stays in its slot but is never handed out again.
    e->destroy();
    // a and b are in use and e is destroyed, so a new member is appended and the length becomes 4.
    EXPECT_NE(g.recycle<Counter>(), e);
    EXPECT_EQ(g.length(), 4);
}

TEST(Group, RecycleWithALimitHandsOutMembersInTurn) {
    Group g(2);
    auto a = g.recycle<Counter>();
    auto b = g.recycle<Counter>();
    // Nobody has been killed here. Once the limit of 2 is reached, recycle hands out members still
    // in use, starting at the first slot and wrapping round: a, b, a. A caller may therefore
    // receive an object that is still on show.
    EXPECT_EQ(g.recycle<Counter>(), a);
    EXPECT_EQ(g.recycle<Counter>(), b);
    EXPECT_EQ(g.recycle<Counter>(), a);
}

TEST(Group, MembersAddedDuringUpdateAreUpdatedInTheSamePass) {
    Group g;
    auto first = g.add(std::make_shared<Counter>());
    std::shared_ptr<Counter> added;
    // The group grows from 1 slot to 65 inside this call, so a pass that held an iterator or a
    // reference into the vector would be left dangling. The last new member is the one checked,
    // because its single update shows that the pass went on to the new end.
    first->onUpdate = [&] {
        if (!added) {
            // Enough appends to force the slot vector to grow mid-iteration.
            for (int i = 0; i < 64; ++i) g.add(std::make_shared<Counter>());
            added = std::static_pointer_cast<Counter>(g.members.back());
        }
    };
    g.update(engine::STEP);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(added->updates, 1);
}

TEST(Group, AMemberRemovedDuringUpdateIsNotFreedUnderItsCaller) {
    Group g;
    auto a = g.add(std::make_shared<Counter>());
    auto b = g.add(std::make_shared<Counter>());
    // The test gives up its own pointer below, so the group is the only lasting owner when the
    // hook removes the member. Counter::update is still running on that object at that point, so
    // the pass must hold it until the call returns, and must let go afterwards for the weak
    // pointer to expire.
    std::weak_ptr<Counter> weakA = a;
    a->onUpdate = [&] { g.remove(weakA.lock().get()); };
    a.reset();
    g.update(engine::STEP);
    EXPECT_TRUE(weakA.expired());
    EXPECT_EQ(b->updates, 1);
}

TEST(Group, ASpliceDuringAPassWaitsForThePassToEnd) {
    // Splicing at once would shift the later members under the running
    // index and skip one; instead the slot empties now and goes at the end.
    Group g;
    auto a = g.add(std::make_shared<Counter>());
    auto b = g.add(std::make_shared<Counter>());
    auto c = g.add(std::make_shared<Counter>());
    // The running index is at slot 0. If the slots closed up here, b would move into slot 0 and
    // the pass would step over it.
    a->onUpdate = [&] { g.remove(a.get(), true); };
    b->onUpdate = [&] {
        // A member of the same pass empties the group it is iterated in.
        g.forEach([&](Basic& m) {
            if (&m == c.get()) g.remove(c.get(), true);
        });
        // The inner pass has ended but the outer one is still running, so the two emptied slots
        // must remain. Only the end of the outermost pass may close them, taking the length from 3
        // to 1.
        EXPECT_EQ(g.length(), 3);
    };
    g.update(engine::STEP);
    EXPECT_EQ(b->updates, 1);
    // Its slot was emptied during b's turn, before the outer pass got there.
    EXPECT_EQ(c->updates, 0);
    EXPECT_EQ(g.length(), 1);
    EXPECT_EQ(g.members[0], b);
    // Outside a pass a splice is immediate.
    g.remove(b.get(), true);
    EXPECT_EQ(g.length(), 0);
}

TEST(Group, AMemberMayDestroyAndEmptyItsOwnGroupMidPass) {
    Group g;
    auto a = g.add(std::make_shared<Counter>());
    auto b = g.add(std::make_shared<Counter>());
    // The member list is emptied under the running pass, which must notice and stop. b is
    // destroyed before its turn, so it gets no update.
    a->onUpdate = [&] { g.destroy(); };
    g.update(engine::STEP);
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 0);
    EXPECT_TRUE(b->destroyed());
    EXPECT_EQ(g.length(), 0);
}

TEST(Group, UpdateAndDrawSkipWhatDoesNotExistOrIsInactive) {
    Group g;
    auto live = g.add(std::make_shared<Counter>());
    auto dead = g.add(std::make_shared<Counter>());
    // This one still exists and is merely inactive, whereas kill() clears exists. Either condition
    // alone is enough to be passed over.
    auto idle = g.add(std::make_shared<Counter>());
    dead->kill();
    idle->active = false;
    g.update(engine::STEP);
    EXPECT_EQ(live->updates, 1);
    EXPECT_EQ(dead->updates, 0);
    EXPECT_EQ(idle->updates, 0);
}

TEST(Group, DestroyIsIdempotentAndReachesNestedMembers) {
    auto outer = std::make_shared<Group>();
    auto inner = outer->add(std::make_shared<Group>());
    auto leaf = inner->add(std::make_shared<Counter>());
    outer->destroy();
    outer->destroy();
    // The leaf was already destroyed through outer and inner, so this direct call must not run its
    // hook again.
    leaf->destroy();
    EXPECT_EQ(leaf->destroys, 1);
    EXPECT_TRUE(inner->destroyed());
    EXPECT_FALSE(leaf->exists);
    EXPECT_EQ(outer->length(), 0);
}

TEST(Group, CountsAndFirstQueries) {
    Group g;
    // An empty group gives -1 and not 0, so code that compares the count with 0 must allow for it.
    EXPECT_EQ(g.countLiving(), -1);
    auto a = g.add(std::make_shared<Counter>());
    auto b = g.add(std::make_shared<Counter>());
    b->kill();
    EXPECT_EQ(g.countLiving(), 1);
    EXPECT_EQ(g.countDead(), 1);
    EXPECT_EQ(g.getFirstAvailable(), b);
    EXPECT_EQ(g.getFirstExisting(), a);
    EXPECT_EQ(g.getFirstDead(), b);
}

TEST(Group, SortByYIsStable) {
    Group g;
    std::vector<std::shared_ptr<Counter>> m;
    // The two members at 5 are m[0] and m[2]. Ascending order gives 0, 1, 5, 5, and the tie must
    // keep m[0] ahead of m[2].
    for (double y : {5.0, 1.0, 5.0, 0.0}) {
        auto c = std::make_shared<Counter>();
        c->y = y;
        m.push_back(c);
        g.add(c);
    }
    g.sortByY();
    EXPECT_EQ(g.members[0], m[3]);
    EXPECT_EQ(g.members[1], m[1]);
    EXPECT_EQ(g.members[2], m[0]);
    EXPECT_EQ(g.members[3], m[2]);
}

TEST(Group, SortByYDescendingKeepsTiesInOrderAndCountsWhatHasNoYAsZero) {
    Group g;
    std::vector<std::shared_ptr<Basic>> m;
    for (double y : {5.0, -2.0, 5.0, 0.0}) {
        auto c = std::make_shared<Counter>();
        c->y = y;
        m.push_back(c);
    }
    m.push_back(std::make_shared<Basic>());  // no position: 0
    m.push_back(nullptr);                    // an empty slot: 0
    auto nan = std::make_shared<Counter>();
    nan->y = std::nan("");  // sorts as 0 instead of breaking the order
    m.push_back(nan);
    // Assigned directly instead of through add, so that the null slot sits exactly where the test
    // wants it.
    g.members = m;
    g.sortByY(false);
    // The keys are 5, -2, 5, 0, 0, 0, 0. Descending, the fives come first (0, 2), then the zeros
    // in their old order (3 to 6), then -2 (1).
    const int expected[] = {0, 2, 3, 4, 5, 6, 1};
    for (size_t i = 0; i < m.size(); ++i) EXPECT_EQ(g.members[i], m[static_cast<size_t>(expected[i])]) << i;
}

TEST(SpriteGroup, MovesMembersThroughTheirSettersAndOffsetsNewOnes) {
    // Members hold world positions, so adding one shifts it by the group's own: 1 + 10 = 11 and 2
    // + 20 = 22.
    engine::SpriteGroup sg(10, 20);
    auto a = std::make_shared<Sprite>(1, 2);
    sg.add(a);
    EXPECT_DOUBLE_EQ(a->x, 11);
    EXPECT_DOUBLE_EQ(a->y, 22);
    // Members move by the change in the group's position, here +5 and -10, so a goes from (11, 22)
    // to (16, 12) and keeps its offset.
    sg.setPosition(15, 10);
    EXPECT_DOUBLE_EQ(a->x, 16);
    EXPECT_DOUBLE_EQ(a->y, 12);
    sg.setAlpha(0.5);
    EXPECT_DOUBLE_EQ(a->alpha(), 0.5);
    // 60 pixels a second over a step of 1/60 s is one pixel, and the group's own motion has to
    // carry its members along.
    sg.velocity.x = 60;
    sg.update(engine::STEP);
    EXPECT_DOUBLE_EQ(sg.x, 16);
    EXPECT_DOUBLE_EQ(a->x, 17);
}
