// clang-format off
#include <windows.h>
#include <mmsystem.h>  // after windows.h, whose types it takes
// clang-format on

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "browser/navigation/window_requests.h"
#include "browser/win32/browser_emulation.h"
#include "browser/win32/browser_services.h"
#include "browser/win32/navigate_error.h"
#include "browser/win32/ole_values.h"
#include "browser/win32/popup_windows.h"
#include "browser/win32/process_sound.h"

namespace {

using browser::CertificateProblem;
using browser::LoadFailure;
using browser::win32::NavigateTrouble;
using Kind = browser::win32::NavigateTrouble::Kind;

// A table test: a row pairs a status with the kind of trouble expected, plus the load failure or
// certificate problems that go with it. The plain HTTP statuses 404 and 500 must count as no
// trouble at all.
TEST(NavigateErrorTest, EachStatusIsToldAsWhatWentWrong) {
    struct Case {
        std::int32_t status;
        Kind kind;
        LoadFailure failure;
        browser::CertificateProblems problems;
    };
    // The same outcome is expected from both number ranges, for example Refused from 0x800C0004 as
    // well as from 12029. The 0x800C... values do not fit a positive std::int32_t, hence the
    // casts.
    const Case cases[] = {
        {404, Kind::None, LoadFailure::Other, {}},
        {500, Kind::None, LoadFailure::Other, {}},
        {static_cast<std::int32_t>(0x800C0004u), Kind::LoadFailed, LoadFailure::Refused, {}},
        {static_cast<std::int32_t>(0x800C0005u), Kind::LoadFailed, LoadFailure::NameNotFound, {}},
        {static_cast<std::int32_t>(0x800C000Bu), Kind::LoadFailed, LoadFailure::TimedOut, {}},
        {static_cast<std::int32_t>(0x800C0003u), Kind::LoadFailed, LoadFailure::Offline, {}},
        {static_cast<std::int32_t>(0x800C0008u), Kind::LoadFailed, LoadFailure::Other, {}},
        {12029, Kind::LoadFailed, LoadFailure::Refused, {}},
        {12007, Kind::LoadFailed, LoadFailure::NameNotFound, {}},
        {12002, Kind::LoadFailed, LoadFailure::TimedOut, {}},
        {12030, Kind::LoadFailed, LoadFailure::Other, {}},
        {static_cast<std::int32_t>(0x800C0019u), Kind::CertificateRefused, LoadFailure::Other,
         CertificateProblem::Other},
        {12045, Kind::CertificateRefused, LoadFailure::Other, CertificateProblem::UnknownIssuer},
        {12038, Kind::CertificateRefused, LoadFailure::Other, CertificateProblem::WrongHost},
        {12037, Kind::CertificateRefused, LoadFailure::Other, CertificateProblem::Expired},
        {12170, Kind::CertificateRefused, LoadFailure::Other, CertificateProblem::Revoked},
        // Stopped, replaced, or of no protocol the control knows: not the network's doing.
        {static_cast<std::int32_t>(0x80004004u), Kind::None, LoadFailure::Other, {}},
        {static_cast<std::int32_t>(0x800C0018u), Kind::None, LoadFailure::Other, {}},
        {static_cast<std::int32_t>(0x800C000Du), Kind::None, LoadFailure::Other, {}},
    };
    for (const Case& c : cases) {
        const NavigateTrouble trouble = browser::win32::TroubleOfNavigateError(c.status);
        EXPECT_EQ(trouble.kind, c.kind) << std::hex << c.status;
        // The failure is compared only for LoadFailed, so the LoadFailure::Other in the remaining
        // rows is filler. The problems are compared for every row, so a load failure must report
        // no certificate problem.
        if (c.kind == Kind::LoadFailed) {
            EXPECT_EQ(trouble.failure, c.failure) << std::hex << c.status;
        }
        EXPECT_EQ(trouble.problems, c.problems) << std::hex << c.status;
    }
}

TEST(OleValuesTest, PostDataGoesAsBytesAndComesBackTheSame) {
    // The explicit length of 9 keeps the zero byte and the two bytes after it; without it the
    // string would end at "b=". A conversion that stops at a zero or alters 0xff fails here.
    const std::string body("a=1&b=\0\x01\xff", 9);
    browser::win32::Variant bytes = browser::win32::Variant::Bytes(body);
    EXPECT_EQ(bytes.Get()->vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(browser::win32::BytesOf(*bytes.Get()), body);
    // As events hand it over: by reference, twice over.
    VARIANT inner;
    // The chain is outer to inner to bytes, so BytesOf has to follow two references before it
    // meets the array. Both hand-made variants only borrow what they point at, so bytes must
    // outlive them.
    inner.vt = VT_BYREF | VT_VARIANT;
    inner.pvarVal = bytes.Get();
    VARIANT outer;
    outer.vt = VT_BYREF | VT_VARIANT;
    outer.pvarVal = &inner;
    EXPECT_EQ(browser::win32::BytesOf(outer), body);
    // Bytes and text do not stand in for each other: asking for the wrong one yields an empty
    // string, here and for the text variant below.
    EXPECT_EQ(browser::win32::TextOf(outer), "");
    browser::win32::Variant text = browser::win32::Variant::Text("登录 ok");
    EXPECT_EQ(browser::win32::TextOf(*text.Get()), "登录 ok");
    EXPECT_EQ(browser::win32::BytesOf(*text.Get()), "");
    browser::win32::Variant empty;
    EXPECT_EQ(browser::win32::BytesOf(*empty.Get()), "");
}

TEST(ProcessSoundTest, MutingSilencesTheProcessAndGivesBackItsVolume) {
    // The volume found at the start is put back on the last line, as the test changes it for the
    // whole process.
    DWORD before = 0;
    if (waveOutGetVolume(nullptr, &before) != MMSYSERR_NOERROR)
        GTEST_SKIP() << "no wave output here to take a volume from";
    // Each 16-bit half holds one channel's level, so this is 0x8000 left and right, a value easily
    // told from silence and from full volume.
    waveOutSetVolume(nullptr, 0x80008000u);
    {
        // Two objects act on the one volume of the process, so the mute has to be counted across
        // them and not kept by each alone.
        browser::win32::ProcessSound game;
        browser::win32::ProcessSound launcher;
        game.SetMuted(true);
        launcher.SetMuted(true);
        // Starts at 1 so that a zero below can only have come from the call.
        DWORD volume = 1;
        ASSERT_EQ(waveOutGetVolume(nullptr, &volume), MMSYSERR_NOERROR);
        EXPECT_EQ(volume, 0u);
        // Silent while any browser wants silence.
        game.SetMuted(false);
        waveOutGetVolume(nullptr, &volume);
        EXPECT_EQ(volume, 0u);
        // The last one to let go restores the level from before the first mute, not the 0 that was
        // current when the launcher muted.
        launcher.SetMuted(false);
        waveOutGetVolume(nullptr, &volume);
        EXPECT_EQ(volume, 0x80008000u);
        // Muted again on purpose, so that the destructor at the end of this block has a volume to
        // give back.
        game.SetMuted(true);
    }
    // A muted browser that goes gives the sound back.
    DWORD after = 0;
    waveOutGetVolume(nullptr, &after);
    EXPECT_EQ(after, 0x80008000u);
    waveOutSetVolume(nullptr, before);
}

// A run killed while the game was put away leaves in the registry what the next one gives back.
TEST(ProcessSoundTest, ARunThatEndsSilentDoesNotLeaveTheNextOneSilent) {
    DWORD before = 0;
    if (waveOutGetVolume(nullptr, &before) != MMSYSERR_NOERROR)
        GTEST_SKIP() << "no wave output here to take a volume from";
    const wchar_t* key = L"Software\\Tessarin\\Silenced volumes";
    // The registry value is named after the executable's path, so programs at different paths keep
    // their volumes apart.
    const std::wstring program = browser::win32::ExecutablePath();
    // Reads the kept volume afresh at each call. A missing value, or one that is not a DWORD,
    // gives nullopt.
    const auto kept = [&]() -> std::optional<DWORD> {
        DWORD value = 0;
        DWORD size = sizeof(value);
        if (RegGetValueW(HKEY_CURRENT_USER, key, program.c_str(), RRF_RT_REG_DWORD, nullptr, &value,
                         &size) != ERROR_SUCCESS)
            return std::nullopt;
        return value;
    };
    waveOutSetVolume(nullptr, 0x70007000u);
    std::optional<DWORD> keptWhileSilent;
    {
        browser::win32::ProcessSound game;
        game.SetMuted(true);
        // Has to be read inside the block, since the destructor of game gives the volume back and
        // removes the value.
        keptWhileSilent = kept();
    }
    EXPECT_EQ(keptWhileSilent, 0x70007000u);
    EXPECT_EQ(kept(), std::nullopt) << "a run that gives the volume back keeps nothing";

    // What a killed run leaves: the process silent, the volume to give back in the registry.
    HKEY silenced = nullptr;
    // Opens the key if it is there and creates it if not, so the test does not depend on what the
    // first half left behind.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &silenced, nullptr),
              ERROR_SUCCESS);
    const DWORD left = 0x60006000u;
    RegSetValueExW(silenced, program.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&left),
                   sizeof(left));
    RegCloseKey(silenced);
    waveOutSetVolume(nullptr, 0);
    // Expected to find the stored 0x60006000, set it as the volume and delete the value, which the
    // three checks below confirm.
    browser::win32::GiveBackVolumeLeftSilent();
    DWORD volume = 0;
    waveOutGetVolume(nullptr, &volume);
    EXPECT_EQ(volume, left);
    EXPECT_EQ(kept(), std::nullopt);
    // Given back once: a later start leaves the player's volume alone.
    waveOutSetVolume(nullptr, 0x10001000u);
    browser::win32::GiveBackVolumeLeftSilent();
    waveOutGetVolume(nullptr, &volume);
    EXPECT_EQ(volume, 0x10001000u);
    waveOutSetVolume(nullptr, before);
}

// Opens OLE on the test's thread around each test, as the browser control needs it. Whatever uses
// the control must be gone before TearDown, which is why the test keeps its pop-ups in an inner
// block.
class PopupWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override { OleInitialize(nullptr); }
    void TearDown() override { OleUninitialize(); }
};

// Follows the pop-ups from the first one opened, through refused addresses, up to the limit on how
// many may be open at once.
TEST_F(PopupWindowsTest, APopupIsATopLevelWindowWithAControlOfItsOwn) {
    // Declared outside the block so that it outlives the pop-ups it was handed to.
    browser::win32::BrowserServices services;
    services.programScheme = "client";
    {
        browser::win32::PopupWindows popups(services, GetDesktopWindow());
        // The window and its control are wanted at once, whether or not the page ever loads, so
        // nothing has to answer at this address.
        IDispatch* browser = popups.Open("http://127.0.0.1:1/popup.html");
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(popups.Count(), 1u);
        // The control loads the page into it: the same object as an IWebBrowser2.
        IWebBrowser2* control = nullptr;
        EXPECT_TRUE(SUCCEEDED(
            browser->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&control))));
        if (control) control->Release();
        // Open hands over a reference that the caller releases. The pop-up stays open without it,
        // as the count of 1 below shows.
        browser->Release();
        // Addresses no pop-up goes to open nothing.
        EXPECT_EQ(popups.Open("Client://loadgame|http://127.0.0.1/game"), nullptr);
        // Both refused addresses are spelled in unusual letter case, "Client" against the
        // configured "client" and "FILE", so schemes must be matched without regard to case.
        EXPECT_EQ(popups.Open("FILE:///C:/windows/win.ini"), nullptr);
        EXPECT_EQ(popups.Count(), 1u);
        // Starts at 1 because one pop-up is already open; the loop fills the remaining places up
        // to exactly MaxOpenPopups.
        for (std::size_t i = 1; i < browser::navigation::MaxOpenPopups; ++i) {
            IDispatch* more = popups.Open("http://127.0.0.1:1/more.html");
            ASSERT_NE(more, nullptr) << i;
            more->Release();
        }
        // One past the limit is refused with a null pointer, and the count stays where it was.
        EXPECT_EQ(popups.Open("http://127.0.0.1:1/one-too-many.html"), nullptr);
        EXPECT_EQ(popups.Count(), browser::navigation::MaxOpenPopups);
    }
}

}  // namespace
