/*
 * Drives the cache-cleaning dialog through headless controls. Text put into Edit1 decides whether
 * Button1 is enabled; a click then looks at the two check boxes, walks the website data store if
 * the browser box is ticked, and appends its result lines to ListBox1. The tests read the outcome
 * from the list, from the store's walk count and records, and from the busy cursor calls the form
 * has recorded.
 */
#include "cache/clean_cache.h"

#include <gtest/gtest.h>

#include "headless_fixture.h"

namespace {

using browser::DataKind;
using platform::headless::HeadlessForm;
using platform::headless::HeadlessLabel;
using platform::headless::HeadlessListBox;
using platform::headless::HeadlessPushButton;

struct CleanCacheTest : ::testing::Test {
    // Must stay declared before the dialog: members are initialised in this order, and the dialog
    // is built from the world's services.
    HeadlessWorld world;
    TForm3 dialog{world.services()};

    // The casts here are unchecked. They hold because the headless toolkit creates the controls,
    // so the fixture cannot be pointed at another toolkit.
    HeadlessForm& Form() { return static_cast<HeadlessForm&>(dialog.Form()); }
    HeadlessPushButton& Button() { return static_cast<HeadlessPushButton&>(*dialog.Button1); }
    std::vector<std::string> Lines() { return dialog.ListBox1->Items(); }
    browser::fake::FakeWebsiteData& Store() { return world.browsers.siteData; }
};

TEST_F(CleanCacheTest, LaidOutAsDesigned) {
    EXPECT_EQ(Form().Bounds(), (platform::Rect{0, 0, 330, 337}));
    EXPECT_EQ(Form().Caption(), "清理缓存");
    ASSERT_TRUE(Form().dialogFont);
    EXPECT_EQ(*Form().dialogFont, (std::pair<std::string, int>{"Tahoma", 16}));

    struct Place {
        const platform::Control* control;
        platform::Rect bounds;
    };
    const Place places[] = {
        {dialog.CheckBox2.get(), {184, 32, 137, 17}}, {dialog.CheckBox1.get(), {23, 32, 145, 17}},
        {dialog.Label1.get(), {23, 76, 288, 38}},     {dialog.Label2.get(), {23, 120, 222, 19}},
        {dialog.Edit1.get(), {24, 160, 161, 27}},     {dialog.Button1.get(), {191, 156, 120, 35}},
        {dialog.ListBox1.get(), {24, 203, 287, 106}},
    };
    for (const Place& p : places) EXPECT_EQ(p.control->Bounds(), p.bounds);

    EXPECT_EQ(dialog.CheckBox2->Caption(), "清理Flash缓存");
    EXPECT_TRUE(dialog.CheckBox2->Checked());
    EXPECT_EQ(dialog.CheckBox1->Caption(), "清理浏览器缓存");
    EXPECT_FALSE(dialog.CheckBox1->Checked());
    EXPECT_EQ(dialog.Label1->Caption(), "该操作会删除缓存中所有的文件和状态，是否继续清理缓存？");
    EXPECT_EQ(dialog.Label2->Caption(), "若继续，在输入框中输入\"YES\":");
    EXPECT_TRUE(static_cast<HeadlessLabel&>(*dialog.Label1).wordWrap);
    EXPECT_TRUE(static_cast<HeadlessLabel&>(*dialog.Label2).wordWrap);
    EXPECT_EQ(dialog.Edit1->Text(), "");
    EXPECT_EQ(Button().caption(), "清理缓存");
    EXPECT_FALSE(Button().Enabled());
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(static_cast<HeadlessListBox&>(*dialog.ListBox1).itemHeight, 19);

    // The order starts with CheckBox2 although it lies to the right of CheckBox1 (left edge 184
    // against 23). The labels take no tab stop.
    const std::vector<platform::Control*> tabs = {dialog.CheckBox2.get(), dialog.CheckBox1.get(),
                                                  dialog.Edit1.get(), dialog.Button1.get(),
                                                  dialog.ListBox1.get()};
    EXPECT_EQ(Form().tabOrder, tabs);
}

TEST_F(CleanCacheTest, TheButtonUnlocksForExactlyTheWordYes) {
    struct Case {
        const char* text;
        bool enabled;
    };
    // ASCII case is ignored, but nothing is trimmed and full-width letters do not count. Three
    // characters or three bytes of something else are not enough either. The overlong sequence
    // 0xC1 0xB9 carries the bits of 0x79, which is 'y', so a lax decoder would let it through.
    const Case cases[] = {
        {"yes", true},
        {"YES", true},
        {"Yes", true},
        {"yEs", true},
        {"yesy", false},
        {" yes", false},
        {"yes ", false},
        {"ye", false},
        {"", false},
        {"yas", false},
        {"ｙｅｓ", false},
        {"是是是", false},
        {"y\xC3s", false},
        {"no!", false},
        // 'y' written longer than it needs, in two and in three bytes; a sequence cut short at
        // the end.
        {"\xC1\xB9"
         "es",
         false},
        {"\xE0\x81\xB9"
         "es",
         false},
        {"ye\xC3", false},
    };
    // One dialog serves all cases, so the order matters a little: yesy must lock the button that
    // yEs has just left unlocked.
    for (const Case& c : cases) {
        dialog.Edit1->SetText(c.text);
        EXPECT_EQ(Button().Enabled(), c.enabled) << '"' << c.text << '"';
    }
    // Typing on, and deleting again, locks and unlocks it.
    dialog.Edit1->SetText("yes");
    dialog.Edit1->SetText("yess");
    EXPECT_FALSE(Button().Enabled());
    dialog.Edit1->SetText("yes");
    EXPECT_TRUE(Button().Enabled());
}

TEST_F(CleanCacheTest, ACleanAddsTheLinesOfTheTickedBoxesBrowserFirst) {
    struct Case {
        bool browser;
        bool flash;
        std::vector<std::string> lines;
        bool purged;
    };
    // With neither box ticked the click still runs and shows the busy cursor, but it adds no line
    // and leaves the store alone.
    const Case cases[] = {
        {false, false, {}, false},
        {false, true, {TForm3::FlashCleaned}, false},
        {true, false, {TForm3::BrowserCleaned}, true},
        {true, true, {TForm3::BrowserCleaned, TForm3::FlashCleaned}, true},
    };
    for (const Case& c : cases) {
        // A fresh world per case, because list lines, walk counts and cursor calls add up over
        // clicks.
        HeadlessWorld fresh;
        TForm3 form(fresh.services());
        auto& store = fresh.browsers.siteData;
        // Two kinds in one record show that a purge takes the disk cache out and leaves the
        // cookies, and the record itself, in place.
        store.records = {{"a.example", DataKind::DiskCache | DataKind::Cookies}};
        form.CheckBox1->SetChecked(c.browser);
        form.CheckBox2->SetChecked(c.flash);
        form.Edit1->SetText("Yes");
        static_cast<HeadlessPushButton&>(*form.Button1).Click();
        EXPECT_EQ(form.ListBox1->Items(), c.lines) << c.browser << c.flash;
        EXPECT_EQ(store.walks, c.purged ? 1 : 0) << c.browser << c.flash;
        // The cast gives both branches the same type, as combining two kinds already yields a
        // DataKinds.
        const browser::DataKinds left = c.purged
                                            ? static_cast<browser::DataKinds>(DataKind::Cookies)
                                            : (DataKind::DiskCache | DataKind::Cookies);
        EXPECT_EQ(store.records.at(0).kinds, left);
        // The busy cursor comes and goes around the work.
        EXPECT_EQ(static_cast<HeadlessForm&>(form.Form()).busyCursor,
                  (std::vector<bool>{true, false}));
    }
}

TEST_F(CleanCacheTest, TheListOnlyGrowsAndTheButtonStaysUnlocked) {
    dialog.Edit1->SetText("yes");
    Button().Click();
    Button().Click();
    // The Flash box is ticked from the start, so two clicks give two equal lines; duplicates are
    // neither merged nor cleared.
    EXPECT_EQ(Lines(), (std::vector<std::string>{TForm3::FlashCleaned, TForm3::FlashCleaned}));
    EXPECT_TRUE(Button().Enabled());
    EXPECT_EQ(dialog.Edit1->Text(), "yes");
}

TEST_F(CleanCacheTest, AClickWithoutTheWordDoesNothing) {
    // The button is locked; a click that reaches the handler all the same is refused too.
    dialog.CheckBox1->SetChecked(true);
    dialog.Edit1->SetText("yes!");
    dialog.Button1Click();
    // The Flash box is still ticked by default, so an empty list shows that the refusal covers
    // both boxes.
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Store().walks, 0);
    // No cursor call at all means the word is checked before the busy cursor is set.
    EXPECT_TRUE(Form().busyCursor.empty());
}

TEST_F(CleanCacheTest, AStoreThatRefusesTheWalkIsNotReportedAsCleaned) {
    Store().refuses = true;
    dialog.CheckBox1->SetChecked(true);
    dialog.Edit1->SetText("yes");
    Button().Click();
    // The browser line is left out when the walk is refused, yet the Flash line still follows: one
    // failure does not end the clean.
    EXPECT_EQ(Lines(), (std::vector<std::string>{TForm3::FlashCleaned}));
}

}  // namespace
