// The shape every boss's state machine follows, and what a boss tells the
// tools that drive and watch a fight.
//
// A boss names its states in an enum class (keeping the numbers its states
// have always had) and keeps them in a BossMachine: the state and the
// seconds spent in it. Three rules hold for every boss:
//
// - Entry: a state's first update is the one on which its time is exactly
//   0. enter() sets the time to 0, so the state's block sees entering() on
//   its next run and does its one-off work there; the block itself then
//   advances the time (or marks it some other way), or it would enter again.
// - Order: each update runs the state blocks in one fixed order, each only
//   if the machine is in that state at that moment (runInOrder). A block that
//   enters a state later in the order lets that state's block run in the
//   same update, on its entry; a state earlier in the order waits for the
//   next update.
// - One method per phase: the blocks are methods of the boss, chosen by a
//   switch over the state; no bare state numbers in the code.
//
// Every state change is traced as
//   {"type":"boss_state","boss":"EnemyBoss1","state":"Sink"}
// (and the first state when the machine is made), so simulator runs can
// tell which states a fight went through.
#pragma once

#include <initializer_list>

#include "engine/log.hpp"

class Enemy;

// What the simulator and the tests ask of a boss. A boss class derives from
// it beside Enemy.
class BossFight {
public:
    virtual ~BossFight() = default;
    // The class name as the game names it ("EnemyBoss1").
    virtual const char* bossName() const = 0;
    // The name of the state the boss is in now.
    virtual const char* bossStateName() const = 0;
    // Where a hit on the boss lands: the boss itself, or the part through
    // which it takes damage (nullptr while no part can be hit).
    virtual Enemy* hitTarget() = 0;
};

template <class State>
class BossMachine {
public:
    using Names = const char* (*)(State);

    BossMachine(const char* boss, State first, Names names) : boss_(boss), state_(first), names_(names) { trace(); }

    // Seconds in the current state; exactly 0 on its first update.
    double time = 0;

    State state() const { return state_; }
    bool in(State s) const { return state_ == s; }
    const char* name() const { return names_(state_); }
    bool entering() const { return time == 0; }
    void advance(double elapsed) { time += elapsed; }

    // Moves to the state, with its time at 0 (entering it again restarts it).
    void enter(State next) {
        const bool changed = next != state_;
        state_ = next;
        time = 0;
        if (changed) trace();
    }

    // Runs block(s) for each state s of the order that the machine is in
    // when its turn comes.
    template <class Block>
    void runInOrder(std::initializer_list<State> order, Block&& block) {
        for (State s : order)
            if (state_ == s) block(s);
    }

private:
    void trace() const { engine::EventLog::emit("boss_state", {{"boss", boss_}, {"state", names_(state_)}}); }

    const char* boss_;
    State state_;
    Names names_;
};
