// The fill-in boxes over the blanks of a completion task: up to ten
// drop-down lists that open with the mouse only, placed over the room the
// passage reserves at each blank and sized from the passage's cell.
#pragma once
#include "formats/completion/completion_view.h"
#include "views/view_context.h"

#include <QComboBox>

#include <array>
#include <vector>

// A drop-down list that takes no keys and no wheel: its choice changes only
// through the list opened with the mouse.
class FillInList : public QComboBox {
public:
    explicit FillInList(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Where a box goes and how large it is, from the passage's layout.
struct FillInGeometry {
    int width = 0;
    int pointSize = 8;
};

// width = longest choice length * cell + 12; the font (width - 16) div the
// length, at least 8 points.
FillInGeometry fillInGeometry(int longestLength, int cell);

class CompletionBoxes : public CompletionView {
public:
    static constexpr int kBoxes = 10;

    explicit CompletionBoxes(ViewContext& context) : context_(context) {}

    void hideControls() override;
    void showPassage(const Text& passage, const std::vector<FillInBox>& boxes, bool tallWindow) override;
    void showInBox(int box, const Text& text) override;
    void colourBox(int box, FillInColour colour) override;
    void lockBoxes() override;

    // Box k (1-based), for tests; null before it is first shown.
    FillInList* box(int k) const;
    int shownCount() const { return shown_; }

private:
    FillInList* boxFor(int k);
    void choose(int k, int index);

    ViewContext& context_;
    std::array<FillInList*, kBoxes + 1> boxes_{};
    std::array<std::vector<Text>, kBoxes + 1> choices_{};
    int shown_ = 0;
};
