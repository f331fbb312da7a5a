// TForm7, "Додаток": the attachment of the task on screen (a picture, a
// one-line text page or a longer text), prepared at every presented task and
// shown when the pupil clicks the format caption. Always on top, dragged from
// anywhere, in a normal and a large size with only the other one offered.
#pragma once
#include "content/attachment_files.h"
#include "core/message_port.h"
#include "presentation/screen_layout.h"

#include <QWidget>

#include <array>
#include <filesystem>

class QLabel;
class QTextEdit;
class FontCatalogue;
class TextSlots;

class TForm7 : public QWidget {
    Q_OBJECT
public:
    TForm7(const ScreenLayout& layout, TextSlots& textSlots, const FontCatalogue& fonts, MessagePort& messages,
           QWidget* owner);

    // PrepareAttachment: true when task n of the test in folder has an
    // attachment; the window is laid out for it but not shown.
    bool PrepareAttachment(const std::filesystem::path& folder, int taskNumber, QRect mainWindow);
    // The format caption was clicked.
    void showPrepared();

    void maximiseCommand();
    void minimiseCommand();

    bool large() const { return large_; }
    bool portrait() const { return portrait_; }
    bool hasAttachment() const { return kind_ != AttachmentKind::None; }
    // Boxes 1..4 as the table numbers them, and the text box.
    QLabel* box(int n) const { return boxes_[static_cast<std::size_t>(n - 1)]; }
    QTextEdit* textBox() const { return text_; }
    bool textBold() const { return bold_; }
    // Which of minimise or maximise the title bar offers now.
    bool offersMaximise() const { return windowFlags().testFlag(Qt::WindowMaximizeButtonHint); }
    bool offersMinimise() const { return windowFlags().testFlag(Qt::WindowMinimizeButtonHint); }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QSize normalSize() const;
    int textPoints(int design) const;
    QSize largeSize() const;
    QSize boxSize(int n) const;
    void offer(bool maximise);
    void hideContents();
    void fillWhite(int n);
    void drawFitted(int n, const QImage& picture);
    void showNoData();
    void place(bool largeSize);
    bool drag(QMouseEvent* event, bool press);

    ScreenLayout layout_;
    TextSlots& slots_;
    MessagePort& messages_;
    std::array<QLabel*, 4> boxes_{};
    QTextEdit* text_ = nullptr;
    AttachmentKind kind_ = AttachmentKind::None;
    bool portrait_ = false;
    bool large_ = false;
    bool bold_ = false;
    QRect main_;
    QPoint dragFrom_;
};
