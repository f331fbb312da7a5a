// Everything about one task format behind one interface: a row of the
// registry (formats/registry.h) naming the format's own functions, each in
// its folder: its caption, its blocks of the test file and of the result
// file, the kit's forms, its rules for a run and the null of its view.
// Nothing outside the formats asks which format a task has.
#pragma once
#include "content/test_file_lines.h"
#include "content/test_task.h"
#include "formats/quiz_question.h"
#include "formats/result_block.h"
#include "formats/source_form.h"
#include "session/run_state.h"
#include "session/task_format.h"
#include "session/task_view.h"

#include <memory>
#include <string>

struct FormatDefinition {
    TTaskFormat code;
    const char* sourceName; // its name in a test source ("single", "matching", ...)
    // The caption shown above a task of this format (cp1251).
    Text (*caption)(const TTestTask& task);

    // Its block of the test file, the lines after the format line: read
    // (shuffle arranges the variants as a run presents them) and written
    // from the canonical arrangement.
    void (*readBlock)(TestFileLines& in, TTestTask& task, const BlockPlace& place, Random& random, bool shuffle);
    void (*writeBlock)(TestFileOut& out, const TTestTask& task, Random& random);

    // Its part of a task's block in the interactive result file, after the
    // answer record: written from the run (a completion task writes an empty
    // choice as " " into the outcome too), read back for the review.
    void (*writeResult)(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& outcome);
    void (*readResult)(ResultLinesIn& in, TTestTask& task, TTaskOutcome& outcome);

    // The kit's forms of a task (UTF-8): the correct answer as its answer
    // record would hold it, the lines the review of a recorded task shows
    // below its answer (each ending in a line end), its lines in a test
    // source, and the quiz question it makes.
    std::string (*answerKey)(const TTestTask& task);
    std::string (*reviewLines)(const TTestTask& task, const TTaskOutcome& outcome);
    std::unique_ptr<SourceDraft> (*sourceDraft)();
    std::string (*sourceLines)(const TTestTask& task);
    QuizQuestion (*quizQuestion)(const TTestTask& task);

    // The format's rules for one run engine (each engine keeps its own:
    // they remember what one presentation of a task needs).
    std::unique_ptr<TaskFormat> (*makeRules)();
    // What the format shows beside the answer windows, drawn nowhere (tests
    // and the kit); none for a format that shows only its windows.
    std::unique_ptr<TaskView> (*makeNullView)();
};
