// The agent selector on the world map: the chosen agent's portrait in a
// frame, with an invisible button over both. A click (or the cursor's
// confirm) switches between the two agents with a short flash and a sound;
// a click while the flash runs is ignored.
#pragma once

#include <memory>

#include "engine/group.hpp"
#include "engine/sprite.hpp"
#include "shell/GameFontButton.hpp"

class CharSelect : public engine::Group {
public:
    static constexpr const char* PORTRAIT_IMAGE = "assets/images/char_select.png";
    static constexpr const char* FRAME_IMAGE = "assets/images/char_frame.png";
    static constexpr int PORTRAIT_SIZE = 16;
    static constexpr int SIZE = 20;      // the frame and the click area
    static constexpr int PORTRAIT_AT = 2;  // the portrait's place inside the frame
    static constexpr double FPS = 30;

    CharSelect();

    std::shared_ptr<engine::Sprite> port;
    std::shared_ptr<engine::Sprite> frame;
    std::shared_ptr<GameFontButton> btn;

    double x() const { return x_; }
    double y() const { return y_; }
    // Moves the three members by the difference.
    double setX(double value);
    double setY(double value);

    int selected() const { return selected_; }
    // Refused (the current value is returned) for the current agent and
    // while a flash is still running; otherwise flashes to the new agent
    // (0 or 1; another value is stored without a picture) with the sound.
    int setSelected(int value);
    // The button's click: to the other agent, unless a flash is running.
    void changeSelected();
    // Shows an agent at once, without flash or sound: the map starts on the
    // agent last played.
    void showAgent(int agent);

    // Passed on to the button, the frame and the portrait.
    bool setExists(bool value);

private:
    void flashTo(int agent);
    double x_ = 0, y_ = 0;
    int selected_ = 0;
};
