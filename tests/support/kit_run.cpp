/*
 * Runs the verb inside the test program with temporary files as its two streams, then copies each
 * into the result.
 */
#include "support/kit_run.h"

#include <cstdio>

KitRun runKit(const kit::Args& args)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    KitRun r;
    r.status = kit::run(args, out, err);
    for (auto [file, text] : {std::pair{out, &r.out}, std::pair{err, &r.err}}) {
        // Writing left the position at the end.
        std::rewind(file);
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) text->append(buf, n);
        std::fclose(file);
    }
    return r;
}
