// Game states and the sub-states laid over them.
#pragma once

#include <functional>
#include <memory>

#include "engine/core.hpp"
#include "engine/group.hpp"

namespace engine {

class SubState;

class State : public Group {
public:
    State() = default;

    // Runs once, at the start of the frame in which the state (or sub-state)
    // becomes current.
    virtual void create() {}

    // Opens sub over this state at the start of the next frame. An open
    // sub-state is closed first (its close callback runs).
    void openSubState(std::shared_ptr<SubState> sub);
    // Closes the open sub-state at the start of the next frame.
    void closeSubState();

    std::shared_ptr<SubState> subState() const { return subState_; }

    // Called with every state and sub-state as it is destroyed (its open
    // sub-state first), before its members go: services that keep weak
    // references into a state let go of them here.
    using DestroyListener = std::function<void(State&)>;
    static int addDestroyListener(DestroyListener fn);
    static void removeDestroyListener(int id);

    void draw(Renderer& renderer, const Camera& camera) override;

protected:
    void onDestroy() override;

private:
    friend class Game;
    friend class SubState;
    std::shared_ptr<SubState> subState_;
    std::shared_ptr<SubState> requestedSubState_;
    bool requestSubStateReset_ = false;
};

class SubState : public State {
public:
    // bg: a full-view colour drawn under the sub-state's members (with alpha).
    explicit SubState(Color bg = colors::TRANSPARENT) : bgColor(bg) {}

    // Drawn over the states below, under the sub-state's members. (The view's
    // own background is the camera's bgColor.)
    Color bgColor;

    // Runs after the sub-state is closed (deferred to the next frame), just
    // before it is destroyed. Assign it any time before close().
    std::function<void()> closeCallback;
    std::function<void()> openCallback;

    // Asks the parent to close this sub-state at the start of the next frame.
    void close();
    State* parentState() const { return parent_; }

    void draw(Renderer& renderer, const Camera& camera) override;

private:
    friend class Game;
    friend class State;
    State* parent_ = nullptr;
    bool closing_ = false;
    std::function<void()> pendingCallback_;
};

}  // namespace engine
