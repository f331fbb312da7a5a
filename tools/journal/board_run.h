// One run as the class board, the report and the charts read it back from
// the results database.
#pragma once
#include <string>
#include <vector>

struct BoardRun {
    long long id = 0;
    std::string receivedAt; // YYYY-MM-DDTHH:MM:SS on the receiver's clock
    std::string school;
    std::string result, subject, pupil, className, test, runDate, savedTime;
    std::string savedAt; // YYYY-MM-DDTHH:MM:SS on the pupil's computer, or the arrival when it sent no date
    int mode = 0, seconds = 0, success = 0, score = 0, grade = 0, scale = 12;
    std::vector<int> percents;
    std::vector<std::string> answers;
};

// What a teacher narrows the runs to; empty fields do not narrow.
struct RunFilter {
    std::string test, className, from, to; // dates YYYY-MM-DD, inclusive, of the run
    std::string school;
    std::string receivedOn;                // YYYY-MM-DD: runs that arrived that day
    std::string savedOn;                   // YYYY-MM-DD: runs the pupils saved that day
    long long afterId = 0;                 // only runs kept after this one
};
