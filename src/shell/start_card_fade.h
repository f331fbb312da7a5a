// The start card's fade-in on the task area: one step per tick of its own
// timer, never a loop inside one tick, so the window paints every step and
// takes its input between them.
#pragma once
#include "presentation/start_card.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class PictureBox;

class StartCardFade : public QObject {
    Q_OBJECT
public:
    explicit StartCardFade(QObject* parent = nullptr);

    // Fades the card in at `at` over what the area shows there now; `done`
    // runs once the card itself stands.
    void start(PictureBox& area, QPoint at, const QImage& card, std::function<void()> done);
    // The card itself at once: the fade is over.
    void finish();
    // Ends the fade where it stands and draws nothing more (the area is
    // about to show something else); `done` does not run.
    void abandon();

    bool running() const { return fade_.has_value(); }
    // The step last drawn, 1..99 (0 before the first).
    int step() const { return fade_ ? fade_->step() : 0; }

private:
    void tick();
    void end(bool drawCard);

    QTimer timer_;
    std::optional<CardFadeIn> fade_;
    QPointer<PictureBox> area_;
    QPoint at_;
    QImage card_;
    bool prepared_ = false;
    std::function<void()> done_;
};
