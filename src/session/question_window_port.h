// The question window (text slot 2) and its transition effect, and the title
// card of the open test.
#pragma once
#include "core/text.h"

class QuestionWindowPort {
public:
    virtual ~QuestionWindowPort() = default;
    virtual void showQuestionArea() = 0;
    virtual void renderQuestion(const Text& markup) = 0;
    // A short prompt of the run (the registration card's) at its own smaller size.
    virtual void renderPrompt(const Text& markup) { renderQuestion(markup); }
    // source 0 is the idle picture, n > 0 text slot n.
    virtual void startTransition(int source) = 0;
    // The presentation timer gives a pending transition one step per tick.
    virtual bool transitionPending() const = 0;
    virtual void transitionStep() = 0;
    // The title card of the open test (mark-up text).
    virtual void showTitleCard(const Text& title) = 0;
};
