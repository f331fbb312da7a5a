// The registration card on the task area: the card art, the class number and
// letter panels with the dash between them, and either the pupil list of the
// chosen class or the typed name field, placed at the anchors the art reports.
#pragma once
#include "session/card_view.h"
#include "views/view_context.h"

#include <QLabel>

#include <memory>

class CardDropDown;
class CardNameField;
class KeyboardLanguageFilter;

class CardPanel : public CardView {
public:
    explicit CardPanel(ViewContext& context);
    ~CardPanel() override;

    void showCard(const CardFields& fields) override;
    void hideControls() override;

    // The fields, for the window tests; null until the card was first shown.
    CardDropDown* classNumber() const { return number_; }
    CardDropDown* classLetter() const { return letter_; }
    CardDropDown* pupilList() const { return pupils_; }
    CardNameField* nameField() const { return name_; }

private:
    void createFields();
    void sendClass();
    void choosePupil(const QString& line);

    ViewContext& context_;
    CardDropDown* number_ = nullptr;
    CardDropDown* letter_ = nullptr;
    CardDropDown* pupils_ = nullptr;
    CardNameField* name_ = nullptr;
    QLabel* dash_ = nullptr;
    // The name is typed in the language in force, whatever the desktop's layout.
    std::unique_ptr<KeyboardLanguageFilter> keys_;
    int pupilFontSize_ = 12;
};
