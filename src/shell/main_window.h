// TForm1: the borderless main window of 800 x 600 design pixels, scaled to
// the window mode chosen at start-up, with the windows of the main screen,
// the caption row of the main menu, the format caption and the prompt at
// the end of a run. It draws kept pictures and reports what the pupil does;
// the shell decides what that means.
#pragma once
#include "presentation/screen_layout.h"
#include "session/stage.h"
#include "views/caption_label.h"
#include "views/picture_box.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>

class FontCatalogue;

// The captions of the top row, in the order of MenuCaption.
constexpr int kMenuCaptions = 6;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(const ScreenLayout& layout, const FontCatalogue& fonts);

    const ScreenLayout& layout() const { return layout_; }
    const MainScreenRects& rects() const { return rects_; }

    PictureBox* Image1() const { return image1_; }     // title window
    PictureBox* Image2() const { return image2_; }     // question window
    PictureBox* Image3() const { return image3_; }     // task area
    PictureBox* PaintBox1() const { return paintBox1_; } // clock
    PictureBox* PaintBox2() const { return paintBox2_; } // flower diagram
    PictureBox* Image10() const { return image10_; }   // OK button
    PictureBox* Image5() const { return image5_; }     // skip button
    PictureBox* Image4() const { return image4_; }     // banner strip
    PictureBox* Image6() const { return image6_; }     // menu strip
    CaptionLabel* caption(MenuCaption item) const { return captions_[static_cast<std::size_t>(item)]; }
    CaptionLabel* Label13() const { return label13_; } // set name / format caption
    CaptionLabel* pressHint() const { return pressHint_; } // "Натисніть -->"

    // The program background over the whole window.
    void setBackground(const QImage& background);
    // The same pixels from another place (the kept copy of the look): nothing to repaint.
    void replaceBackground(const QImage& same) { background_ = same; }
    const QImage& background() const { return background_; }
    // Lays the captions after "Тест" out again: each starts 20 * s after the
    // end of the one before it, "?" 18 * s after "Вихід".
    void placeCaptions();
    // The screen's width as read at start-up; a repaint on a screen of
    // another width reports screenWidthChanged.
    void setStartupScreenWidth(int width) { startupScreenWidth_ = width; }
    // Sees every key pressed in the window before the control with the
    // focus does; true takes the key from the control.
    void setKeyHandler(std::function<bool(int key)> handler) { keyHandler_ = std::move(handler); }
    // Lets the window close (only the clean exit does).
    void allowClose() { closeAllowed_ = true; }

signals:
    // A press anywhere on the window's own surface (not on a window of it).
    void surfacePressed();
    // The mouse moved over the window outside its captions.
    void surfaceHovered();
    void painted();
    // The screen is no longer as wide as at start-up.
    void screenWidthChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The window shows nothing of its focus: gaining or losing it repaints
    // nothing (Qt would repaint the whole screen).
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}

private:
    PictureBox* box(const QString& name, const PixelRect& rect);
    void placePressHint(const FontCatalogue& fonts);

    ScreenLayout layout_;
    MainScreenRects rects_;
    QImage background_;
    PictureBox* image6_ = nullptr;
    PictureBox* image1_ = nullptr;
    PictureBox* image2_ = nullptr;
    PictureBox* image3_ = nullptr;
    PictureBox* paintBox1_ = nullptr;
    PictureBox* paintBox2_ = nullptr;
    PictureBox* image10_ = nullptr;
    PictureBox* image5_ = nullptr;
    PictureBox* image4_ = nullptr;
    std::array<CaptionLabel*, kMenuCaptions> captions_{};
    CaptionLabel* label13_ = nullptr;
    CaptionLabel* pressHint_ = nullptr;
    std::function<bool(int key)> keyHandler_;
    bool closeAllowed_ = false;
    int startupScreenWidth_ = 0;
};
