#pragma once

#include <string>

#include "browser/web_browser.h"

// The game window as the launcher sees it: what the hand-off asks of it.
class GameWindow {
  public:
    virtual ~GameWindow() = default;

    virtual void Show() = 0;
    // The game window is made with the build's channel and follows its switches in both openings.
    // Opens the game with the intercepted navigation's own method, body and headers.
    virtual void OpenGameNavigation(const std::string& url,
                                    const browser::NavigationData& data) = 0;
    // Opens the game at an address.
    virtual void OpenGameUrl(const std::string& url) = 0;
};
