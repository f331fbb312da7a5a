#include "shell/start_card_fade.h"
#include "views/picture_box.h"

#include <utility>

StartCardFade::StartCardFade(QObject* parent) : QObject(parent)
{
    // The pace of the presentation timer: in practice one step per timer message.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &StartCardFade::tick);
}

void StartCardFade::start(PictureBox& area, QPoint at, const QImage& card, std::function<void()> done)
{
    abandon();
    area_ = &area;
    at_ = at;
    card_ = card;
    done_ = std::move(done);
    fade_.emplace(area.picture().copy(QRect(at, card.size())), card);
    // The area's own copy of its picture, which the steps draw into, costs
    // this tick what drawing the card at once would have.
    area.editablePicture().detach();
    prepared_ = false;
    timer_.start();
}

void StartCardFade::tick()
{
    if (!fade_ || !area_) return abandon();
    // The first tick only lays out the memory the steps blend into: each
    // tick stays short.
    if (!prepared_) {
        fade_->prepare();
        prepared_ = true;
        return;
    }
    fade_->next();
    if (fade_->finished()) return end(true);
    area_->drawOver(fade_->frame(), at_);
}

void StartCardFade::finish() { end(true); }

void StartCardFade::abandon() { end(false); }

void StartCardFade::end(bool drawCard)
{
    timer_.stop();
    if (!fade_) return;
    fade_.reset();
    if (drawCard && area_) area_->drawOver(card_, at_);
    card_ = QImage();
    area_ = nullptr;
    if (auto done = std::exchange(done_, nullptr); done && drawCard) done();
}
