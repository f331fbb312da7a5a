// Everything about one task format behind one interface: its caption, the
// view it shows beside the answer windows and its rules for a run. The
// registry (formats/registry.h) lists one definition per format; nothing
// outside the formats asks which format a task has.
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

class FormatDefinition {
public:
    virtual ~FormatDefinition() = default;

    virtual TTaskFormat code() const = 0;
    // The caption shown above a task of this format (cp1251).
    virtual Text caption(const TTestTask& task) const = 0;

    // Its block of the test file, the lines after the format line: read
    // (shuffle arranges the variants as a run presents them) and written
    // from the canonical arrangement.
    virtual void readBlock(TestFileLines& in, TTestTask& task, const BlockPlace& place, Random& random,
                           bool shuffle) const = 0;
    virtual void writeBlock(TestFileOut& out, const TTestTask& task, Random& random) const = 0;

    // Its part of a task's block in the interactive result file, after the
    // answer record: written from the run (a completion task writes an empty
    // choice as " " into the outcome too), read back for the review.
    virtual void writeResult(ResultLinesOut& out, const TTestTask& task, TTaskOutcome& outcome) const = 0;
    virtual void readResult(ResultLinesIn& in, TTestTask& task, TTaskOutcome& outcome) const = 0;

    // The kit's forms of a task (UTF-8): the correct answer as its answer
    // record would hold it, the lines the review of a recorded task shows
    // below its answer (each ending in a line end), its name and lines in a
    // test source, and the quiz question it makes.
    virtual std::string answerKey(const TTestTask& task) const = 0;
    virtual std::string reviewLines(const TTestTask& task, const TTaskOutcome& outcome) const = 0;
    virtual std::string sourceName() const = 0;
    virtual std::unique_ptr<SourceDraft> sourceDraft() const = 0;
    virtual std::string sourceLines(const TTestTask& task) const = 0;
    virtual QuizQuestion quizQuestion(const TTestTask& task) const = 0;

    // The format's rules for one run engine (each engine keeps its own:
    // they remember what one presentation of a task needs).
    virtual std::unique_ptr<TaskFormat> makeRules() const = 0;
    // What the format shows beside the answer windows, drawn nowhere (tests
    // and the kit); nothing for a format that shows only the windows.
    virtual std::unique_ptr<TaskView> makeNullView() const { return nullptr; }
};
