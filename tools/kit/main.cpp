// sot-kit: the teacher's command-line kit.
#include "kit/verbs.h"
#ifdef SOT_KIT_WITH_GUI
#include "kit/analyse_qt.h"
#include "kit/charts_qt.h"
#include "kit/moodle_xml_qt.h"
#include "kit/render_qt.h"
#endif
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Past a file-size limit a write fails and is cut back, instead of ending the kit mid-group.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
#ifdef SOT_KIT_WITH_GUI
    if (!args.empty() && args[0] == "render") return kit::renderVerb({args.begin() + 1, args.end()}, stdout, stderr);
    if (!args.empty() && args[0] == "analyse") return kit::analyseDrawVerb({args.begin() + 1, args.end()}, stdout, stderr);
    if (!args.empty() && args[0] == "charts") return kit::chartsDrawVerb({args.begin() + 1, args.end()}, stdout, stderr);
    if (!args.empty() && args[0] == "import")
        return kit::importVerb({args.begin() + 1, args.end()}, stdout, stderr, kit::qtQuizReaders());
#endif
    return kit::run(args, stdout, stderr);
}
