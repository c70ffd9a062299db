/*
 * Pins the rules that channel numbers resolve to. The first test compares whole rule sets with the
 * defaults plus a few changed fields; the second spells the defaults out, because the first takes
 * its ordinary set from the same default constructor and would not notice a changed default. The
 * last checks that resolving a build channel joins its table row with its rules.
 */
#include "core/channel_rules.h"

#include <gtest/gtest.h>

namespace {

using core::ChannelRules;

// Every channel with a wish of its own, and ordinary ones on either side of them.
TEST(ChannelRules, EveryChannelWithBehaviourOfItsOwn) {
    const ChannelRules ordinary;
    struct Case {
        std::int32_t channel;
        ChannelRules expected;
    };
    // Works on a copy of the defaults, so a change made for one case cannot leak into the next.
    auto with = [ordinary](auto change) {
        ChannelRules rules = ordinary;
        change(rules);
        return rules;
    };
    const Case cases[] = {
        {67, ordinary},
        {0, ordinary},
        {-1, ordinary},
        {999999, ordinary},
        {6, with([](ChannelRules& r) { r.forcesFullWindowHiddenTitle = true; })},
        {40, with([](ChannelRules& r) { r.runsShortcutStep = false; })},
        {116, with([](ChannelRules& r) { r.shortcutName = "Tessarin"; })},
        {134, with([](ChannelRules& r) { r.writesShortcuts = false; })},
        {887, with([](ChannelRules& r) {
             r.cacheItemAfterNavigation = false;
             r.asksBeforeExit = false;
         })},
        {896, with([](ChannelRules& r) {
             r.cacheItemAfterNavigation = false;
             r.asksBeforeExit = false;
         })},
        {974, with([](ChannelRules& r) {
             r.usesRegionalCaptions = true;
             r.cacheItemAfterAddress = true;
         })},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::RulesForChannel(c.channel), c.expected) << "channel " << c.channel;
    }
}

TEST(ChannelRules, OrdinaryChannelKeepsEveryDefault) {
    const auto rules = core::RulesForChannel(67);
    EXPECT_TRUE(rules.runsShortcutStep);
    EXPECT_TRUE(rules.writesShortcuts);
    // No name by default; among the cases above, 116 alone sets one.
    EXPECT_FALSE(rules.shortcutName);
    EXPECT_FALSE(rules.forcesFullWindowHiddenTitle);
    EXPECT_FALSE(rules.usesRegionalCaptions);
    EXPECT_TRUE(rules.cacheItemAfterNavigation);
    EXPECT_FALSE(rules.cacheItemAfterAddress);
    EXPECT_TRUE(rules.asksBeforeExit);
}

TEST(BuildChannel, CarriesItsRowAndRules) {
    const auto shipped = core::ResolveBuildChannel(974);
    // Stops the test here, since the next line reads through the pointer.
    ASSERT_NE(shipped.entry, nullptr);
    EXPECT_EQ(shipped.entry->LauncherCaption, "Corvane");
    EXPECT_TRUE(shipped.rules.usesRegionalCaptions);

    // A number without a row keeps its id and gets default rules, but entry is null, so callers
    // must test it before use.
    const auto unknown = core::ResolveBuildChannel(110);
    EXPECT_EQ(unknown.id, 110);
    EXPECT_EQ(unknown.entry, nullptr);
    EXPECT_EQ(unknown.rules, ChannelRules{});
}

}  // namespace
