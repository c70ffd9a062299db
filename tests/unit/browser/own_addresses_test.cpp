/*
 * Checks the rules for where pages may go. IsLocalFileAddress and IsProgramAddress sort single
 * addresses, IsRefusedInView and IsRefusedInPopup apply such rules to a view or a pop-up, and
 * AnswerWindowRequest decides on a new window from the address, the page that asks and the number
 * of pop-ups already open.
 */
#include "browser/navigation/own_addresses.h"

#include <gtest/gtest.h>

#include <string>

#include "browser/navigation/window_requests.h"

namespace {

using browser::navigation::AnswerWindowRequest;
using browser::navigation::IsLocalFileAddress;
using browser::navigation::IsProgramAddress;
using browser::navigation::IsRefusedInPopup;
using browser::navigation::IsRefusedInView;
using browser::navigation::MaxOpenPopups;
using browser::navigation::OwnAddresses;
using browser::navigation::WindowRequest;

// The two kinds of scheme are matched differently: programScheme with a free first character and
// the rest in exact case, the entries of schemes as a whole and in any case.
const OwnAddresses Own{.programScheme = "client", .schemes = {"tessarin-http", "tessarin-https"}};

// Addresses are read as a browser reads what a page wrote: blanks around them and tabs and line
// breaks inside them do not hide a scheme.
TEST(OwnAddresses, OnlyFileAddressesAreLocal) {
    // Tabs and line breaks vanish wherever they stand, but a space only at the ends: "fi\tle:" is
    // read as "file:", while "fi le:" stays something else.
    const struct {
        std::string address;
        bool local;
    } cases[] = {
        {"file:///etc/passwd", true},
        {"FILE:///etc/passwd", true},
        {"File:/etc/hostname", true},
        {"  file:///home/", true},
        {"\tfile:///home/", true},
        {"\x01 file:///home/", true},
        {"fi\tle:///etc/passwd", true},
        {"fi\r\nle:///etc/passwd", true},
        {"file:", true},
        {"http://file.example/", false},
        {"https://a.example/file:///etc", false},
        {"about:blank", false},
        {"client://loadgame|http://g/", false},
        {"fi le:///etc", false},
        {"fil", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsLocalFileAddress(c.address), c.local) << c.address;
}

// The program's address is spelt as the marked addresses spell it: any first character, the
// rest of the scheme exactly.
TEST(OwnAddresses, ProgramAddressesAsMarkedAddressesSpellThem) {
    // The colon has to follow the scheme directly, so "client" alone and "clients:" both fail. The
    // NUL case passes its length, 9, to keep the text after the NUL; a comparison that stopped at
    // the NUL would miss the difference.
    const struct {
        std::string address;
        bool program;
    } cases[] = {
        {"client://loadgame|http://127.0.0.1/game", true},
        {"Client://loadgame|x", true},
        {"?lient://loadgame|x", true},
        {"client:", true},
        {" client://x", true},
        {"cli\tent://x", true},
        {"cLient://loadgame|x", false},
        {"CLIENT://x", false},
        {"clients://x", false},
        {"xclient://x", false},
        {"http://127.0.0.1/?client://loadgame|x", false},
        {"client", false},
        {":client", false},
        {"cl ient:x", false},
        {std::string("client\0:x", 9), false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsProgramAddress(c.address, "client"), c.program) << c.address;
    // A scheme too short to be spelt so is no program's.
    EXPECT_FALSE(IsProgramAddress("c:x", "c"));
    // An empty scheme does not even have the one free character, so a bare ":x" must not pass for
    // it.
    EXPECT_FALSE(IsProgramAddress(":x", ""));
}

TEST(OwnAddresses, WhereViewsAndPopupsDoNotGo) {
    // In this table a pop-up is refused all that a view is, and the program's addresses on top.
    // "tessarin-ftp" shows that an entry has to match whole and not just by how it begins.
    const struct {
        std::string address;
        bool refusedInView;
        bool refusedInPopup;
    } cases[] = {
        {"http://p/login", false, false},
        {"https://p/game?client://loadgame|x", false, false},
        {"about:blank", false, false},
        {"file:///etc/passwd", true, true},
        {"tessarin-http://p/start.js", true, true},
        {"TESSARIN-HTTPS://p/start.js", true, true},
        {" tessarin-https://p/start.js", true, true},
        {"tessarin-ftp://p/", false, false},
        // The program's page asks the program by going there; a pop-up never does.
        {"client://loadgame|http://g/", false, true},
        {"Xlient://loadgame|http://g/", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(IsRefusedInView(c.address, Own), c.refusedInView);
        EXPECT_EQ(IsRefusedInPopup(c.address, Own), c.refusedInPopup);
    }
}

TEST(OwnAddresses, WindowRequests) {
    // openBefore does not include the window being asked for: with MaxOpenPopups - 1 open, this
    // one fills the last place, and with MaxOpenPopups it is refused. A hand-off from the
    // program's page opens no window, so it has to be recognised before the count is looked at.
    // The same address from a pop-up is refused even with none open.
    const struct {
        const char* what;
        std::string address;
        bool fromProgramPage;
        std::size_t openBefore;
        WindowRequest answer;
    } cases[] = {
        {"a page's pop-up", "http://p/pay", true, 0, WindowRequest::Open},
        {"a pop-up's pop-up", "http://p/pay", false, 3, WindowRequest::Open},
        {"the last one allowed", "http://p/pay", true, MaxOpenPopups - 1, WindowRequest::Open},
        {"one too many", "http://p/pay", true, MaxOpenPopups, WindowRequest::Refused},
        {"the hand-off from the program's page", "client://loadgame|http://g/", true, 0,
         WindowRequest::ToProgram},
        {"the hand-off with every pop-up open", "client://loadgame|http://g/", true, MaxOpenPopups,
         WindowRequest::ToProgram},
        {"the hand-off from a pop-up", "client://loadgame|http://g/", false, 0,
         WindowRequest::Refused},
        {"a file", "file:///C:/windows/win.ini", true, 0, WindowRequest::Refused},
        {"the route's scheme", "tessarin-http://p/start.js", true, 0, WindowRequest::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AnswerWindowRequest(c.address, Own, c.fromProgramPage, c.openBefore), c.answer);
    }
}

}  // namespace
