#pragma once

namespace browser {
class BrowserFactory;
}

namespace platform {
class Application;
class Shell;
class Toolkit;
}  // namespace platform

namespace forms {

// What a window of the program needs to build itself: the application, a control factory,
// browsers and the desktop shell.
struct Services {
    platform::Application& application;
    platform::Toolkit& toolkit;
    browser::BrowserFactory& browsers;
    platform::Shell& shell;
};

}  // namespace forms
