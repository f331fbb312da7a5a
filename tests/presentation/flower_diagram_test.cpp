/*
 * Draws the petal flower with known numbers and reads single pixels back to check colours, the
 * progress disc, the icon spin and the final sign. Drawing goes to a layer three times the
 * window's scale; ComposeDiagram brings that layer, reduced, into the window picture, so a test
 * that looks at the window after drawing a flower composes first. The spin and reveal frames are
 * read from the window picture directly. A look has to be set before anything is drawn, which the
 * fixture does for a 1024 by 768 screen. Colours are compared exactly, so the probes stand on flat
 * areas away from smoothed edges.
 */
#include "main_screen_fixture.h"

#include "core/cp1251.h"
#include "presentation/flower_diagram.h"
#include "presentation/raster_toolkit.h"
#include "support/drawn_contrast.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// A done petal is expected in the first colour and an open one in the second, to the exact value:
// a shade off, as at a smoothed edge, fails the comparison.
const QRgb kYellowPetal = rgb(255, 255, 128);
const QRgb kBluePetal = rgb(176, 176, 255);
const QRgb kGreen = rgb(64, 255, 128);
const QRgb kOrange = rgb(255, 128, 80);

// The look is kept beside the diagram because tests compare the window with the look's own
// pictures. It is declared first, so it is also destroyed after the diagram.
class Diagram : public ::testing::Test {
protected:
    // Swaps the look of the same diagram object, so a test can change the screen or the theme
    // halfway. Draw the flower again afterwards if the test needs one.
    void useScreen(int w, int h, const LookChoice& choice = {})
    {
        look = defaultLookAt(w, h, choice);
        diagram.setLook(look);
    }
    void SetUp() override { useScreen(1024, 768); }

    // The layer's colour at a point of the disc: radius share of r, angle
    // clockwise on the screen from the positive x axis.
    QRgb discAt(double share, double degrees) const
    {
        const FlowerGeometry& g = diagram.geometry();
        // Screen y grows downwards, so adding the sine turns clockwise: 90 degrees lies straight
        // below the centre and -5 just above the positive x axis. A share above 1 reaches outside
        // the disc.
        const double a = degrees * kPi / 180, r = share * g.discRadius();
        return rgbAt(diagram.flowerLayer(), std::lround(g.cx + r * std::cos(a)), std::lround(g.cy + r * std::sin(a)));
    }
    // Anchors are in layer pixels and the window has a third of them each way, so the integer
    // division finds the window pixel that covers the anchor: layer x 100 falls in window x 33,
    // made of layer columns 99 to 101. Petals are counted from 1 and index the anchors directly.
    QRgb windowAtAnchor(int petal) const
    {
        const LayerPoint a = diagram.geometry().anchors[static_cast<std::size_t>(petal)];
        return rgbAt(diagram.picture(), a.x / 3, a.y / 3);
    }
    QRgb layerAtAnchor(int petal) const
    {
        const LayerPoint a = diagram.geometry().anchors[static_cast<std::size_t>(petal)];
        return rgbAt(diagram.flowerLayer(), a.x, a.y);
    }

    MainScreenLook look;
    FlowerDiagram diagram{testFonts()};
};

TEST_F(Diagram, DonePetalsAreYellowOnTheLayerAndInTheWindow)
{
    diagram.DrawFlower(10, 3, false);
    // The layer already holds the petals here; without this step the window pixels checked below
    // would not show them yet.
    diagram.ComposeDiagram();
    for (int p = 1; p <= 10; ++p) {
        SCOPED_TRACE(p);
        const QRgb expected = p <= 3 ? kYellowPetal : kBluePetal;
        EXPECT_EQ(layerAtAnchor(p), expected);
        EXPECT_EQ(windowAtAnchor(p), expected);
    }
    // Marks one petal on the finished flower and then reads both neighbours, since a fill that ran
    // over the petal's border would change petal 3 or 5.
    diagram.MarkPetal(4, PetalColour::Done);
    EXPECT_EQ(layerAtAnchor(4), kYellowPetal);
    EXPECT_EQ(layerAtAnchor(5), kBluePetal);
    EXPECT_EQ(layerAtAnchor(3), kYellowPetal);
}

TEST_F(Diagram, EveryPetalIsYellowWhenAllAreDoneUnlessAllBlue)
{
    diagram.DrawFlower(7, 7, false);
    for (int p = 1; p <= 7; ++p) EXPECT_EQ(layerAtAnchor(p), kYellowPetal) << p;
    // The same count of done petals again: the last argument alone must turn all seven back to
    // blue.
    diagram.DrawFlower(7, 7, true);
    for (int p = 1; p <= 7; ++p) EXPECT_EQ(layerAtAnchor(p), kBluePetal) << p;
}

TEST_F(Diagram, PetalColours)
{
    const std::pair<PetalColour, QRgb> cases[] = {
        {PetalColour::Chosen, rgb(220, 220, 255)},
        {PetalColour::Review, rgb(200, 128, 192)},
        {PetalColour::LastCall, rgb(150, 150, 250)},
    };
    diagram.DrawFlower(5, 0, false);
    for (const auto& [colour, expected] : cases) {
        // Petal 2 is marked again and again without a new flower, so each colour has to cover the
        // one before it completely.
        diagram.MarkPetal(2, colour);
        EXPECT_EQ(layerAtAnchor(2), expected);
        EXPECT_EQ(layerAtAnchor(1), kBluePetal);
    }
}

TEST_F(Diagram, MidRunDiscHasAnOrangeSectorOfTheWrongShare)
{
    // The wrong share runs from 30 degrees (5 of 60) to 324 degrees (9 of 10), so both the orange
    // and the green part stay wide enough for probes 5 degrees from the border.
    const struct {
        int items, errors;
    } cases[] = {{4, 1}, {8, 3}, {2, 1}, {10, 9}, {60, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.errors) + " of " + std::to_string(c.items));
        // A new flower for each case, so that no sector of the previous case is left under the
        // probes.
        diagram.DrawFlower(12, 0, false);
        diagram.ShowProgress(c.items, c.errors, "");
        // The sector starts at angle 0 and grows clockwise. For 1 wrong of 4 theta is 90: the
        // probes at 45 and 85 degrees must be orange, those at 95, 225 and -5 green.
        const double theta = 360.0 * c.errors / c.items;
        EXPECT_EQ(discAt(0.7, theta / 2), kOrange);
        EXPECT_EQ(discAt(0.7, theta - 5), kOrange);
        EXPECT_EQ(discAt(0.7, theta + 5), kGreen);
        EXPECT_EQ(discAt(0.7, (theta + 360) / 2), kGreen);
        EXPECT_EQ(discAt(0.7, -5), kGreen); // just anticlockwise of angle 0
    }
}

TEST_F(Diagram, DiscIsAllGreenWithoutErrorsAndAllOrangeWhenEverythingIsWrong)
{
    diagram.DrawFlower(12, 0, false);
    diagram.ShowProgress(5, 0, "");
    for (double degrees : {0.0, 90.0, 200.0, 300.0}) EXPECT_EQ(discAt(0.6, degrees), kGreen) << degrees;
    diagram.DrawFlower(12, 0, false);
    diagram.ShowProgress(5, 5, "");
    // With 5 wrong of 5 the sector spans the full 360 degrees. Angle 0 is where it begins and
    // ends, so that probe would also show a seam left between the two.
    for (double degrees : {0.0, 90.0, 200.0, 300.0}) EXPECT_EQ(discAt(0.6, degrees), kOrange) << degrees;
}

TEST_F(Diagram, OnePetalFillsTheFlowerOutsideTheDisc)
{
    diagram.DrawFlower(1, 1, false);
    const QImage& layer = diagram.flowerLayer();
    // A single petal has no neighbour to share the circle with, and its half width is 0; the
    // geometry must still give a flower that can be filled.
    EXPECT_EQ(diagram.geometry().halfWidth(), 0);
    for (double degrees : {10.0, 100.0, 200.0, 300.0}) EXPECT_EQ(discAt(1.12, degrees), kYellowPetal) << degrees; // between the disc and the round end
    EXPECT_EQ(discAt(0.5, 45), rgb(255, 128, 192));
    // The flower ends at its radius: the rest of the window keeps the face.
    EXPECT_EQ(rgbAt(layer, 5, 5), rgb(255, 255, 255));
    diagram.ComposeDiagram();
    const QImage face = raster::reduce3x3(look.diagramFace);
    EXPECT_EQ(rgbAt(diagram.picture(), 20, 20), rgbAt(face, 20, 20));
}

TEST_F(Diagram, TwoPetalsKeepTheirColourInTheWindow)
{
    diagram.DrawFlower(2, 0, true);
    diagram.ComposeDiagram();
    // The round ends of the two petals pass through their anchors; inside,
    // on the axis of petal 2 (straight up), the petal is light blue.
    const FlowerGeometry& g = diagram.geometry();
    // The axis points up, hence the minus: nine tenths of the radius above the centre is still
    // inside the petal. The layer position is cut to a whole number and then divided by 3 to get
    // the window pixel.
    const int x = static_cast<int>(g.cx) / 3, y = static_cast<int>(g.cy - 0.9 * g.radius) / 3;
    EXPECT_EQ(rgbAt(diagram.picture(), x, y), rgb(176, 176, 255));
    // Where the flower does not reach, the face shows inside the frame.
    const QImage face = raster::reduce3x3(look.diagramFace);
    EXPECT_EQ(rgbAt(diagram.picture(), 20, 20), rgbAt(face, 20, 20));
}

TEST_F(Diagram, WindowShowsTheFaceInsideTheFrameAndTheBackgroundOutside)
{
    // No flower has been drawn yet: setting the look must by itself leave a complete window
    // picture.
    const QImage& window = diagram.picture();
    const QImage face = raster::reduce3x3(look.diagramFace);
    EXPECT_EQ(window.size(), QSize(look.rects.diagram.width, look.rects.diagram.height));
    for (const QPoint p : {QPoint(window.width() / 2, window.height() / 4), QPoint(40, 100), QPoint(200, 150)})
        EXPECT_EQ(rgbAt(window, p.x(), p.y()), rgbAt(face, p.x(), p.y())) << p.x() << "," << p.y();
    // The upper left corner is rounded: outside the frame the background shows.
    EXPECT_EQ(rgbAt(window, 1, 1), rgbAt(look.pieces.diagram, 1, 1));

    LookChoice none;
    none.theme = cpText("Прозорий");
    useScreen(1024, 768, none);
    // The screen size is unchanged, so this is the same point that showed the face above; under
    // this theme the background piece must show there instead.
    const QPoint middle(window.width() / 2, window.height() / 4);
    EXPECT_EQ(rgbAt(diagram.picture(), middle.x(), middle.y()), rgbAt(look.pieces.diagram, middle.x(), middle.y()));
}

TEST_F(Diagram, ProgressTextTakesTheColourStepOfF4)
{
    diagram.DrawFlower(12, 0, false);
    diagram.ShowProgress(8, 2, "6");
    const QImage& layer = diagram.flowerLayer();
    // Only the left third of the layer is counted, so pixels of the same colours elsewhere cannot
    // decide the result.
    const QRect box(0, 0, layer.width() / 3, layer.height());
    EXPECT_GT(pixelsOf(layer, rgb(0, 125, 0), box), 0);
    // The step has to repaint the text already shown: the old colour must be gone from the box,
    // not merely joined by the new one, which is 25 higher in green and blue.
    diagram.nextProgressColour();
    EXPECT_EQ(pixelsOf(diagram.flowerLayer(), rgb(0, 125, 0), box), 0);
    EXPECT_GT(pixelsOf(diagram.flowerLayer(), rgb(0, 150, 25), box), 0);
}

TEST_F(Diagram, NoBestTextLeavesTheLayerAlone)
{
    diagram.DrawFlower(12, 0, false);
    // A copy with its own pixels; a reference to the layer would follow the drawing and the
    // comparison would find no difference.
    const QImage before = diagram.flowerLayer().copy();
    diagram.ShowBest("");
    EXPECT_EQ(differingPixels(before, diagram.flowerLayer(), before.rect()), 0);
    diagram.ShowBest("7");
    EXPECT_GT(differingPixels(before, diagram.flowerLayer(), before.rect()), 0);
}

TEST_F(Diagram, SpinShowsThePromptOnceTheAnglePassesSixPi)
{
    // Each mode is tried on both sides of its own threshold: training turns between ticks 75 and
    // 76, credit between 78 and 79.
    const struct {
        TWorkMode mode;
        int tick;
        bool prompt;
    } cases[] = {{TWorkMode::Training, 11, false}, {TWorkMode::Training, 75, false}, {TWorkMode::Training, 76, true},
                 {TWorkMode::Credit, 78, false},   {TWorkMode::Credit, 79, true}};
    for (const auto& c : cases) {
        // SpinFrame is given only the tick, so the mode has to be set by drawing its icon first.
        diagram.DrawModeIcon(c.mode, 0);
        EXPECT_EQ(diagram.SpinFrame(c.tick), c.prompt) << static_cast<int>(c.mode) << " tick " << c.tick;
    }
}

TEST_F(Diagram, SpinDrawsOnlyInTheIconArea)
{
    diagram.DrawFlower(6, 6, false);
    diagram.DrawModeIcon(TWorkMode::ControlWork, 0);
    diagram.ComposeDiagram();
    const QImage before = diagram.picture().copy();
    const QImage layer = diagram.flowerLayer().copy();
    diagram.SpinFrame(30);
    const ScreenLayout& l = look.layout;
    // The icon's place in window pixels, scaled from the layout's units, so the test holds for the
    // screen's own proportions.
    const QRect icon(l.x(18), l.y(112), l.x(45), l.y(45));
    EXPECT_GT(differingPixels(before, diagram.picture(), icon), 0);
    QImage outside = diagram.picture().copy();
    {
        // Puts the old icon area back over the new picture, so any difference left lies outside
        // it. The inner block ends the painter before the image is read.
        QPainter p(&outside);
        p.drawImage(icon.topLeft(), before.copy(icon));
    }
    EXPECT_EQ(differingPixels(before, outside, before.rect()), 0);
    // The spin belongs to the window picture only; if it marked the layer, the next ComposeDiagram
    // would bring the marks back.
    EXPECT_EQ(differingPixels(layer, diagram.flowerLayer(), layer.rect()), 0);
}

TEST_F(Diagram, EveryRevealFrameStartsFromTheKeptPictureAndTheSignGrows)
{
    const FinalResult noGrade{TWorkMode::Monitoring, 12, 0, false, 0};
    diagram.DrawFlower(5, 5, false);
    diagram.DrawModeIcon(TWorkMode::Monitoring, 0);
    // A second diagram with the same flower runs on to frame 60 and then returns to frame 5. It
    // must match the one that stopped at 5, which it could not if frames were painted over each
    // other.
    FlowerDiagram other(testFonts());
    other.setLook(look);
    other.DrawFlower(5, 5, false);
    other.DrawModeIcon(TWorkMode::Monitoring, 0);

    for (int a = 0; a <= 5; ++a) diagram.RevealResult(a, noGrade);
    const QImage fifth = diagram.picture().copy();
    for (int a = 0; a <= 60; ++a) other.RevealResult(a, noGrade);
    const QImage sixtieth = other.picture().copy();
    other.RevealResult(5, noGrade);
    EXPECT_EQ(differingPixels(fifth, other.picture(), fifth.rect()), 0);

    const QRgb yellow = rgb(255, 255, 0);
    EXPECT_GT(pixelsOf(sixtieth, yellow, sixtieth.rect()), 4 * pixelsOf(fifth, yellow, fifth.rect()));
}

TEST_F(Diagram, FinalResultStaysOnTheLayer)
{
    diagram.DrawFlower(5, 5, false);
    const FinalResult graded{TWorkMode::Training, 12, 9, true, 0};
    for (int a = 0; a < FlowerDiagram::kRevealFrames; ++a) diagram.RevealResult(a, graded);
    diagram.ShowFinalResult(graded);
    const QImage& layer = diagram.flowerLayer();
    const FlowerGeometry& g = diagram.geometry();
    // The square around the disc in layer pixels, twice the radius on each side.
    const QRect disc(std::lround(g.cx) - g.discRadius(), std::lround(g.cy) - g.discRadius(), 2 * g.discRadius(),
                     2 * g.discRadius());
    EXPECT_GT(pixelsOf(layer, rgb(255, 255, 0), disc), 0);
    EXPECT_GT(pixelsOf(layer, rgb(0, 0, 96), disc), 0); // the grade's outline
    EXPECT_GT(pixelsOf(layer, rgb(220, 220, 220), layer.rect()), 0); // the grading scale
    // Composing rebuilds the window from the layer, so yellow found afterwards shows that the sign
    // was really kept there and not just left from the last reveal frame.
    diagram.ComposeDiagram();
    EXPECT_GT(pixelsOf(diagram.picture(), rgb(255, 255, 0), diagram.picture().rect()), 0);
}

// The grade and the check mark read on every disc they stand on: green after
// a run without errors, orange after one with some, pink where the disc is
// never filled (monitoring). The check mark is drawn whatever symbol fonts
// the computer has.
TEST_F(Diagram, TheFinalSignReadsOnItsDisc)
{
    struct Case {
        const char* what;
        TWorkMode mode;
        int errors;
        FinalResult result;
    };
    const Case cases[] = {
        {"a grade on green", TWorkMode::Training, 0, {TWorkMode::Training, 12, 12, true, 0}},
        {"a grade on orange", TWorkMode::Training, 5, {TWorkMode::Training, 12, 7, true, 0}},
        {"a two-digit grade on green", TWorkMode::Training, 0, {TWorkMode::Training, 100, 100, true, 0}},
        {"the check mark on pink", TWorkMode::Monitoring, 0, {TWorkMode::Monitoring, 12, 0, false, 0}},
    };
    for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(screen.width()));
            useScreen(screen.width(), screen.height());
            diagram.DrawFlower(5, 5, false);
            diagram.DrawModeIcon(c.mode, 0);
            // Monitoring skips the progress, so its disc keeps the flower's own pink; the other
            // modes fill it green, or half orange for 5 errors of 10.
            if (c.mode != TWorkMode::Monitoring) diagram.ShowProgress(10, c.errors, cpText(""));
            diagram.ComposeDiagram();
            const FlowerGeometry& g = diagram.geometry();
            const int r = g.discRadius() / 3;
            const QPoint centre(static_cast<int>(std::lround(g.cx / 3)), static_cast<int>(std::lround(g.cy / 3)));
            // A square of side r about the centre stays inside the disc: with r = 60 its corners
            // are about 42 pixels away.
            const QRect inside(centre - QPoint(r / 2, r / 2), QSize(r, r));
            // The ground: the disc beside its centre, where no sector line runs.
            const QColor ground = diagram.picture().pixelColor(centre + QPoint(-r / 2, r / 3));
            // The ground had to be read before this loop, since the sign is drawn over the disc.
            // Its point lies about 146 degrees clockwise, so with 5 errors of 10, a sector of 180
            // degrees, it is orange.
            for (int a = 0; a < FlowerDiagram::kRevealFrames; ++a) diagram.RevealResult(a, c.result);
            diagram.ShowFinalResult(c.result);
            const QImage& shown = diagram.picture();
            // Pictures are saved only when the variable names a folder. The case number in the
            // name comes from the address of c, so c must stay a reference into the array.
            if (const char* folder = std::getenv("SOT_SCREENSHOTS"))
                shown.save(QString("%1/final-sign-%2-%3.png").arg(folder).arg(&c - cases).arg(screen.width()));
            // Two equal colours have the ratio 1, so the search starts from no contrast at all and
            // keeps the best pixel of the square, be it the sign's fill or its outline.
            double best = 1;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    best = std::max(best, contrastRatio(shown.pixelColor(x, y), ground));
            EXPECT_GE(best, kTextContrast);
            // Keeps the contrast from being reached by giving up the fill colour: the yellow must
            // still be there beside whatever outline makes it readable.
            EXPECT_GT(pixelsOf(shown, rgb(255, 255, 0), inside), 0) << "the sign keeps its yellow";
        }
}

} // namespace
