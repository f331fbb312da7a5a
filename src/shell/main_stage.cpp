/*
 * Draws what the main window shows during a session: question, answers, title, menu captions,
 * flower diagram, clock and exit question. Texts are rendered into numbered slots; the question
 * then reaches Image2 through a transition, while answers are painted straight into Image3. Title
 * cards are drawn by one worker, the flower and the clock by another, and finished pictures return
 * to the window's thread through onWindowThread. Futures mark the work under way, and code that
 * needs a drawing at once settles its future first. setLook supplies the pictures most of this
 * rests on, and waits for running work before it changes them.
 */
#include "shell/main_stage.h"
#include "shell/attachment_window.h"
#include "platform/qt_text.h"
#include "content/test_sets.h"
#include "core/cp1251.h"
#include "platform/font_catalogue.h"
#include "presentation/colour_theme.h"
#include "presentation/contrast.h"
#include "presentation/main_screen_look.h"
#include "presentation/pupil_banner.h"
#include "shell/answer_windows.h"
#include "shell/main_window.h"

#include <QMetaObject>
#include <QPainter>
#include <QTimer>

namespace {

// The colour of Label13 doubles as its state: maroon is a plain caption, blue or navy one that
// opens an attachment. The blinking and the click handler read it back, so these three must stay
// distinct.
const QColor kMaroon(128, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kNavy(0, 0, 128);


} // namespace

// windows_ starts with one empty rectangle as a placeholder at index 0, so that answer windows can
// be numbered from 1 as they are in the task's outcome. The view context and the ports are given
// this object while it is still being built.
MainStage::MainStage(Program& program, TForm1& form, const FontCatalogue& fonts, const PictureList& pictures,
                     MessageBoxes& messages)
    : program_(program), form_(form), fonts_(fonts), pictures_(pictures), messages_(messages), slots_(fonts),
      flower_(fonts), clock_(fonts), windows_(1),
      viewContext_{form, *form.Image3(), form.layout(), fonts, pictures, *this, {}},
      ports_{*this, *this, *this, *this, *this, *this, *this, views_.entry(), views_.card(), views_.byFormat()}
{
    transitionRandom_.seedFromClock();
}

std::filesystem::path MainStage::openTestFolder() const { return program_.sets.testFolder; }

std::filesystem::path MainStage::loadedTestFolder() const { return program_.test.folder; }

// Empty when no set is chosen; without this test the result would be the base folder itself.
std::filesystem::path MainStage::setFolder() const
{
    if (program_.sets.setName.empty()) return {};
    return baseFolder(program_.programFolder) / program_.sets.setName;
}

bool MainStage::reviewing() const { return program_.run.reviewing; }

bool MainStage::keyboardAccess() const { return program_.appearance.keyboardAccess; }

bool MainStage::registersByList() const { return program_.appearance.byList; }

void MainStage::setLook(const MainScreenLook& look)
{
    // Jobs on the diagram's thread read look_, so they must have ended before the pointer changes.
    finishDrawing();
    // The address is kept, not a copy: the caller's look must stay alive and in place until
    // another one is set.
    look_ = &look;
    // Cleared before applySlotBackgrounds, which reads both flags; a new look starts with its own
    // backgrounds.
    plainQuestion_ = plainAnswers_ = false;
    applySlotBackgrounds();
    buttons_ = buildButtonLooks(pictures_, look);
    // The flower and the clock take the new look on their next use, in flowerWithLook and
    // clockWithLook, which may be on the diagram's thread.
    flowerLookSet_ = clockLookSet_ = false;
    // The windows that show their piece at once.
    form_.setBackground(look.screenBackground);
    form_.Image6()->setPicture(look.menuStrip);
    form_.Image1()->setPicture(look.pieces.title);
    form_.Image2()->setPicture(look.pieces.question);
    form_.Image4()->setPicture(look.pieces.banner);
    form_.Image10()->setPicture(look.pieces.ok);
    for (int i = 0; i < kMenuCaptions; ++i)
        form_.caption(static_cast<MenuCaption>(i))->setBackground(QColor::fromRgb(look.box));
    groundCaptions();
}

// Each menu caption learns the strip's colour under it, wherever it now stands.
void MainStage::groundCaptions()
{
    if (!look_) return;
    const QRect strip = form_.Image6()->geometry();
    for (int i = 0; i < kMenuCaptions; ++i) {
        CaptionLabel* c = form_.caption(static_cast<MenuCaption>(i));
        // The caption's place is turned into the strip picture's own coordinates: a caption at
        // (120, 610) over a strip at (100, 600) is measured from (20, 10).
        c->setGround(meanColour(look_->menuStrip, c->geometry().translated(-strip.topLeft())));
    }
}

void MainStage::applySlotBackgrounds()
{
    if (!look_) return;
    // Built afresh from the look at each call, so switching a plain background off brings the
    // look's own back. The fill below changes this local copy; Qt detaches the shared image and
    // the look's picture stays as it was.
    SlotBackgrounds b = slotBackgroundsOf(*look_);
    if (plainQuestion_) b.questionBackground.fill(QColor(128, 255, 255));
    if (plainAnswers_) b.answerBackground = answersBackground();
    slots_.setBackgrounds(b);
}

std::optional<QImage> MainStage::answersBackground() const
{
    // An empty result means there is no separate answers background to use, either because the
    // look has none or because no look is set yet.
    if (!plainAnswers_) return look_ ? look_->answersBackground : std::nullopt;
    QImage plain(form_.Image3()->width(), form_.layout().y(500), QImage::Format_RGB32);
    plain.fill(QColor(255, 255, 128));
    return plain;
}

void MainStage::togglePlainQuestionBackground()
{
    plainQuestion_ = !plainQuestion_;
    applySlotBackgrounds();
}

void MainStage::togglePlainAnswersBackground()
{
    plainAnswers_ = !plainAnswers_;
    applySlotBackgrounds();
}

void MainStage::showMessage(const Text& message) { messages_.showMessage(message); }

// ---- the question window ---------------------------------------------------

void MainStage::showQuestionArea() { form_.Image2()->show(); }

void MainStage::renderQuestion(const Text& markup)
{
    // The markup is kept so that redrawQuestion can render it again after a change of colour,
    // weight or background. This method fills the slot; the window changes when a transition is
    // started from it.
    question_ = markup;
    promptShown_ = false;
    const QSize size = form_.Image2()->size();
    RenderRequest r;
    r.text = markup;
    r.folder = program_.sets.testFolder;
    r.width = size.width();
    r.height = size.height();
    r.slot = kQuestionSlot;
    r.bold = text_.questionBold;
    r.colour = text_.question;
    slots_.RenderSlot(r);
}

// The registration prompt stands smaller than a question.
void MainStage::renderPrompt(const Text& markup)
{
    question_ = markup;
    // Tells redrawQuestion to come back here and not to renderQuestion, so the prompt keeps its
    // size limit when redrawn.
    promptShown_ = true;
    const QSize size = form_.Image2()->size();
    RenderRequest r;
    r.text = markup;
    r.width = size.width();
    r.height = size.height();
    r.slot = kQuestionSlot;
    r.bold = text_.questionBold;
    r.colour = text_.question;
    r.maximumSize = form_.layout().size(24);
    slots_.RenderSlot(r);
}

// Lets the window follow when the look's pictures have moved to other memory. look_ must already
// hold the new copies, and before the old ones, since each box is matched by the buffer its
// picture shares.
void MainStage::lookMoved(const MainScreenLook& before)
{
    if (!look_) return;
    const MainScreenLook& now = *look_;
    const BackgroundPieces &b = before.pieces, &n = now.pieces;
    const std::pair<const QImage&, const QImage&> moved[] = {
        {before.screenBackground, now.screenBackground}, {before.menuStrip, now.menuStrip}, {b.title, n.title},
        {b.question, n.question}, {b.taskArea, n.taskArea}, {b.clock, n.clock}, {b.diagram, n.diagram},
        {b.ok, n.ok}, {b.skip, n.skip}, {b.banner, n.banner}, {b.menuStrip, n.menuStrip}};
    // Compares the addresses of the pixel data, not the pixels. A box that still shares the old
    // buffer is given the new copy; one whose picture has since been drawn on has its own buffer
    // and keeps it. The null test stops two empty pictures, whose addresses are both null, from
    // matching.
    const auto same = [](const QImage& a, const QImage& c) { return !c.isNull() && a.constBits() == c.constBits(); };
    for (PictureBox* box : {form_.Image1(), form_.Image2(), form_.Image3(), form_.Image4(), form_.Image5(),
                            form_.Image6(), form_.Image10(), form_.PaintBox1(), form_.PaintBox2()})
        for (const auto& [old, copy] : moved)
            if (same(box->picture(), old) && old.size() == copy.size()) box->replacePicture(copy);
    if (same(form_.background(), before.screenBackground)) form_.replaceBackground(now.screenBackground);
    // The slots were given backgrounds from the old look, so they are handed the new ones too.
    applySlotBackgrounds();
}

QImage& MainStage::questionWindowPicture()
{
    // A box that has no picture yet gets the look's question piece. With no look either, the
    // result can be a null image, which startTransition tests for.
    PictureBox* box = form_.Image2();
    if (box->picture().isNull() && look_) box->setPicture(look_->pieces.question);
    return box->editablePicture();
}

void MainStage::startTransition(int source)
{
    // Source 0 stands for the idle picture, other numbers for a text slot. When the idle picture
    // is not to be shown the window stays as it is.
    if (source == 0 && !idle_.toBeShown()) return;
    const QImage& content = source == 0 ? idle_.picture() : slots_.image(source);
    QImage& window = questionWindowPicture();
    if (content.isNull() || window.isNull()) return;
    const ScreenLayout& layout = form_.layout();
    QuestionTransition::Look look;
    look.frame = kFrameColour;
    // The plain background overrides a transparent one: once it is switched on, the transition
    // must treat the content as opaque.
    look.transparentBackground = look_ && look_->questionBackgroundName == cpText("Прозорий") && !plainQuestion_;
    transition_.start(window, content, program_.appearance.effect, {window.width(), window.height(), layout.sx, layout.sy},
                      look, transitionRandom_);
    // Comes last because content may refer straight into the slot. The idle picture is kept for
    // its next showing.
    if (source > 0) slots_.discard(source);
}

void MainStage::transitionStep()
{
    // Advances the effect by one step, drawn into the box's own picture; the refresh is what
    // brings it to the screen.
    PictureBox* box = form_.Image2();
    transition_.step(box->editablePicture());
    box->refresh(box->rect());
}

void MainStage::showQuestionAtOnce(int source)
{
    // Goes through the same transition as a gradual showing, then finishes it in one go, so both
    // ways share the frame and background rules.
    startTransition(source);
    PictureBox* box = form_.Image2();
    transition_.finish(box->editablePicture());
    box->refresh(box->rect());
}

void MainStage::redrawQuestion()
{
    // An empty markup means nothing has been rendered yet, so there is nothing to repeat.
    if (question_.empty()) return;
    if (promptShown_) renderPrompt(question_);
    else renderQuestion(question_);
    showQuestionAtOnce(kQuestionSlot);
}

void MainStage::prepareIdlePicture(const std::filesystem::path& testFolder)
{
    if (!look_) return;
    // With no set chosen an empty path is passed on, as setFolder would give.
    const std::filesystem::path set =
        program_.sets.setName.empty() ? std::filesystem::path() : baseFolder(program_.programFolder) / program_.sets.setName;
    idle_.prepare(testFolder, set, look_->pieces.question, QColor::fromRgb(kFrameColour));
}

// ---- title and captions ------------------------------------------------------

// The card is drawn on a copy of the text slots (their pictures are shared,
// not copied), so the run goes on with the slots while the title is drawn.
void MainStage::showTitleCard(const Text& title)
{
    const QSize size = form_.Image1()->size();
    auto copy = std::make_shared<TextSlots>(slots_);
    // Each card gets a number, and a showing that arrives late compares it with the newest. If
    // card 5 is posted and settleTitle then raises the count to 6, the posted showing finds 5 and
    // does nothing.
    const int request = ++titleRequest_;
    // The folder and size are captured by value, as the worker must not read the session or the
    // widgets while the window's thread may change them.
    titleDone_ = titleWorker_.submit([this, copy, title, folder = program_.sets.testFolder, size, request] {
        QImage card = copy->RenderTitle(title, folder, size.width(), size.height());
        // The card travels two ways: posted here for the normal case, and returned as the job's
        // result so that settleTitle can take it without waiting for the event loop.
        onWindowThread([this, card, request] {
            if (request != titleRequest_) return;
            titleDone_ = {};
            form_.Image1()->setPicture(card);
        });
        return PictureWorker::Pictures{card};
    });
}

void MainStage::settleTitle()
{
    // Nothing is under way when the future is not valid. Otherwise get blocks until the worker has
    // finished the card.
    if (!titleDone_.valid()) return;
    const PictureWorker::Pictures card = titleDone_.get();
    titleDone_ = {};
    ++titleRequest_; // the card's own showing, still on its way, is then stale
    if (!card.empty()) form_.Image1()->setPicture(card.front());
}

void MainStage::setTitlePicture(const QImage& picture)
{
    // Without this a card still being drawn could arrive later and cover the picture set here.
    settleTitle();
    form_.Image1()->setPicture(picture);
}

void MainStage::finishDrawing()
{
    settleTitle();
    settleDiagram();
    // Waited for only: the look about to go is not given to the clock.
    settle(clockDone_);
}

void MainStage::showSetName()
{
    const std::string& name = program_.sets.setName;
    const QString shown = name.empty() ? QString::fromUtf8("Нема тестів") : QString::fromStdString(name);
    CaptionLabel* label = form_.Label13();
    QFont font = label->font();
    // Long names get a smaller font: 25 characters still use size 13, 26 use size 10.
    font.setPixelSize(FontCatalogue::pixelsOfPoints(form_.layout().size(shown.size() > 25 ? 10 : 13)));
    label->setFont(font);
    label->setColour(kMaroon);
    label->setText(shown);
}

void MainStage::showFormatCaption(const Text& caption, bool attachment)
{
    CaptionLabel* label = form_.Label13();
    QFont font = label->font();
    font.setPixelSize(FontCatalogue::pixelsOfPoints(form_.layout().size(13)));
    label->setFont(font);
    // Blue is more than decoration: it makes blinkAttachmentCaption and formatCaptionClicked
    // respond to this caption.
    label->setColour(attachment ? kBlue : kMaroon);
    label->setText(qtText(caption) + (attachment ? QString::fromUtf8(":додаток") : QString()));
}

bool MainStage::prepareAttachment(int taskNumber)
{
    if (!attachment_) return false;
    // Task numbers begin at 1; a lower one means no task, so an attachment window left from an
    // earlier task is hidden.
    if (taskNumber < 1) {
        attachment_->hide();
        return false;
    }
    return attachment_->PrepareAttachment(program_.sets.testFolder, taskNumber, form_.geometry());
}

void MainStage::blinkAttachmentCaption()
{
    CaptionLabel* label = form_.Label13();
    // No blinking without an attachment window, or while it is open. A maroon caption matches
    // neither colour below and is left alone.
    if (!attachment_ || attachment_->isVisible()) return;
    if (label->colour() == kBlue) label->setColour(kNavy);
    else if (label->colour() == kNavy) label->setColour(kBlue);
}

void MainStage::formatCaptionClicked()
{
    CaptionLabel* label = form_.Label13();
    if (!attachment_ || (label->colour() != kBlue && label->colour() != kNavy)) return;
    attachment_->showPrepared();
    // The click may come in the navy half of the blink, and blinking stops while the window is
    // open, so the caption is put back to blue.
    label->setColour(kBlue);
}

void MainStage::setMenuEnabled(MenuCaption caption, bool enabled)
{
    CaptionLabel* label = form_.caption(caption);
    if (caption == MenuCaption::Result && program_.testOpen()) {
        // The count makes the caption wider or narrower, so the captions are placed again. Only
        // then is the ground measured, since groundCaptions reads their new positions.
        const int count = program_.sets.results.count;
        label->setText(count > 0 ? QString::fromUtf8("Результат ") + QString::number(count)
                                 : QString::fromUtf8("Результат"));
        form_.placeCaptions();
        groundCaptions();
    }
    label->setState(enabled ? CaptionState::Enabled : CaptionState::Disabled);
}

// ---- the task area -------------------------------------------------------------

QImage MainStage::taskAreaPiece() const
{
    // Before a look is set, a white picture of the area's size stands in, so callers get something
    // to paint on.
    if (look_) return look_->pieces.taskArea;
    QImage blank(form_.Image3()->size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    return blank;
}

void MainStage::clearTaskArea()
{
    // Leaves just the placeholder at index 0. The saved pixels go as well, or a later untintWindow
    // could paint part of the old task back.
    windows_.assign(1, QRect());
    answerTexts_.clear();
    for (QImage& s : saved_) s = QImage();
    form_.Image3()->setPicture(taskAreaPiece());
}

// Choice tasks have no controls of their own to hide.
void MainStage::hideFormatControls() { ports_.hideAllViews(); }

void MainStage::showAnswerWindows(const std::vector<Text>& texts)
{
    answerTexts_ = texts;
    windows_ = answerWindowRects(static_cast<int>(texts.size()), form_.layout(), form_.Image3()->width());
    // These copies belong to the windows of the previous task and would not fit the new
    // rectangles.
    for (QImage& s : saved_) s = QImage();
    drawAnswerTexts();
}

void MainStage::drawAnswerTexts()
{
    PictureBox* area = form_.Image3();
    if (area->picture().isNull()) area->setPicture(taskAreaPiece());
    const int n = static_cast<int>(answerTexts_.size());
    slots_.setAnswerWindows(n);
    // The requests are gathered and handed over together, because one size has to suit all the
    // answers and cannot be settled text by text.
    std::vector<RenderRequest> requests;
    for (int k = 1; k <= n; ++k) {
        RenderRequest r;
        r.text = answerTexts_[static_cast<std::size_t>(k - 1)];
        r.folder = program_.sets.testFolder;
        r.width = windows_[static_cast<std::size_t>(k)].width();
        r.height = windows_[static_cast<std::size_t>(k)].height();
        // Answer k uses slot 2 + k, so answer 1 goes to slot 3 and answer 4 to slot 6; the
        // painting loop below reads the same numbers.
        r.slot = 2 + k;
        r.bold = text_.answersBold;
        r.colour = text_.answers;
        requests.push_back(r);
    }
    answersCell_ = renderAtCommonSize(slots_, requests);
    {
        // The inner block ends the painter before the refresh, so no painter is active on the
        // picture when the box uses it. Each slot is discarded once its image is painted.
        QPainter p(&area->editablePicture());
        for (int k = 1; k <= n; ++k) {
            p.drawImage(windows_[static_cast<std::size_t>(k)].topLeft(), slots_.image(2 + k));
            slots_.discard(2 + k);
        }
    }
    area->refresh(area->rect());
}

FillInPlaces MainStage::showPassageWindow(const Text& passage, const markup::FillInLengths& lengths, bool tall)
{
    PictureBox* area = form_.Image3();
    if (area->picture().isNull()) area->setPicture(taskAreaPiece());
    const ScreenLayout& l = form_.layout();
    windows_.assign(1, QRect());
    // At scale 1 an area 700 wide gives a window from 30 to 660: 30 free on the left and 40 on the
    // right. It becomes window 1, drawn from slot 3 like a first answer.
    windows_.emplace_back(l.x(30), l.y(35), area->width() - l.x(30) - l.x(40), l.y(tall ? 500 : 330));
    // With no answer texts, redrawAnswers returns early and does not paint answers over the
    // passage.
    answerTexts_.clear();
    for (QImage& s : saved_) s = QImage();
    slots_.setAnswerWindows(1, true);
    // The lengths must be set before rendering, which reserves room for the blanks from them; they
    // are cleared straight afterwards.
    slots_.setFillInLengths(lengths);
    RenderRequest r;
    r.text = passage;
    r.folder = program_.sets.testFolder;
    r.width = windows_[1].width();
    r.height = windows_[1].height();
    r.slot = 3;
    r.bold = text_.answersBold;
    r.colour = text_.answers;
    // A passage that names a picture is drawn as the picture, without blanks.
    const bool laidOut = slots_.RenderSlot(r) > 0;
    // Other texts reserve no room.
    slots_.setFillInLengths({});
    const markup::DisplayList& layout = slots_.lastLayout();
    FillInPlaces places;
    // The count is held to the room in places: 12 anchors with room for 10 would give 10. For a
    // passage drawn as a picture nothing is taken from the layout's anchors here and used is 0.
    if (laidOut) places.count = static_cast<int>(std::min(layout.anchors.size(), places.anchors.size()));
    std::copy_n(layout.anchors.begin(), places.count, places.anchors.begin());
    places.used = laidOut ? layout.usedFillIns : 0;
    places.cell = layout.cell;
    {
        QPainter p(&area->editablePicture());
        p.drawImage(windows_[1].topLeft(), slots_.image(3));
    }
    slots_.discard(3);
    area->refresh(area->rect());
    return places;
}

void MainStage::redrawAnswers()
{
    if (answerTexts_.empty()) return;
    // A fresh background removes the old texts and tints together. The saved pixels show the
    // former look, so they are dropped before the texts are drawn.
    form_.Image3()->setPicture(taskAreaPiece());
    for (QImage& s : saved_) s = QImage();
    drawAnswerTexts();
    views_.entry().applyTextLook(text_.answers, text_.answersBold);
    // What the pupil has selected stays selected.
    const TTaskOutcome& o = program_.currentOutcome();
    // Tinting again also saves the freshly drawn pixels under each selected window, so a later
    // untintWindow restores the new look.
    for (int k = 1; k <= answerWindowCount(); ++k)
        if (o.selected[static_cast<std::size_t>(k)]) tintWindow(k, Tint::Selected);
}

void MainStage::tintWindow(int window, Tint tint)
{
    if (window < 1 || window > answerWindowCount()) return;
    PictureBox* area = form_.Image3();
    const QRect r = windows_[static_cast<std::size_t>(window)];
    // The pixels are saved before the tint is drawn, and for Selected alone. A window should be
    // untinted before it is selected again, or the copy would hold the earlier tint.
    if (tint == Tint::Selected) saved_[static_cast<std::size_t>(window)] = area->picture().copy(r);
    drawTint(area->editablePicture(), r, tint, QColor::fromRgb(kFrameColour));
    area->refresh(r);
}

void MainStage::untintWindow(int window)
{
    if (window < 1 || window > answerWindowCount()) return;
    QImage& saved = saved_[static_cast<std::size_t>(window)];
    // A window with no saved pixels has nothing to put back. The copy is cleared after use, so a
    // second call does nothing.
    if (saved.isNull()) return;
    const QRect r = windows_[static_cast<std::size_t>(window)];
    form_.Image3()->drawOver(saved, r.topLeft());
    saved = QImage();
}

std::vector<int> MainStage::windowsAt(QPoint at) const
{
    // Window numbers from 1 for a point in Image3's coordinates; the list is empty between windows
    // and holds several numbers if rectangles overlap.
    std::vector<int> hit;
    for (int k = 1; k <= answerWindowCount(); ++k)
        if (windows_[static_cast<std::size_t>(k)].contains(at)) hit.push_back(k);
    return hit;
}

// ---- buttons, diagram, clock -----------------------------------------------------

void MainStage::setOkLook(OkLook look) { form_.Image10()->setPicture(buttons_.ok(look)); }

void MainStage::setSkipVisible(bool visible) { form_.Image5()->setVisible(visible); }

void MainStage::setSkipLook(SkipLook look) { form_.Image5()->setPicture(buttons_.skip(look)); }

FlowerDiagram& MainStage::flowerWithLook()
{
    // Hands over the look on first use and does not wait, so it suits jobs on the diagram's
    // thread. On the window's thread flower() is the way in.
    if (!flowerLookSet_ && look_) {
        flower_.setLook(*look_);
        flowerLookSet_ = true;
    }
    return flower_;
}

ClockPicture& MainStage::clockWithLook()
{
    if (!clockLookSet_ && look_) {
        clock_.setLook(*look_);
        clockLookSet_ = true;
    }
    return clock_;
}

FlowerDiagram& MainStage::flower()
{
    // Waits for the newest diagram job, so that the two threads do not use the flower at once. A
    // job must call flowerWithLook instead, or it would wait for itself to end.
    settleDiagram();
    return flowerWithLook();
}

ClockPicture& MainStage::clock()
{
    // Only the clock's own jobs draw on it; the flower's never do.
    settle(clockDone_);
    return clockWithLook();
}

void MainStage::prepareLooksAhead()
{
    if (!look_) return;
    // One job stands in both futures, so whichever of flower() or clock() is called first waits
    // for it.
    diagramDone_ = clockDone_ = onDiagramThread([this] {
        flowerWithLook();
        clockWithLook();
    });
}

MainStage::Drawing MainStage::onDiagramThread(std::function<void()> job)
{
    // The result carries no picture; the future serves as the sign that the job has ended.
    return diagramWorker_.submit([job = std::move(job)] {
        job();
        return PictureWorker::Pictures{};
    });
}

void MainStage::onWindowThread(std::function<void()> job)
{
    // Queued even when called from the window's thread, so the job runs on a later turn of the
    // event loop. Qt drops it if the form is destroyed first.
    QMetaObject::invokeMethod(&form_, std::move(job), Qt::QueuedConnection);
}

void MainStage::settle(Drawing& drawing)
{
    // A future that is not valid means there is nothing to wait for; clearing it afterwards makes
    // the next call return at once.
    if (!drawing.valid()) return;
    drawing.wait();
    drawing = {};
}

bool MainStage::diagramBusy() const
{
    // A wait of zero seconds just asks whether the job has ended, without holding up the window.
    return diagramDone_.valid() && diagramDone_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void MainStage::settleDiagram() { settle(diagramDone_); }

void MainStage::onFlower(std::function<void(FlowerDiagram&)> change, bool heavy)
{
    // A light change is made on the spot when the thread is idle. While it is busy the change is
    // queued instead, so that it follows the drawing it builds on.
    if (!heavy && !diagramBusy()) {
        change(flower());
        return;
    }
    // The newest job replaces the former future. Waiting for it covers the earlier jobs too,
    // because they run in the order they were queued.
    diagramDone_ = onDiagramThread([this, change = std::move(change)] { change(flowerWithLook()); });
}

void MainStage::composeLater()
{
    // Several changes in one turn of the event loop share one composition: three petals marked
    // together set one timer.
    if (composePending_) return;
    composePending_ = true;
    QTimer::singleShot(0, &form_, [this] { composeNow(); });
}

void MainStage::composeNow()
{
    // A direct call may get here before the timer does; the timer then finds the flag cleared and
    // does nothing.
    if (!composePending_) return;
    composePending_ = false;
    if (!diagramBusy()) {
        flower().ComposeDiagram();
        showDiagram();
        return;
    }
    // Composed after the drawing under way, and shown from the window's
    // thread (showDiagram waits for the job's last moment if need be).
    diagramDone_ = onDiagramThread([this] {
        flowerWithLook().ComposeDiagram();
        onWindowThread([this] { showDiagram(); });
    });
}

void MainStage::showDiagram() { form_.PaintBox2()->setPicture(flower().picture()); }

void MainStage::drawFlower(int petals, int doneCount, bool allBlue)
{
    // Read here on the window's thread and captured by value, since the run may change before the
    // job starts. Outside Credit mode the attempt is passed as 0.
    const int attempt = program_.settings.mode == TWorkMode::Credit ? program_.run.attempts : 0;
    onFlower([=](FlowerDiagram& f) { f.DrawFlower(petals, doneCount, allBlue, attempt); }, true);
    composeLater();
}

void MainStage::markPetal(int petal, PetalColour colour)
{
    onFlower([=](FlowerDiagram& f) { f.MarkPetal(petal, colour); });
    composeLater();
}

void MainStage::showProgress(int items, int errors, const Text& text)
{
    onFlower([=](FlowerDiagram& f) { f.ShowProgress(items, errors, text); });
    composeLater();
}

void MainStage::showBest(const Text& text)
{
    onFlower([=](FlowerDiagram& f) { f.ShowBest(text); });
    composeLater();
}

// The number is drawn and the diagram composed with it on the diagram's
// thread, after whatever is queued there (the petal just marked); the
// window shows it once it is done. Composing the triple-size diagram took
// half of the tick that presents a task.
void MainStage::showTaskNumber(int task)
{
    // The job below brings the diagram up to date itself, so a composition still waiting for its
    // timer would be wasted work.
    composePending_ = false;
    diagramDone_ = onDiagramThread([this, task] {
        flowerWithLook().ShowTaskNumber(task);
        onWindowThread([this] { showDiagram(); });
    });
}

void MainStage::drawModeIcon(TWorkMode mode, int freeHintsUsed)
{
    onFlower([=](FlowerDiagram& f) { f.DrawModeIcon(mode, freeHintsUsed); });
    composeLater();
}

void MainStage::spinIconFrame(int tick)
{
    // Changes still waiting are composed first, so the frame is drawn on a current diagram.
    // SpinFrame returning true brings up the press hint.
    composeNow();
    if (flower().SpinFrame(tick)) form_.pressHint()->show();
    showDiagram();
}

void MainStage::stampResultName(const std::string& name, bool sorted)
{
    // The name is converted and stored in the job itself, because the caller's string may be gone
    // by the time it runs.
    onFlower([shown = QString::fromStdString(name), sorted](FlowerDiagram& f) { f.StampResultName(shown, sorted); });
    composeLater();
}

// Each name tried shows at once: the search does not return to the event
// loop between its tries.
void MainStage::stampCandidateName(const std::string& name)
{
    // flower() has waited for the worker, so composeNow finds it idle and composes at once. The
    // flag is set by hand because composeNow returns without it.
    flower().StampCandidateName(QString::fromStdString(name));
    composePending_ = true;
    composeNow();
}

void MainStage::hidePressHint() { form_.pressHint()->hide(); }

void MainStage::stopIconSpin() { hidePressHint(); }

FinalResult MainStage::finalResult(int grade, bool gradeShown) const
{
    // Gathers what revealFrame and showFinalResult both need, so the last frame of the reveal and
    // the final picture are drawn from the same mode and attempt.
    FinalResult r;
    // The run on screen: the one just recorded or a result read back.
    r.mode = program_.run.resultMode;
    r.gradingSystem = program_.settings.gradingSystem;
    r.grade = grade;
    r.gradeShown = gradeShown;
    r.attempt = program_.run.attempts;
    return r;
}

void MainStage::revealFrame(int frame, int grade)
{
    // The first frame ends the invitation to press; later frames need not touch the hint.
    if (frame == 0) hidePressHint();
    composeNow();
    flower().RevealResult(frame, finalResult(grade, program_.score.gradeShown));
    showDiagram();
}

void MainStage::showFinalResult(int, int grade, bool gradeShown)
{
    // Dropped so that the waiting timer does not compose the diagram again after the final result
    // is drawn.
    composePending_ = false;
    flower().ShowFinalResult(finalResult(grade, gradeShown));
    showDiagram();
}

void MainStage::showClock(int elapsedSeconds, int limitSeconds, bool countdown)
{
    // On the diagram's thread: the face with its marks is drawn afresh when
    // a test opens and at every full minute.
    clockDone_ = onDiagramThread([this, elapsedSeconds, limitSeconds, countdown] {
        clockWithLook().showClock(elapsedSeconds, limitSeconds, countdown);
        onWindowThread([this] { showClockPicture(); });
    });
}

void MainStage::showClockPicture() { form_.PaintBox1()->setPicture(clock().picture()); }

void MainStage::showPupilBanner(const Text& name)
{
    if (!look_) return;
    const ScreenLayout& l = form_.layout();
    // Built from the look's clean banner piece each time, not from what Image4 shows, so a new
    // name does not land on the old one.
    form_.Image4()->setPicture(BuildPupilBanner(look_->pieces.banner, qtText(name), fonts_, l.s, l.sy));
}

// No sounds yet: the run never waits for one.
void MainStage::playSound(std::string_view name)
{
    if (sound_) sound_->playSound(name);
}

void MainStage::playMusic(std::string_view name, bool play)
{
    if (sound_) sound_->playMusic(name, play);
}

// The session's layout stays as it is: the answer lines translate their own
// keys into this language.
void MainStage::setLanguage(InputLanguage language) { language_ = language; }

// ---- the exit question ---------------------------------------------------------

void MainStage::showExitQuestion(const QImage& mainWindow, const QImage& desktop)
{
    if (!look_) return;
    // A card still being drawn is shown first; otherwise the picture saved below would be the one
    // before it, and withdrawExitQuestion would bring back an outdated title.
    settleTitle();
    titleBeforeQuestion_ = form_.Image1()->picture();
    exitQuestion_ = buildExitQuestion(*look_, pictures_, fonts_, mainWindow, desktop);
    form_.Image1()->setPicture(exitQuestion_.question);
}

void MainStage::showExitZone(ExitZone zone)
{
    const QImage& shown = zone == ExitZone::Yes  ? exitQuestion_.withYes
                          : zone == ExitZone::No ? exitQuestion_.withNo
                                                 : exitQuestion_.question;
    // The cache keys tell whether the same picture is already up, so repeated calls for one zone
    // do not set it again. A null picture, as when no question was built, is passed over.
    if (!shown.isNull() && shown.cacheKey() != form_.Image1()->picture().cacheKey()) form_.Image1()->setPicture(shown);
}

void MainStage::withdrawExitQuestion()
{
    // Restored through setTitlePicture, which also settles a card begun while the question stood
    // there.
    setTitlePicture(titleBeforeQuestion_);
    exitQuestion_ = {};
    titleBeforeQuestion_ = QImage();
}
