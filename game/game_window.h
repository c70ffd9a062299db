#pragma once

#include <string>

#include "browser/web_browser.h"
#include "core/channel_rules.h"

// The game window as the launcher sees it: what the hand-off asks of it.
class GameWindow {
  public:
    virtual ~GameWindow() = default;

    virtual void Show() = 0;
    // Both openings hand over the build's channel as start-up resolved it: the game window keeps
    // its number and follows its switches.
    // Opens the game with the intercepted navigation's own method, body and headers.
    virtual void OpenGameNavigation(const core::BuildChannel& channel, const std::string& url,
                                    const browser::NavigationData& data) = 0;
    // Opens the game at an address.
    virtual void OpenGameUrl(const core::BuildChannel& channel, const std::string& url) = 0;
};
