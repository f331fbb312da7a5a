// Dialogs are laid out at the design's pixel sizes. On a larger screen they
// grow with it, as the main window does, so that their text is not some
// 8 pixels high on a 1920 x 1080 screen: every control's place and size and
// every font by the main window's uniform scale.
#pragma once

class QWidget;

// The size of a design length at that scale, rounded.
int scaledLength(double design, double factor);

// Scales a dialog built at the design's sizes once, after it is built: its
// own size, the places and sizes of the controls it lays out itself (not
// the inner parts of a control, nor what a layout places) and the fonts.
void scaleWidgetTree(QWidget* root, double factor);
