// How well one colour reads on another, by the measure of the web's
// accessibility guidelines: relative luminance and the contrast ratio
// (1 to 21). Text wants 4.5 at least, large text (18 pt, or 14 pt bold) 3.
#pragma once
#include <QColor>
#include <QImage>
#include <QRect>

inline constexpr double kTextContrast = 4.5;
inline constexpr double kLargeTextContrast = 3.0;

double relativeLuminance(const QColor& c);
double contrastRatio(const QColor& a, const QColor& b);
// The mean colour of a rectangle of a picture (the whole picture when the
// rectangle is empty), what a text drawn over it stands on.
QColor meanColour(const QImage& picture, QRect where = {});
// The grey nearest the middle grey (128, 128, 128) that reads on the ground
// at the ratio: darker on a light ground, lighter on a dark one.
QColor readableGrey(const QColor& ground, double ratio);
// The first of the two colours that reads on the background at the ratio,
// else whichever of them reads better.
QColor readableOn(const QColor& background, const QColor& preferred, const QColor& other,
                  double ratio = kTextContrast);
