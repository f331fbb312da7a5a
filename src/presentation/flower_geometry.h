// The geometry of the flower diagram on its triple-size layer: the flower
// radius by task count, the petal anchors, and the two hit tests of a click
// in the diagram window. Plain arithmetic, shared by the drawing and the
// clicks so that both always agree.
#pragma once
#include <vector>

struct LayerPoint {
    int x = 0, y = 0;
    bool operator==(const LayerPoint&) const = default;
};

// 45 for 1..9 tasks, 50 for 10..15, 55 for 16..31, 60 for 32..40, 65 beyond.
int flowerBaseRadius(int n);

struct FlowerGeometry {
    int n = 1;
    double sx = 1, sy = 1, s = 1;
    int radius = 0;             // R on the flower layer
    double cx = 0, cy = 0;      // the flower centre on the flower layer
    std::vector<LayerPoint> anchors; // [1..n]; [0] unused

    double petalAngle() const;  // e = 2 pi / n
    int halfWidth() const;      // round(sin(e / 2) * R)
    int discRadius() const;     // round(4R / 5)
    // The highest petal whose anchor lies closer than round(sin(pi/n) * R)
    // to the click at window position (x, y); 0 for none.
    int petalAt(int x, int y) const;
};

FlowerGeometry flowerGeometry(int n, double sx, double sy, double s);

// The mode icon area, bounds exclusive.
bool iconHit(int x, int y, double sx, double sy);

// The colour step of the progress texts: F4 adds 25, wrapping from 100 to 0.
int nextProgressColourStep(int k);
