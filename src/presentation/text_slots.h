// The seventeen text slots: numbered pictures into which the texts of a test
// are rendered (0 attachment page, 1 title at triple size, 2 question, 3..15
// answer variants, 16 counterparts) for the windows to show.
#pragma once
#include "core/text.h"
#include "markup/display_list.h"
#include "markup/markup_text.h"
#include "presentation/slot_backgrounds.h"

#include <QColor>
#include <QImage>

#include <array>
#include <filesystem>
#include <vector>

class FontCatalogue;

constexpr int kTextSlots = 17;
constexpr int kTitleSlot = 1;
constexpr int kQuestionSlot = 2;

struct RenderRequest {
    Text text;                     // mark-up, cp1251
    std::filesystem::path folder;  // the current test's folder: pictures named by a text
    int width = 0;
    int height = 0;
    int slot = kQuestionSlot;
    bool bold = false;             // every glyph bold
    bool draw = true;              // false: measure only, no picture lookup
    QColor colour = Qt::black;     // glyphs and lines
    int maximumSize = 64;          // points; 192 for the title at triple size
};

// Where the fill-in boxes go: the cells of the markers of the last text
// rendered with markers.
struct FillInPlaces {
    std::array<markup::FillInAnchor, markup::kMaxFillIns> anchors{};
    int count = 0; // anchors recorded
    int used = 0;  // boxes 1..used are named by that text
    int cell = 0;
};

class TextSlots {
public:
    explicit TextSlots(const FontCatalogue& fonts);

    // The theme's pictures; set again whenever the theme is applied.
    void setBackgrounds(const SlotBackgrounds& backgrounds);
    // The current task's answer windows, for the backgrounds of slots 3..16.
    void setAnswerWindows(int count, bool completion = false);
    // The texts of the fill-in boxes: each marker reserves room for its box.
    void setFillInLengths(const markup::FillInLengths& lengths);

    // Renders into the slot (a new picture each time) and returns the cell
    // size of the layout, or 0 when the text named a picture that was drawn.
    int RenderSlot(const RenderRequest& request);

    // The title at triple size through slot 1, reduced by the 3 x 3 mean to
    // width x height; slot 1 is empty afterwards.
    QImage RenderTitle(const Text& title, const std::filesystem::path& folder, int width, int height);

    const QImage& image(int slot) const;
    void discard(int slot);

    const FillInPlaces& fillInPlaces() const { return fillIns_; }
    // The layout of the last text rendering (the light copy for the title).
    const markup::DisplayList& lastLayout() const { return lastLayout_; }

private:
    std::vector<QPoint> titleDarkOffsets() const;
    int centringFor(const markup::DisplayList& list, int width) const;
    static markup::DisplayList shiftedGlyphs(const markup::DisplayList& list, QPoint by);
    QImage backgroundFor(int slot, int width, int height) const;
    QImage titleBackground(int width, int height, int top, int rows) const;
    bool drawPicture(const RenderRequest& request);

    const FontCatalogue& fonts_;
    SlotBackgrounds backgrounds_;
    int answerWindows_ = 1;
    bool completion_ = false;
    markup::FillInLengths fillInLengths_{};
    std::array<QImage, kTextSlots> slots_{};
    FillInPlaces fillIns_;
    markup::DisplayList lastLayout_;
};

// The sizes of texts shown side by side: every text is measured at up to
// size 64, and all are then drawn at up to c + c/3 for the smallest cell c
// found. Returns that c.
int renderAtCommonSize(TextSlots& textSlots, std::vector<RenderRequest> requests);
