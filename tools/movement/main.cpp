// korvenal-movement: measures the real Player headless and prints its reach.
#include <cstdio>

#include "measure.hpp"
#include "no_content.hpp"

// Registers the blank images before the first lab is built, then prints one block of text for each
// of characters 0 and 1. Each block ends with the running arc as (travel, height) pairs, and the
// gap lines go from landings 8 cells lower to 4 cells higher.
int main() {
    movement::installBlankImages();
    for (int ch = 0; ch < 2; ++ch) {
        std::printf("character %d\n", ch);
        std::printf("apex %.3f rise %d run %.4f\n", movement::jumpApex(ch), movement::riseSteps(ch), movement::runSpeed(ch));
        std::printf("step %d\n", movement::highestStep(ch));
        for (int up = -8; up <= 4; ++up) std::printf("gap up %d: %d\n", up, movement::widestGap(ch, up));
        std::printf("elev %.3f top %.3f\n", movement::elevatorRise(ch), movement::elevatorTopFeet(ch));
        std::printf("water sink %.3f rise %.3f exit %.3f\n", movement::waterSink(ch), movement::waterRise(ch),
                    movement::waterExitHeight(ch));
        for (auto [t, h] : movement::runningArc(ch)) std::printf("(%.1f,%.1f) ", t, h);
        std::printf("\n");
    }
}
