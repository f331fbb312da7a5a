/*
 * Each call updates the state a test looks at, and many also add a line to the log, which shows
 * their order across ports. Texts go into the log as UTF-8 but are kept in cp1251. State such as
 * tints follows the screen, while lists such as tintsDrawn and sounds only grow.
 */
#include "support/run_fake_stage.h"
#include "core/cp1251.h"
#include <algorithm>

void FakeStage::showMessage(const Text& message)
{
    messages.push_back(message);
    log.push_back("message " + cp1251::toUtf8(message));
}

void FakeStage::renderQuestion(const Text& markup)
{
    rendered.push_back(markup);
    log.push_back("render " + cp1251::toUtf8(markup));
}

void FakeStage::startTransition(int source)
{
    if (pendingSteps > 0) ++startsDuringTransition;
    // Restarts the count instead of adding to it: with 4 steps left and 15 per transition, 15 are
    // pending, not 19.
    pendingSteps = stepsPerTransition;
    ++transitions;
    log.push_back("transition " + std::to_string(source));
}

void FakeStage::showFormatCaption(const Text& text, bool attachment)
{
    caption = text;
    log.push_back("caption " + cp1251::toUtf8(text) + (attachment ? " +attachment" : ""));
}

// Leaves tintsDrawn alone, so after the area is cleared drew still finds a tint that tintOf no
// longer reports.
void FakeStage::clearTaskArea()
{
    windows.clear();
    tints.clear();
}

// As the main window does: every format view hides its controls.
void FakeStage::hideFormatControls() { ports_.hideAllViews(); }

void FakeStage::showAnswerWindows(const std::vector<Text>& texts)
{
    windows = texts;
    // The tints belonged to the windows just replaced.
    tints.clear();
    log.push_back("windows " + std::to_string(texts.size()));
}

void FakeStage::tintWindow(int window, Tint tint)
{
    // A second tint replaces the first here, while tintsDrawn below keeps both.
    tints[window] = tint;
    tintsDrawn.emplace_back(window, tint);
    log.push_back("tint " + std::to_string(window) + " " + std::to_string(static_cast<int>(tint)));
}

void FakeStage::untintWindow(int window)
{
    tints.erase(window);
    log.push_back("untint " + std::to_string(window));
}

std::optional<Tint> FakeStage::tintOf(int window) const
{
    const auto it = tints.find(window);
    if (it == tints.end()) return std::nullopt;
    return it->second;
}

bool FakeStage::drew(int window, Tint tint) const
{
    return std::find(tintsDrawn.begin(), tintsDrawn.end(), std::make_pair(window, tint)) != tintsDrawn.end();
}

void FakeStage::drawFlower(int n, int, bool)
{
    flowerPetals = n;
    // A new flower drops the marks of the old one.
    petals.clear();
}

void FakeStage::showProgress(int items, int errors, const Text& text)
{
    progressItems = items;
    progressErrors = errors;
    progress = text;
}

void FakeStage::showFinalResult(int, int grade, bool shown)
{
    finalShown = true;
    finalGrade = grade;
    finalGradeShown = shown;
}

void FakeStage::playSound(std::string_view name)
{
    sounds.emplace_back(name);
    log.push_back("sound " + std::string(name));
    // The call is recorded first and passed on only if a test has set a player.
    if (player) player->playSound(name);
}

void FakeStage::playMusic(std::string_view name, bool play)
{
    // Music is kept in its own list and does not appear in the log.
    music.push_back(std::string(name) + (play ? " play" : " stop"));
    if (player) player->playMusic(name, play);
}

bool FakeStage::played(std::string_view name) const
{
    return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
}
