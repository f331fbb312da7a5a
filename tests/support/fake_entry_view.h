// The entry view of scenario tests: keeps what the format asked it to show.
#pragma once
#include "formats/entry/entry_view.h"
#include <array>
#include <optional>

// Later calls overwrite earlier ones, so a test sees the latest picture and no history. Lines are
// numbered from 1, and slot 0 of both arrays stays at its default.
class FakeEntryView : public NullEntryView, public LanguageSelectorPort {
public:
    // Texts, colours, the lock and the focus survive hiding, and a test can still read them.
    void hideControls() override
    {
        shownLines = 0;
        selectorShown = false;
    }
    void showLines(int count) override
    {
        shownLines = count;
        texts.fill({});
        colours.fill(LineColour::Plain);
        locked = false;
        focusLine = 1;
    }
    void showRecordedLines(const std::vector<Text>& recorded) override
    {
        shownLines = static_cast<int>(recorded.size());
        texts.fill({});
        colours.fill(LineColour::Plain);
        // The recorded lines count from 0 and the slots from 1, so recorded[0] lands in texts[1].
        // With five recorded lines shownLines is 5, but three texts are kept.
        for (std::size_t k = 0; k < recorded.size() && k < 3; ++k) texts[k + 1] = recorded[k];
        locked = true;
        focusLine = 0;
    }
    void setLineText(int line, const Text& text) override
    {
        // A line outside 1 to 3 is dropped silently.
        if (line >= 1 && line <= 3) texts[static_cast<std::size_t>(line)] = text;
    }
    void colourLine(int line, LineColour colour) override
    {
        if (line >= 1 && line <= 3) colours[static_cast<std::size_t>(line)] = colour;
    }
    void lockLines() override { locked = true; }
    void showSelector(InputLanguage language) override
    {
        selectorShown = true;
        selectorLanguage = language;
    }
    void showLanguage(InputLanguage language) override { selectorLanguage = language; }

    // Unlike the setters this does not check its index: the line must be 0 to 3.
    Text text(int line) const { return texts[static_cast<std::size_t>(line)]; }
    LineColour colour(int line) const { return colours[static_cast<std::size_t>(line)]; }

    int shownLines = 0;
    std::array<Text, 4> texts{};
    std::array<LineColour, 4> colours{};
    bool locked = false;
    int focusLine = 0;
    bool selectorShown = false;
    std::optional<InputLanguage> selectorLanguage;
};
