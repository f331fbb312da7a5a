// The lines of a test file as the blocks of the task formats read and write
// them: numbered lines and raw bytes in, checked lines and raw position
// lines out, and the two ways a block can fail. The test file itself (the
// title, each task's format line and check tag) is read by the loader; the
// lines of each task belong to its format.
#pragma once
#include "content/test_task.h"
#include "core/line_reader.h"
#include "core/random.h"
#include "core/text.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

// A block that cannot be loaded: the file line and what is wrong, in plain
// words for the kit.
struct Incompatible {
    int line;
    std::string reason;
};

// A task that cannot be written in the file's conventions.
struct Unwritable {
    std::string reason;
};

// Reads the lines of one test file and keeps the line number for reports.
class TestFileLines {
public:
    explicit TestFileLines(const Text& bytes) : reader_(bytes) {}
    bool atEnd() const { return reader_.atEnd(); }
    int number() const { return number_; }

    // The next line; Incompatible when the file ends before `what`.
    Text take(const char* what);
    // The next line as a whole number lo..hi (blanks around it allowed).
    int takeNumber(const char* what, int lo, int hi);

    // True when only empty lines are left: trailing blank lines end the file.
    bool restIsBlank() const { return reader_.onlyLineEndsLeft(); }

private:
    LineReader reader_;
    int number_ = 0;
};

// The raw byte at pos (from 1) of a line, lo..hi.
unsigned char rawByte(const Text& line, std::size_t pos, int lineNo, const char* what, int lo, int hi);
// Target positions of an arrangement line: bytes first..first+count-1, each
// 1..count, all different.
std::array<int, kSlots + 1> arrangementTargets(const Text& line, int lineNo, std::size_t first, int count);
// The letter of slot k: "A" for 1.
unsigned char slotLetter(int k);

// The lines of a test file being written, each ended by CR LF.
class TestFileOut {
public:
    // A line of text; Unwritable when it holds a byte that would end it.
    void text(const Text& line, const char* what);
    void raw(const Text& line);
    void number(int n) { raw(std::to_string(n)); }
    const Text& bytes() const { return bytes_; }

private:
    Text bytes_;
};

// Unwritable when the line holds a line end or an end-of-file byte.
void checkLine(const Text& line, const char* what);
// A random permutation of 1..n (perm[i] = canonical slot written on file line i).
std::vector<int> filePermutation(int n, Random& random);
// The positions of a permutation as raw bytes; Unwritable when one would end the line.
Text rawPositions(const std::vector<int>& perm, int n);

// Where a task's block stands: its number in the file and the test folder
// (a restoration task looks for its picture there).
struct BlockPlace {
    int taskNumber = 0;
    std::filesystem::path folder;
};

// The task formats' own lines of a test file: each format reads and writes
// the block of its tasks. The formats' registry implements it.
class TestFileBlocks {
public:
    virtual ~TestFileBlocks() = default;
    // Some format has this code.
    virtual bool knows(TTaskFormat format) const = 0;
    // Reads the lines after the format line into task (its format set);
    // shuffle arranges the variants as a run presents them.
    virtual void read(TestFileLines& in, TTestTask& task, const BlockPlace& place, Random& random,
                      bool shuffle) const = 0;
    // Writes the lines after the format line of a task in canonical arrangement.
    virtual void write(TestFileOut& out, const TTestTask& task, Random& random) const = 0;
};
