// The one crossing between the program's cp1251 texts and the Qt strings
// that show them or come from the user.
#pragma once
#include "core/cp1251.h"
#include "core/text.h"

#include <QString>

inline QString qtText(const Text& text) { return QString::fromStdString(cp1251::toUtf8(text)); }
inline Text cp1251Text(const QString& text) { return cp1251::fromUtf8(text.toStdString()); }
