/*
 * Runs the kit's analysis in JSON form and turns its figures and counts into display strings.
 */
#include "support/analysis_figures_qt.h"
#include "support/kit_run.h"

#include <QJsonDocument>

QJsonObject kitAnalysis(const std::filesystem::path& programFolder, const std::string& set, const std::string& test)
{
    const KitRun r = runKit({"analyse", programFolder.string(), set, test, "--json"});
    if (r.status != 0) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
}

QString shownFigure(const QJsonValue& figure, int decimals)
{
    if (figure.isNull()) return QString::fromUtf8("—");
    QString s = QString::number(figure.toDouble(), 'f', decimals);
    // -0.04 at one decimal gives "-0.0": two zeros in four characters, so only sign and point
    // remain and the sign goes; "-0.5" keeps it.
    if (s.startsWith('-') && s.count('0') == s.size() - 2) s.remove(0, 1);
    // QString::number writes a point whatever the locale.
    return s.replace('.', ',');
}

QString shownCounts(const QJsonObject& v)
{
    if (v["chosen"].isNull()) return QString::fromUtf8("—");
    return QString("%1: %2/%3").arg(v["chosen"].toInt()).arg(v["upper"].toInt()).arg(v["lower"].toInt());
}
