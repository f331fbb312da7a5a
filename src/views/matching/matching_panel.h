// The letter boxes over the concept windows and the counterparts window
// "Відповідники" of a matching task. During a run the window opens on a
// 10 ms timer (ten ticks of waiting, then 10 pixels a tick) and the boxes
// appear once it is open; in review it is shown at once.
#pragma once
#include "formats/matching/matching_view.h"
#include "session/run_state.h"
#include "views/view_context.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <array>
#include <vector>

class LetterBox;
class TForm10;
struct CounterpartsPlaces;

class MatchingPanel : public MatchingView {
public:
    explicit MatchingPanel(ViewContext& context);
    ~MatchingPanel() override;
    MatchingPanel(const MatchingPanel&) = delete;
    MatchingPanel& operator=(const MatchingPanel&) = delete;

    void hideControls() override;
    void openCounterparts(const std::vector<CounterpartRow>& rows, int concepts, CounterpartsOpening opening) override;
    void setBoxLetter(int conceptIndex, int row, LetterBoxLook look) override;
    void setArrowsEnabled(bool enabled) override;
    void markGivenRows(const std::vector<bool>& given) override;

    // The counterparts window (none before the first matching task).
    TForm10* counterpartsWindow() const;
    // Box of concept c (from 1), or none.
    LetterBox* letterBox(int conceptIndex) const;
    bool opening() const { return timer_.isActive(); }

private:
    void makeWidgets();
    CounterpartsPlaces places() const;
    int openedHeight() const;
    int parkedHeight() const;
    void placeBoxes();
    void showBoxes();
    void tick();
    void renderRows(int height);
    void paintPicture();
    void heightChanged(int windowHeight);
    void stepAsideWhenAnswered();

    ViewContext& context_;
    QPointer<TForm10> window_;
    std::array<QPointer<LetterBox>, kMaxWindows + 1> boxes_{};
    QTimer timer_;
    int ticks_ = 0;
    bool review_ = false;

    std::vector<CounterpartRow> rows_;
    QStringList letters_;
    int concepts_ = 0;
    std::vector<bool> given_;      // [j - 1]
    std::vector<QImage> rowTexts_; // rendered for renderedHeight_
    int renderedHeight_ = 0;
};
