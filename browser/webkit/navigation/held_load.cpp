#include "browser/webkit/navigation/held_load.h"

#include <utility>

namespace browser::navigation {

void HeldLoad::Make(Load load, bool processAnswers) {
    // Ending the process tells ProcessEnded at once or later; either way this load is the one
    // that waits from here on.
    if (!processAnswers) endProcess_();
    waiting_ = load;
    // The load may be taken, or replaced, while it is made: run a copy of our own.
    load();
}

void HeldLoad::StoppedAnswering() {
    if (!waiting_) return;
    Load load = std::exchange(waiting_, nullptr);
    endProcess_();
    waiting_ = load;
    load();
}

}  // namespace browser::navigation
