#pragma once

namespace browser {
class BrowserFactory;
}

namespace platform {

class Application;
class Shell;
class Toolkit;

// What a form needs from the platform: the application, a control factory, browsers and the
// desktop shell.
struct Services {
    Application& application;
    Toolkit& toolkit;
    browser::BrowserFactory& browsers;
    Shell& shell;
};

}  // namespace platform
