// The "Списки" tab of the options: the class number, letter and subgroup
// drop-downs, the names list of the chosen class and the two buttons that
// save and delete a class's list in "School.dbs".
#pragma once
#include "content/class_lists.h"
#include "core/message_port.h"

#include <QWidget>

#include <filesystem>
#include <vector>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

class ClassListEditor : public QWidget {
    Q_OBJECT
public:
    ClassListEditor(MessagePort& messages, QWidget* parent);

    // The lists of the installation, read afresh.
    void load(const std::filesystem::path& programFolder);
    // Shows the class of that choice (number "" for none, letter " " for none).
    void choose(const Text& number, const Text& letter, const Text& subgroup);

    Text classNumber() const;   // "" when none is chosen
    Text classLetter() const;   // " " when none
    Text subgroup() const;
    // The non-empty lines of the names list.
    bool namesEmpty() const;
    // Looks the chosen class up again and shows its names.
    void showChosenClass();
    const std::vector<SchoolClass>& classes() const { return classes_; }

signals:
    // "+" in the names list: the dialog's OK buttons come back.
    void okWanted();
    // A class was deleted: registration by list goes off.
    void classDeleted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void numberChosen();
    void letterChosen();
    void lookUp(bool numberChange);
    void namesChanged();
    void save();
    void remove();
    void fillSubgroups();
    void setNames(const std::vector<Text>& names);
    std::vector<Text> lines() const;
    int number() const;

    MessagePort& messages_;
    std::filesystem::path programFolder_;
    std::vector<SchoolClass> classes_;
    QComboBox* number_;
    QComboBox* letter_;
    QComboBox* subgroup_;
    QPlainTextEdit* names_;
    QPushButton* save_;
    QPushButton* delete_;
    bool filling_ = false;
};
