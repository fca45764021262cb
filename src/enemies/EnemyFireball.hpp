// A fireball that leaps out of the lava, falls back and hides, with a
// scary after-image. One cycle takes about 2.3 s:
//
//   Waiting  _timer -2..0, hidden, falling unseen    -> Rising at 0
//   Rising   _timer 1.1..1.5, held at -120 px/s      -> Flying at 1.5
//   Flying   _timer 1.5 on, free under 420 px/s2     -> Hidden once past 2.5
//                                                       and below its rest line
//   Hidden   _timer -0.9..0, falling unseen          -> Rising at 0
//
// The jump of _timer from 0 to 1.1 at the start of a rise makes the rise
// last 0.4 s (about 47 px); it then tops out about 60 px above its rest
// line. Hidden, it is invisible, so the player's contact test skips it and
// it cannot hurt; it goes on falling through floors (it never collides with
// walls) until the next rise puts it back on its rest line. It is drawn
// upside down while it falls.
#pragma once

#include "enemies/Hazard.hpp"
#include "enemies/OwnedTrail.hpp"

class EnemyFireball : public Hazard {
public:
    static constexpr Look LOOK{"assets/images/Fireball.png", 11, 8, 8, 8, 8, 0, false, false, false, true};
    static constexpr double GRAVITY = 420;
    static constexpr double MAX_FALL = 120;
    // Seconds hidden between leaps.
    static constexpr double DELAY = 0.9;
    // The cycle's marks, in seconds of _timer.
    static constexpr double RISE_FROM = 1.1;
    static constexpr double RISE_UNTIL = 1.5;
    static constexpr double HIDE_AFTER = 2.5;
    // The first leap comes after 0 to 8 quarter seconds.
    static constexpr int FIRST_WAIT_STEPS = 8;
    static constexpr double FIRST_WAIT_STEP = 0.25;

    enum class Phase { WAITING, RISING, FLYING, HIDDEN };

    EnemyFireball(double X, double Y);

    // Position in the leap cycle in seconds, negative while hidden.
    double _timer = 0;
    // The rest line: y at construction.
    int maxY = 0;
    double delay = DELAY;
    OwnedTrail trail{Trail::STYLE_SCARY, 1.0};

    Phase phase() const;

    void update(double elapsed) override;
    void kill() override;
    // Hidden, it leaves no after-image either.
    std::shared_ptr<engine::Image> updateFramePixels() override;

protected:
    void onDestroy() override;

private:
    void rise();
    void hide();
    bool leapt_ = false;
};
