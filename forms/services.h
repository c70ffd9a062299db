#pragma once

namespace browser {
class BrowserFactory;
}

namespace platform {
class Application;
class Toolkit;
}  // namespace platform

namespace forms {

// What a window of the program needs to build itself: the application, a control factory and
// browsers.
struct Services {
    platform::Application& application;
    platform::Toolkit& toolkit;
    browser::BrowserFactory& browsers;
};

}  // namespace forms
