// Steps the import tests share: a verb run with its two outputs apart, and
// an imported quiz carried to a scored run (compile, key, simulate).
#pragma once
#include "kit/simulate.h"
#include "kit/verbs.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>

struct VerbRun {
    int status = 0;
    std::string out, err;
};

inline std::string drained(std::FILE* f)
{
    std::rewind(f);
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    return text;
}

using VerbFunction = std::function<int(const kit::Args&, std::FILE*, std::FILE*)>;

inline VerbRun runVerb(const VerbFunction& verb, const kit::Args& args)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    VerbRun run;
    run.status = verb(args, out, err);
    run.out = drained(out);
    run.err = drained(err);
    return run;
}

inline std::map<std::string, std::string> figuresOf(const std::string& output)
{
    std::map<std::string, std::string> m;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (const auto colon = line.find(": "); colon != std::string::npos) m[line.substr(0, colon)] = line.substr(colon + 2);
    return m;
}

// Compiles an imported source into program/Base_U/Set/Test and runs it
// with the answers `key` prints; the figures of the run.
inline std::map<std::string, std::string> scoredRun(const std::filesystem::path& source, const std::filesystem::path& program)
{
    const auto folder = program / "Base_U" / "Set" / "Test";
    const VerbRun compiled = runVerb(kit::compileVerb, {source.string(), folder.string(), "--seed", "5"});
    EXPECT_EQ(compiled.status, 0) << compiled.err;
    const VerbRun key = runVerb(kit::keyVerb, {folder.string()});
    EXPECT_EQ(key.status, 0) << key.err;
    const auto answers = program / "answers.txt";
    std::FILE* f = std::fopen(answers.c_str(), "wb");
    std::fwrite(key.out.data(), 1, key.out.size(), f);
    std::fclose(f);
    const VerbRun run = runVerb(kit::simulateVerb, {program.string(), "Set", "Test", answers.string(), "--seed", "3",
                                                    "--pupil", "Петренко Іван"});
    EXPECT_EQ(run.status, 0) << run.err;
    return figuresOf(run.out);
}
