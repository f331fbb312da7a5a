// sot-kit: the teacher's command-line kit.
#include "kit/verbs.h"
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return kit::run(args, stdout, stderr);
}
