#include "support/analysis_figures_qt.h"
#include "kit/verbs.h"

#include <QJsonDocument>

#include <cstdio>

QJsonObject kitAnalysis(const std::filesystem::path& programFolder, const std::string& set, const std::string& test)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = kit::run({"analyse", programFolder.string(), set, test, "--json"}, out, err);
    std::string text;
    std::rewind(out);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) text.append(buf, n);
    std::fclose(out);
    std::fclose(err);
    if (status != 0) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

QString shownFigure(const QJsonValue& figure, int decimals)
{
    if (figure.isNull()) return QString::fromUtf8("—");
    QString s = QString::number(figure.toDouble(), 'f', decimals);
    if (s.startsWith('-') && s.count('0') == s.size() - 2) s.remove(0, 1);
    return s.replace('.', ',');
}

QString shownCounts(const QJsonObject& v)
{
    if (v["chosen"].isNull()) return QString::fromUtf8("—");
    return QString("%1: %2/%3").arg(v["chosen"].toInt()).arg(v["upper"].toInt()).arg(v["lower"].toInt());
}
