// A grid of number cells typed key by key: digits and Backspace only, a
// fixed number of characters per cell, Enter to the next row. The settings
// dialog's weight and range tables.
#pragma once
#include <QTableWidget>

#include <string>

class DigitGrid : public QTableWidget {
    Q_OBJECT
public:
    // The first `fixedColumns` columns are labels the keys never change.
    DigitGrid(int columns, int fixedColumns, int maxChars, QWidget* parent);

    void setReadOnly(bool readOnly);
    bool readOnly() const { return readOnly_; }
    // Black text while editable, grey otherwise.
    void setGreyed(bool grey);
    std::string cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);

signals:
    void edited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitRows();
    int fixed_;
    int maxChars_;
    bool readOnly_ = false;
};
