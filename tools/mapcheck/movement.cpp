#include "movement.hpp"

namespace mapcheck {

const Movement& gunAgent() {
    static const Movement m;
    return m;
}

}  // namespace mapcheck
