// The flower diagram window (PaintBox2): the triple-size flower layer with
// the petals, the progress disc, the texts and the mode icon; its
// composition over the theme face inside the window's frame; and the
// end-of-run animations (the spinning icon, the growing grade) drawn on the
// composed picture. Drawing on the layer leaves picture() as it was until
// ComposeDiagram (ShowTaskNumber and ShowFinalResult compose by themselves),
// so several changes cost one composition. A repaint only copies picture().
#pragma once
#include "content/test_settings.h"
#include "core/text.h"
#include "presentation/flower_geometry.h"
#include "session/run_animation.h"
#include "session/stage.h"

#include <QImage>
#include <QPolygon>
#include <QRgb>

class FontCatalogue;
struct MainScreenLook;

QRgb petalColour(PetalColour colour);

// The line under a stamped result name whose text cell starts at `at` on the
// flower layer: straight, or a zig-zag for a run in shuffled order.
QPolygon stampLine(QPoint at, QSize cell, bool sorted);

// What the end of a run shows in the diagram.
struct FinalResult {
    TWorkMode mode = TWorkMode::Training;
    int gradingSystem = 12;
    int grade = 0;
    bool gradeShown = false; // else the check mark
    int attempt = 0;         // credit: the attempt count of the run
};

class FlowerDiagram {
public:
    static constexpr int kRevealFrames = ::kResultFrames;
    static constexpr int kFirstSpinTick = ::kFirstSpinTick;

    explicit FlowerDiagram(const FontCatalogue& fonts);

    // The window's pieces and faces of the theme in force; called whenever
    // the theme is applied. The flower layer starts white.
    void setLook(const MainScreenLook& look);

    // Clears the flower layer and draws the flower of n petals, 1..doneCount
    // yellow (all when doneCount = n) unless allBlue; the credit attempt
    // number (1, 2, ...) in the centre when creditAttempt >= 1. Returns R.
    int DrawFlower(int petals, int doneCount, bool allBlue, int creditAttempt = 0);
    void MarkPetal(int petal, PetalColour colour);
    void MarkPetal(int petal, QRgb colour);
    // The progress disc for M items with E wrong, and the progress text
    // ("75%" or the correct count; empty: none).
    void ShowProgress(int items, int errors, const Text& text);
    // Credit: the best count of correct items (empty: nothing drawn).
    void ShowBest(const Text& text);
    // The current task's number at the upper right; 0 clears it. Composes.
    void ShowTaskNumber(int task);
    // The static icon of the mode on the flower layer.
    void DrawModeIcon(TWorkMode mode, int freeHintsUsed);
    // The result name of the run at the upper left, underlined (a zig-zag
    // for a shuffled run); a name tried while a free one is sought, in bold
    // dark red below it.
    void StampResultName(const QString& name, bool sorted);
    void StampCandidateName(const QString& name);
    // Credit: the centre disc with the attempts' sectors.
    void DrawCreditCentre(int attempts, bool allDone);

    // The layer over the framed background and the theme face, reduced.
    void ComposeDiagram();
    const QImage& picture() const { return composed_; }

    // F4: the progress texts' next colour step; the last progress or best
    // text is drawn again and the diagram composed.
    void nextProgressColour();
    int progressColourStep() const { return progressStep_; }

    // One tick (11, 12, ...) of the icon's spin after the end of a run, on
    // the composed picture. True once the prompt "Натисніть -->" is to show.
    bool SpinFrame(int tick);
    // Frame 0..68 of the result: the first frame keeps the composed picture
    // (with the grading scale when a grade is to be shown); each frame draws
    // the growing sign over a copy of it.
    void RevealResult(int frame, const FinalResult& result);
    // The final picture on the flower layer: the scale and the grade, or the
    // check mark. Composes.
    void ShowFinalResult(const FinalResult& result);

    const FlowerGeometry& geometry() const { return geometry_; }
    int petalAt(int x, int y) const { return geometry_.petalAt(x, y); }
    bool iconHit(int x, int y) const;
    const QImage& flowerLayer() const { return layer_; }

private:
    QPoint layerPoint(double x, double y) const; // design point -> flower layer
    void drawProgressText(const Text& text, bool best);
    void drawGradingScale(const FinalResult& result, bool revealing);
    void drawRevealSign(int frame, const FinalResult& result);
    QFont checkMarkFont(int points) const;

    const FontCatalogue& fonts_;
    double sx_ = 1, sy_ = 1, s_ = 1;
    QSize size_;              // W x H
    bool colourTheme_ = false;
    QImage framed_;           // 3W x 3H: the stretched background with the frame, white inside,
                              // and, under a colour theme, the theme's face in that white
    QImage face_;             // 3W x 3H theme face where it cannot be laid in at once; else null
    QImage iconPiece_;
    QImage layer_;            // 3W x 3H flower layer, white transparent
    QImage composed_;         // W x H
    QImage kept_;             // the composed picture under the reveal
    FlowerGeometry geometry_;
    TWorkMode mode_ = TWorkMode::Training;
    int freeHints_ = 0;
    int progressStep_ = 0;
    Text lastProgress_, lastBest_;
    int turns_ = 0;           // the revealed grade's turn counter, for the whole program run
};
