/*
 * Clicks the four link buttons of a launcher built on in-memory fakes and compares what happened
 * with the link the channel's table row holds. A Launcher starts one channel's form, Click plays
 * the mouse events and turns whatever the fakes newly recorded into one Outcome, and the tests
 * compare that with an Outcome built from the table. A click may run a popup script in the page,
 * hand an address to the shell, navigate the launcher itself, or do nothing.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "channel/channel_table.h"
#include "headless_fixture.h"
#include "launcher/enter_form.h"

using browser::fake::FakeWebBrowser;
using platform::MouseButton;

namespace {

// What one click of a link button did.
enum class Did { Nothing, PageScript, DefaultHandler, LauncherPage };

// A default Outcome means that nothing happened, which is what Click returns when no fake recorded
// anything and what the tests expect of a button without a link.
struct Outcome {
    Did did = Did::Nothing;
    std::string text;  // the script run, the address opened or the page navigated to
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    // Indexed by the value of Did, so the names must stay in the order of the enumerators.
    // GoogleTest prints a failed comparison through this operator, which it finds because it
    // shares a namespace with Outcome.
    static const char* names[] = {"nothing", "page script", "default handler", "launcher page"};
    return out << names[static_cast<int>(o.did)] << " " << o.text;
}

// The launcher of one channel, started and showing its login page.
struct Launcher {
    // Members are built in this order and destroyed in reverse: the form takes its services from
    // the world, and the reference to the browser can be bound only once the form's construction
    // has put a browser in the world's list.
    HeadlessWorld world;
    TForm1 form;
    FakeWebBrowser& browser;

    explicit Launcher(std::int32_t channel)
        : form(world.services(), core::ResolveBuildChannel(channel)),
          browser(*world.browsers.browsers.at(0)) {
        form.FormCreate();
        // The popup links need a loaded document to run their script in.
        // PopupWithoutADocumentDoesNothing switches this off again.
        browser.hasDocument = true;
    }

    // Website, recharge, service, forum: the same order as the links in Address and the columns of
    // the case table, since the tests pair them by index.
    std::vector<TGraphicControl1*> Buttons() {
        return {form.GraphicControl12.get(), form.GraphicControl13.get(),
                form.GraphicControl14.get(), form.GraphicControl15.get()};
    }

    // Clicks the button as the user does and reports what happened.
    Outcome Click(TGraphicControl1& button) {
        // The fakes' lists keep growing, and starting the form may already have added to them.
        // Remembering the sizes first lets the loops below pick up just what this click appended.
        const auto scripts = browser.scripts.size();
        const auto navigations = browser.navigations.size();
        const auto opened = world.shell.opened.size();
        auto& surface = button.Surface();
        // The full sequence from entering to leaving, so that the button returns to rest and a
        // second click starts from the same state as the first.
        surface.OnMouseEnter();
        surface.OnMouseDown(MouseButton::Left, {0, 0});
        surface.OnMouseUp(MouseButton::Left, {0, 0});
        surface.OnMouseLeave();
        std::vector<Outcome> happened;
        for (auto i = scripts; i < browser.scripts.size(); ++i) {
            happened.push_back({Did::PageScript, browser.scripts[i]});
        }
        for (auto i = navigations; i < browser.navigations.size(); ++i) {
            happened.push_back({Did::LauncherPage, browser.navigations[i]});
        }
        for (auto i = opened; i < world.shell.opened.size(); ++i) {
            // The shell must be given the launcher's own window as parent, whichever button asked.
            EXPECT_EQ(world.shell.opened[i].parent, form.Form().Handle());
            happened.push_back({Did::DefaultHandler, world.shell.opened[i].address});
        }
        // An EXPECT, because GoogleTest's ASSERT macros return without a value and so cannot stand
        // in a function that returns an Outcome. If two actions happened, the test fails here and
        // the first one found is returned.
        EXPECT_LE(happened.size(), 1u) << "one click, one action";
        return happened.empty() ? Outcome{} : happened.front();
    }
};

// The address a channel's table row holds for the button, website to forum.
std::string Address(std::int32_t channel, int button) {
    // The channel must have a table row and the chosen link must be set, as neither is checked
    // before use. Callers therefore ask just for buttons whose expected kind is not None; channel
    // 999999, for one, never gets here.
    const auto* entry = channel::FindChannelEntry(channel);
    const std::optional<channel::LinkAction> links[] = {entry->WebsiteLink, entry->RechargeLink,
                                                        entry->ServiceLink, entry->ForumLink};
    return std::string(links[button]->address);
}

std::string PopupScriptFor(std::string_view address) {
    return "window.open('" + std::string(address) +
           "','_blank','channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,"
           "scrollbars=yes');";
}

TEST(LinkButtons, PopupScriptIsTheExactTextWithTheAddressAsStored) {
    Launcher launcher(67);
    // Written out in full rather than built with PopupScriptFor, so a mistake shared by that
    // helper and the program would still show. The address keeps its open end, "&server=", with
    // nothing filled in.
    EXPECT_EQ(launcher.Click(*launcher.form.GraphicControl13),
              (Outcome{Did::PageScript,
                       "window.open('http://127.0.0.1:8674/recharge.html?channel=67&server=',"
                       "'_blank','channelmode=1,resizable=yes,toolbar=no,menubar=no,"
                       "titlebar=no,scrollbars=yes');"}));
}

TEST(LinkButtons, EachButtonDoesWhatItsChannelSaysEveryTime) {
    enum Kind { None, Popup, Shell, Navigate };
    struct Case {
        std::int32_t channel;
        Kind website, recharge, service, forum;
    };
    // Columns follow the button order. Channel 121 is the one row whose forum link opens inside
    // the launcher; 212 and 228 lack the service link, and 160, 188 and 210 the forum link. In the
    // last four rows no button does anything.
    const Case cases[] = {
        {67, Popup, Popup, Popup, Popup},     {974, Popup, Popup, Popup, Popup},
        {1, Shell, Shell, Shell, Shell},      {200, Shell, Shell, Shell, Shell},
        {121, Shell, Shell, Shell, Navigate}, {224, Shell, Shell, Shell, Shell},
        {212, Shell, Shell, None, Shell},     {228, Shell, Shell, None, Shell},
        {160, Shell, Shell, Shell, None},     {188, Shell, Shell, Shell, None},
        {210, Shell, Shell, Shell, None},     {0, None, None, None, None},
        {74, None, None, None, None},         {110, None, None, None, None},
        {999999, None, None, None, None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        Launcher launcher(c.channel);
        const Kind kinds[] = {c.website, c.recharge, c.service, c.forum};
        const auto buttons = launcher.Buttons();
        for (int b = 0; b < 4; ++b) {
            SCOPED_TRACE(b);
            // Stays at "nothing happened" for None, as none of the three conditions below then
            // applies and Address is not called.
            Outcome expected;
            if (kinds[b] == Popup)
                expected = {Did::PageScript, PopupScriptFor(Address(c.channel, b))};
            if (kinds[b] == Shell) expected = {Did::DefaultHandler, Address(c.channel, b)};
            if (kinds[b] == Navigate) expected = {Did::LauncherPage, Address(c.channel, b)};
            // Nothing is remembered between clicks: the second does the same again.
            EXPECT_EQ(launcher.Click(*buttons[b]), expected);
            EXPECT_EQ(launcher.Click(*buttons[b]), expected);
        }
    }
}

TEST(LinkButtons, ChannelTwoTwentyFourAsksForAboutTabs) {
    Launcher launcher(224);
    for (auto* button : launcher.Buttons()) {
        // Here the address is spelled out, while the table test above takes its expectation from
        // the same row the program reads and could not notice a changed entry.
        EXPECT_EQ(launcher.Click(*button), (Outcome{Did::DefaultHandler, "about:Tabs"}));
    }
}

TEST(LinkButtons, PopupWithoutADocumentDoesNothing) {
    Launcher launcher(67);
    launcher.browser.hasDocument = false;
    for (auto* button : launcher.Buttons()) EXPECT_EQ(launcher.Click(*button), Outcome{});
}

}  // namespace
