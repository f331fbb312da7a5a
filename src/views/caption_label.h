// A caption of the main window's top row, the format caption and the
// "Натисніть -->" prompt: text on a transparent background, sized to its
// text. A menu caption shows its state by colour: grey disabled, navy
// enabled, blue highlighted (then on an opaque background).
#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

enum class CaptionState { Disabled, Enabled, Highlighted };

class CaptionLabel : public QWidget {
    Q_OBJECT
public:
    CaptionLabel(const QString& name, QWidget* parent);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setFont(const QFont& font);
    void setColour(const QColor& colour);
    QColor colour() const { return colour_; }
    // The background drawn while the caption is highlighted (or always, when
    // `opaque` is set); invalid leaves it transparent.
    void setBackground(const QColor& colour, bool opaque = false);
    void setBordered(bool bordered);
    // Where a bordered caption sets its text (centred unless told).
    void setAlignment(int flags) { alignment_ = flags; }
    // Menu captions: the colour of the state, opaque while highlighted.
    void setState(CaptionState state);
    // What the caption stands on (the menu strip's colour under it): its
    // disabled grey is one that reads there.
    void setGround(const QColor& ground);
    CaptionState state() const { return state_; }
    // Grows or shrinks to the text (menu captions); a fixed caption keeps its size.
    void setAutoSize(bool on);

signals:
    void hovered();
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    // The press is the caption's own: it must not reach the window's surface,
    // whose press takes the highlight off "Результат".
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fit();

    QString text_;
    QColor colour_ = Qt::black;
    QColor background_;
    bool opaque_ = false;
    bool bordered_ = false;
    int alignment_ = Qt::AlignCenter;
    bool autoSize_ = true;
    CaptionState state_ = CaptionState::Enabled;
    QColor ground_;
};
