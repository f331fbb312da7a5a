// sot-journal report: the runs of the results database that a teacher asks
// for, at a terminal, as CSV or JSON.
#pragma once
#include <QStringList>
#include <cstdio>

int reportVerb(const QStringList& args, std::FILE* out, std::FILE* err);
