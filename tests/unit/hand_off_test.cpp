#include "core/hand_off.h"

#include <gtest/gtest.h>

using core::HandOff;
using core::HandOffKind;

namespace {

struct BeforeCase {
    const char* address;
    HandOff expected;
};

TEST(HandOff, BeforeNavigation) {
    const BeforeCase cases[] = {
        {"client://loadgame|http://g.example/play?s=1",
         {HandOffKind::LoadGame, "http://g.example/play?s=1"}},
        // The first character is not checked; the cut is always after the 18th character.
        {"xlient://loadgame|abc", {HandOffKind::LoadGame, "abc"}},
        {"client://loadgame|", {HandOffKind::LoadGame, ""}},
        {"lient://loadgame|", {HandOffKind::LoadGame, ""}},
        // The marker in the middle: the cut still counts from the start of the whole address.
        {"http://p.example/x?go=client://loadgame|http://g",
         {HandOffKind::LoadGame, "?go=client://loadgame|http://g"}},
        // Both markers: the first one's rule.
        {"client://loadgame|http://g/?openmode=1", {HandOffKind::LoadGame, "http://g/?openmode=1"}},
        {"http://g.example/play?openmode=1",
         {HandOffKind::OpenMode, "http://g.example/play?openmode=1"}},
        {"http://g.example/play?openmode=10&x",
         {HandOffKind::OpenMode, "http://g.example/play?openmode=10&x"}},
        // The option markers are handed over as they are.
        {"client://loadgame|http://g/?windowsize=max&titlemode=hide",
         {HandOffKind::LoadGame, "http://g/?windowsize=max&titlemode=hide"}},
        // Another letter case starts nothing.
        {"Client://LoadGame|http://g", {}},
        {"client://loadgame/http://g", {}},
        {"http://g.example/play?OpenMode=1", {}},
        {"http://g.example/play?openmode=2", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::HandOffBeforeNavigate(c.address), c.expected) << c.address;
    }
}

TEST(HandOff, AfterNavigationOnlyTheLoadGameMarkerCounts) {
    EXPECT_EQ(core::HandOffAfterNavigate("client://loadgame|http://g/"), "http://g/");
    EXPECT_EQ(core::HandOffAfterNavigate("client://loadgame|"), "");
    EXPECT_EQ(core::HandOffAfterNavigate("http://g.example/play?openmode=1"), std::nullopt);
    EXPECT_EQ(core::HandOffAfterNavigate("CLIENT://LOADGAME|x"), std::nullopt);
}

}  // namespace
