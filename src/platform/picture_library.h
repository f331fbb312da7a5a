// The program's own picture library: seven 320 x 160 pictures painted at
// start-up, from which buttons, tiles, art and theme backgrounds are cut by
// fixed rectangles.
#pragma once
#include <QImage>
#include <QRect>

#include <vector>

struct PictureList {
    int width = 320;
    int height = 160;
    std::vector<QImage> pictures; // Format_RGB32
};

// Fills the list with the seven pictures, indexes 0..6. Deterministic.
void GetPicturesList(PictureList& list);
// Names the painting of this build: a kept copy of the list made by
// another build of the painter is not this build's list.
unsigned long long pictureListBuild();

// A rectangle of a picture and whether it is drawn with its background
// colour (its lower-left pixel) transparent.
struct PictureCut {
    int picture;
    QRect rect;
    bool transparent;
};

namespace pictures {

constexpr PictureCut kOkOn{0, QRect(0, 0, 100, 78), true};
constexpr PictureCut kOkOff{0, QRect(0, 80, 100, 78), true};
constexpr PictureCut kParchmentTile{0, QRect(131, 95, 85, 65), false};
constexpr PictureCut kRollTile{0, QRect(218, 95, 80, 65), false}; // the "Накат" program background
constexpr PictureCut kExitArt{0, QRect(131, 0, 190, 95), true};
constexpr PictureCut kSkipActive{1, QRect(90, 0, 55, 33), true};
constexpr PictureCut kSkipUsed{1, QRect(90, 34, 55, 33), true};
constexpr PictureCut kSkipInactive{1, QRect(90, 68, 55, 33), true};
constexpr PictureCut kSpringDiagram{1, QRect(147, 1, 173, 130), false};
constexpr PictureCut kAboutArt{1, QRect(0, 0, 80, 110), false};
constexpr PictureCut kOkFinished{2, QRect(160, 0, 100, 78), true};
constexpr PictureCut kKeyFaceTile{2, QRect(160, 86, 75, 75), false};
constexpr PictureCut kEmblem{2, QRect(0, 0, 159, 150), true}; // also the mode-icon background
constexpr PictureCut kSeaDiagram{4, QRect(0, 0, 157, 160), false}; // also "Сланець"
constexpr PictureCut kRoseDiagram{4, QRect(181, 0, 139, 140), false};
constexpr PictureCut kFirDiagram{5, QRect(161, 0, 159, 160), false};
constexpr PictureCut kRainDiagram{5, QRect(0, 0, 160, 160), false};
constexpr PictureCut kPumpkinDiagram{6, QRect(0, 0, 318, 160), false};

// Logo tile j = 0..5 of the upper (row 0) or lower (row 1) row of picture 3.
constexpr PictureCut logoTile(int j, int row) { return {3, QRect(41 * j, row == 0 ? 10 : 68, 32, 48), false}; }

} // namespace pictures

// A copy of the cut's rectangle; parts outside the picture stay white.
QImage pieceOf(const PictureList& list, const PictureCut& cut);
