// What the run engine tells the review of recorded runs: the review steps
// through a recorded run with the engine's own presentation of tasks, and
// the engine lets it know when a test opens, when its display timer ticks
// and when a run has just been recorded.
#pragma once

class ReviewPort {
public:
    virtual ~ReviewPort() = default;
    // A test has just been opened: no result is selected, nothing unlocked.
    virtual void testOpened() = 0;
    // One tick of the display start (the review-start timer).
    virtual void displayTick() = 0;
    // The result display of a run just recorded has ended.
    virtual void runRecorded() = 0;
};
