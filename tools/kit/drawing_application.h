// Qt's application object for a verb that draws: on the offscreen platform
// unless the caller chose another, so that the kit draws without a screen.
#pragma once

#include <cstdlib>

namespace kit {

template <class Application>
class DrawingApplication {
public:
    DrawingApplication() : app_(offscreen(argc_), argv_) {}

private:
    static int& offscreen(int& argc)
    {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return argc;
    }

    // Qt keeps the arguments it was given for the application's life.
    int argc_ = 1;
    char name_[8] = "sot-kit";
    char* argv_[2] = {name_, nullptr};
    Application app_;
};

} // namespace kit
