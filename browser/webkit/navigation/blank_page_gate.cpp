#include "browser/webkit/navigation/blank_page_gate.h"

#include <utility>

namespace browser::navigation {

void BlankPageGate::BlankPageComing(bool afterThisTurn) {
    coming_ = true;
    waitsForTurn_ = afterThisTurn;
}

bool BlankPageGate::Hold(Navigation next) {
    if (!coming_) return false;
    held_ = std::move(next);
    return true;
}

bool BlankPageGate::RefusesPageNavigation(std::string_view address) const {
    return coming_ && address != "about:blank";
}

void BlankPageGate::LoadEnded() {
    // Until the blank page has left, what ends is the old page's.
    if (!coming_ || waitsForTurn_) return;
    coming_ = false;
    if (auto next = std::exchange(held_, nullptr)) next();
}

}  // namespace browser::navigation
