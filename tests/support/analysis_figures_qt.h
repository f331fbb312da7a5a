// What the kit computes for a test folder, as the other two places that show
// the item analysis (the monitoring window, the class board) must show it.
#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <filesystem>
#include <string>

// `sot-kit analyse PROGRAM_FOLDER SET TEST --json`, parsed; empty on a failure.
QJsonObject kitAnalysis(const std::filesystem::path& programFolder, const std::string& set, const std::string& test);

// A JSON figure as a screen shows it: one decimal (or `decimals`), a decimal
// comma, no sign on a zero, "—" for null.
QString shownFigure(const QJsonValue& figure, int decimals = 1);
// The counts of a variant as the table shows them: "5: 3/1".
QString shownCounts(const QJsonObject& variant);
