#include "browser/webkit/navigation/blank_page_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using browser::navigation::BlankPageGate;

// Steps, one letter each: "b" a blank page on its way now, "t" one after the program's turn,
// "l" that one leaves, "1"/"2" the program's navigation 1 or 2 (made at once or held), "s" a
// Stop, "e" a load of the view ends. The log shows the navigations as they are made.
std::string Play(const std::string& steps) {
    BlankPageGate gate;
    std::string made;
    for (const char step : steps) {
        switch (step) {
            case 'b':
                gate.BlankPageComing(false);
                break;
            case 't':
                gate.BlankPageComing(true);
                break;
            case 'l':
                gate.BlankPageLeaves();
                break;
            case 's':
                gate.DropHeld();
                break;
            case 'e':
                gate.LoadEnded();
                break;
            default: {
                auto navigation = [&made, step] { made += step; };
                if (!gate.Hold(navigation)) navigation();
            }
        }
    }
    return made + (gate.BlankPageComing() ? " (blank page coming)" : "");
}

TEST(BlankPageGate, NavigationsWaitForTheBlankPageBeforeThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"1", "1"},
        {"e1", "1"},
        {"b1", " (blank page coming)"},
        {"b1e", "1"},
        {"b1e2", "12"},
        // The last navigation asked for is the one that goes.
        {"b12e", "2"},
        // A Stop drops the held navigation, not the blank page.
        {"b1s", " (blank page coming)"},
        {"b1se", ""},
        // Until the blank page that waits for the program's turn has left, what ends is the
        // old page's load.
        {"t1e", " (blank page coming)"},
        {"t1le", "1"},
        {"t1lee", "1"},
    };
    for (const auto& [steps, made] : cases) {
        SCOPED_TRACE(steps);
        EXPECT_EQ(Play(steps), made);
    }
}

TEST(BlankPageGate, ANavigationHeldMayBringABlankPageOfItsOwn) {
    BlankPageGate gate;
    gate.BlankPageComing(false);
    ASSERT_TRUE(gate.Hold([&gate] { gate.BlankPageComing(false); }));
    gate.LoadEnded();
    EXPECT_TRUE(gate.BlankPageComing());
    int made = 0;
    EXPECT_TRUE(gate.Hold([&made] { ++made; }));
    gate.LoadEnded();
    EXPECT_EQ(made, 1);
}

TEST(BlankPageGate, ThePageBeingReplacedNavigatesNowhere) {
    BlankPageGate gate;
    EXPECT_FALSE(gate.RefusesPageNavigation("http://p/next.html"));
    for (const bool afterThisTurn : {false, true}) {
        SCOPED_TRACE(afterThisTurn);
        gate.BlankPageComing(afterThisTurn);
        EXPECT_TRUE(gate.RefusesPageNavigation("http://p/next.html"));
        EXPECT_TRUE(gate.RefusesPageNavigation(""));
        EXPECT_FALSE(gate.RefusesPageNavigation("about:blank"));
        gate.BlankPageLeaves();
        gate.LoadEnded();
        EXPECT_FALSE(gate.RefusesPageNavigation("http://p/next.html"));
    }
}

}  // namespace
