#pragma once

namespace browser {
class BrowserFactory;
}

namespace platform {

class Application;
class Toolkit;

// What a form needs from the platform: the application, a control factory and browsers.
struct Services {
    Application& application;
    Toolkit& toolkit;
    browser::BrowserFactory& browsers;
};

}  // namespace platform
