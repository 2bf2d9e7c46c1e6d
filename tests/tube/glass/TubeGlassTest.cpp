#include "TubeProbe.h"
#include "pixels/PictureScaler.h"

#include <gtest/gtest.h>

// The warp onto the glass, the shading and the switched-off picture.

namespace
{
constexpr int W = TubeFixture::width, H = TubeFixture::height;

size_t at (int x, int y) { return (size_t) y * (size_t) W + (size_t) x; }

void paintScreen (juce::Image& screen, int whiteColumn)
{
    screen.clear (screen.getBounds(), juce::Colours::black);
    screen.clear ({ whiteColumn, 0, 1, 480 }, juce::Colours::white);
}
} // namespace

TEST (TubeGlass, WarpMapsTheCentreAndCutsTheCorners)
{
    TubeFixture f;
    auto probe = f.probe();
    const auto& map = probe.warpMap();
    ASSERT_EQ (map.size(), (size_t) (W * H));

    for (const auto& [x, y] : { std::pair { 0, 0 }, std::pair { W - 1, 0 }, std::pair { 0, H - 1 }, std::pair { W - 1, H - 1 } })
        EXPECT_EQ (map[at (x, y)], -2) << x << "," << y;

    EXPECT_EQ (map[at (322, 241)], 240 * 640 + 320);
    EXPECT_NEAR (probe.shade (at (322, 241)), 0.8f, 0.01f); // odd rows are scan-line dimmed
    EXPECT_NEAR (probe.shade (at (322, 240)), 1.0f, 0.01f);

    // The picture bulges: on the middle row its left edge reaches the glass's edge, on
    // the top picture rows it lies well inside.
    const auto firstPictureColumn = [&] (int y)
    {
        for (int x = 0; x < W; ++x)
            if (map[at (x, y)] >= 0)
                return x;
        return W;
    };
    EXPECT_LE (firstPictureColumn (241), 1);
    EXPECT_GT (firstPictureColumn (40), 10);
}

TEST (TubeGlass, CornersShowTheCabinetOnceItArrives)
{
    TubeFixture f;
    f.tick();
    EXPECT_EQ (f.tube->frame().getPixelAt (0, 0), juce::Colour (0xff0a0a09));

    juce::Image cabinet (juce::Image::RGB, W, H, true);
    cabinet.clear (cabinet.getBounds(), juce::Colour (0xff336699));
    f.tube->setBackdrop (cabinet);
    f.tick();
    EXPECT_EQ (f.tube->frame().getPixelAt (0, 0), juce::Colour (0xff336699));
    EXPECT_EQ (f.tube->frame().getPixelAt (W - 1, H - 1), juce::Colour (0xff336699));
}

TEST (TubeGlass, SoftFocusSplitsRedLeftAndBlueRight)
{
    for (const float focus : { 0.0f, 7.0f })
    {
        TubeFixture f;
        f.set ("focus", focus);
        f.run (1.0);
        auto probe = f.probe();

        paintScreen (probe.screen(), 320);
        probe.shadeScreen();

        const auto& frame = f.tube->frame();
        const auto left = frame.getPixelAt (321, 240);  // shows screen column 319
        const auto right = frame.getPixelAt (323, 240); // shows screen column 321
        ASSERT_EQ (probe.warpMap()[at (321, 240)] % 640, 319);
        ASSERT_EQ (probe.warpMap()[at (323, 240)] % 640, 321);

        if (focus == 0.0f)
        {
            EXPECT_GT (left.getRed(), left.getBlue() + 100) << "red fringe on the left";
            EXPECT_GT (right.getBlue(), right.getRed() + 100) << "blue fringe on the right";
        }
        else
        {
            EXPECT_LT (std::abs (left.getRed() - left.getBlue()), 30);
            EXPECT_LT (std::abs (right.getRed() - right.getBlue()), 30);
        }
    }
}

// Every picture pixel follows sheen + lift + (value + glow share) · shade · flicker · grille,
// whether it is shaded in a group of four or as one of the last pixels of a row.
TEST (TubeGlass, ShadingFollowsItsFormulaEverywhereInTheRow)
{
    const int width = 647; // three pixels per row beyond the groups of four
    TubeFixture f (48000.0, [] (VantorelleProcessor& p)
    {
        testing_support::setPlain (p, "focus", 7.0f);
        testing_support::setPlain (p, "bright", 0.0f);
    }, width, 485);
    f.run (1.0);
    auto probe = f.probe();

    probe.screen().clear (probe.screen().getBounds(), juce::Colour (100, 100, 100));
    probe.seedRandom (99);
    probe.shadeScreen();

    const auto flicker = 0.97f + 0.03f * juce::Random (99).nextFloat();
    const auto glowAmount = 0.35f * (1.0f - 0.8f * 1.0f);
    const float grille[3][3] = { { 1.04f, 0.98f, 0.98f }, { 0.98f, 1.04f, 0.98f }, { 0.98f, 0.98f, 1.04f } };
    const float lift[3] = { 2.5f, 5.0f, 4.5f };

    int checked = 0;
    for (int y : { 5, 120, 242, 243, 480 })
        for (int x : { 0, 1, 2, 3, 100, 101, 102, 103, 643, 644, 645, 646 })
        {
            const auto i = (size_t) y * (size_t) width + (size_t) x;
            const auto s = probe.warpMap()[i];
            const auto pixel = f.tube->frame().getPixelAt (x, y);
            const int actual[3] = { pixel.getRed(), pixel.getGreen(), pixel.getBlue() };

            for (int c = 0; c < 3; ++c)
            {
                float expected;
                if (s >= 0)
                    expected = probe.sheen (i) + lift[c] + (100.0f + glowAmount * 100.0f) * probe.shade (i) * flicker * grille[x % 3][c];
                else if (s == -1)
                    expected = probe.sheen (i) * probe.shade (i);
                else
                    expected = (float) juce::Colour (0xff0a0a09).getPixelARGB().getRed();

                if (s == -2)
                    continue; // the cabinet colour, checked elsewhere
                ASSERT_NEAR (actual[c], juce::jlimit (0.0f, 255.0f, std::floor (expected)), 1.0f) << x << "," << y << " channel " << c;
                ++checked;
            }
        }
    EXPECT_GT (checked, 100);
}

// Switched off, the picture is kept from frame to frame, and drawn again whenever what it
// shows may have changed: a new backdrop, or frames drawn switched on in between.
TEST (TubeGlass, SwitchedOffIsBlackWithTheCabinetInTheCorners)
{
    TubeFixture f (48000.0, [] (VantorelleProcessor& p) { testing_support::setPlain (p, "power", 0.0f); });
    const auto expectSwitchedOff = [&f] (bool withBackdrop, const char* when)
    {
        const auto& frame = f.tube->frame();
        const auto& map = f.probe().warpMap();
        for (int y = 0; y < H; y += 7)
            for (int x = 0; x < W; x += 5)
            {
                const auto expected = (withBackdrop && map[at (x, y)] == -2) ? juce::Colour (0xff804020) : juce::Colour (0xff000000);
                ASSERT_EQ (frame.getPixelAt (x, y), expected) << x << "," << y << ", " << when;
            }
    };

    f.run (0.1);
    expectSwitchedOff (false, "without a backdrop");

    juce::Image cabinet (juce::Image::ARGB, W, H, true);
    cabinet.clear (cabinet.getBounds(), juce::Colour (0xff804020));
    f.tube->setBackdrop (cabinet);
    f.tick();
    expectSwitchedOff (true, "with a backdrop");

    f.set ("power", 1.0f);
    f.run (1.5);
    ASSERT_TRUE (f.probe().powered());
    f.set ("power", 0.0f);
    f.run (1.0);
    ASSERT_FALSE (f.probe().powered());
    expectSwitchedOff (true, "switched on and off again");
}

TEST (TubeGlass, ZeroSizeTubePaintsBlack)
{
    auto processor = testing_support::makeProcessor();
    Tube tube (*processor, [] { return 0.0; });
    tube.setSize (0, 0);
    tube.tickAt (20.0);
    EXPECT_TRUE (tube.frame().isNull());

    juce::Image canvas (juce::Image::ARGB, 8, 8, true);
    canvas.clear (canvas.getBounds(), juce::Colours::red);
    tube.setBounds (0, 0, 0, 0);
    {
        juce::Graphics g (canvas);
        tube.paint (g);
    }
    EXPECT_EQ (canvas.getPixelAt (3, 3), juce::Colour (0xff000000));
}

namespace
{
/** Feeds two tubes the same audio and noise through every kind of picture and expects
    their frames to match byte for byte: switching on, WAVE at two sweeps, X-Y, LAB, the
    rainbow channel, the test card (with its channel changes) and a held picture. */
void expectTheSameFrames (TubeFixture& one, TubeFixture& other)
{
    for (auto* f : { &one, &other })
    {
        f->probe().seedRandom (7);
        f->signal = [] (juce::int64 n, int ch) { return 0.6f * (float) std::sin ((ch == 0 ? 0.05 : 0.071) * (double) n); };
    }

    const auto framesMatch = [&]
    {
        const juce::Image::BitmapData a (one.tube->frame(), juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (other.tube->frame(), juce::Image::BitmapData::readOnly);
        for (int y = 0; y < H; ++y)
            if (std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (size_t) W * 4) != 0)
                return false;
        return true;
    };

    const std::vector<std::pair<const char*, float>> steps { { "sweep", 0.0f }, { "sweep", 8.0f }, { "display", 1.0f }, { "display", 2.0f },
                                                             { "channel", 5.0f }, { "channel", 6.0f }, { "hold", 1.0f } };
    int frame = 0;
    for (const auto& [id, value] : steps)
    {
        for (auto* f : { &one, &other })
            f->set (id, value);

        for (int i = 0; i < 40; ++i, ++frame)
        {
            one.tick();
            other.tick();
            ASSERT_TRUE (framesMatch()) << "frame " << frame << " after setting " << id << " to " << value;
        }
    }
}
} // namespace

TEST (TubeGlass, TheHelperThreadChangesNoPixelOfAnyFrame)
{
    // One tube drawing each frame alone and one sharing the per-pixel passes with its
    // helper thread.
    TubeFixture shared, alone;
    shared.tube->useHelperThread (Tube::HelperThread::always);
    alone.tube->useHelperThread (Tube::HelperThread::never);
    expectTheSameFrames (shared, alone);
}

TEST (TubeGlass, TheWideRowsChangeNoPixelOfAnyFrame)
{
    if (! pixels::widerows::available())
        GTEST_SKIP() << "this processor has no AVX2, so the tube never uses the wide rows";

    // The glass is 644 pixels wide, so each row also ends in pixels too few for the wide
    // rows, and its rounded corners and rim interrupt them.
    TubeFixture wide, plain;
    wide.tube->useWideRows (true);
    plain.tube->useWideRows (false);
    expectTheSameFrames (wide, plain);
}

TEST (TubeGlass, ZoomedOutTheFrameIsDrawnForTheDevicePixelsAndKeepsThePicture)
{
    // One tube shown at zoom 0.9 and one at the design size, fed the same: the zoomed one
    // draws its frames for the 580 × 435 device pixels it covers, and paint blits them;
    // they look like the design-size frames scaled down.
    constexpr float zoom = 0.9f;
    TubeFixture designSize, zoomed;
    for (auto* f : { &designSize, &zoomed })
    {
        f->probe().seedRandom (3);
        f->sine (440.0);
        f->set ("sweep", 2.0f);
    }

    juce::Image window (juce::Image::ARGB, 580, 435, true, juce::SoftwareImageType());
    const auto paintZoomed = [&]
    {
        juce::Graphics g (window);
        g.addTransform (juce::AffineTransform::scale (zoom));
        zoomed.tube->paint (g);
    };

    paintZoomed(); // the first paint asks for the zoom; the next frame takes it on
    for (int i = 0; i < 90; ++i)
    {
        designSize.tick();
        zoomed.tick();
    }

    const auto& frame = zoomed.tube->frame();
    ASSERT_EQ (frame.getWidth(), 580);
    ASSERT_EQ (frame.getHeight(), 435);

    // Painted 1:1, without resampling.
    paintZoomed();
    for (int y = 0; y < 435; y += 7)
        for (int x = 0; x < 580; x += 3)
            ASSERT_EQ (window.getPixelAt (x, y).getARGB() | 0xff000000u, frame.getPixelAt (x, y).getARGB()) << x << "," << y;

    // The same picture as the design-size frame filtered down: the glass, the corners,
    // the trace. The zoomed frame samples the picture where the scaled one filters it,
    // so the trace's edges land a little differently: the pictures are compared as
    // 10 × 10 block means, which differ by about 0.6 on average and 15 where the trace
    // is steepest. Both are written out to be looked at.
    pixels::PictureScaler scaler;
    const auto& reference = scaler.scale (designSize.tube->frame(), zoom, {});
    double largestDifference = 0.0, totalDifference = 0.0;
    int blocks = 0;
    for (int by = 0; by + 10 <= 435; by += 10)
        for (int bx = 0; bx + 10 <= 580; bx += 10, ++blocks)
        {
            double a[3] {}, b[3] {};
            for (int y = by; y < by + 10; ++y)
                for (int x = bx; x < bx + 10; ++x)
                {
                    const auto p = frame.getPixelAt (x, y), q = reference.getPixelAt (x, y);
                    const juce::uint8 pc[3] = { p.getRed(), p.getGreen(), p.getBlue() }, qc[3] = { q.getRed(), q.getGreen(), q.getBlue() };
                    for (int c = 0; c < 3; ++c)
                    {
                        a[c] += pc[c] / 100.0;
                        b[c] += qc[c] / 100.0;
                    }
                }
            for (int c = 0; c < 3; ++c)
            {
                largestDifference = std::max (largestDifference, std::abs (a[c] - b[c]));
                totalDifference += std::abs (a[c] - b[c]);
            }
        }

    const auto meanDifference = totalDifference / (3.0 * blocks);
    juce::File (TUBE_PICTURES_OUT).createDirectory();
    juce::PNGImageFormat png;
    for (const auto& [image, name] : { std::pair { &frame, "zoomed-frame.png" }, std::pair { &reference, "zoomed-reference.png" } })
    {
        juce::FileOutputStream out (juce::File (TUBE_PICTURES_OUT).getChildFile (name));
        out.setPosition (0);
        out.truncate();
        png.writeImageToStream (*image, out);
    }
    EXPECT_LT (meanDifference, 1.0);
    EXPECT_LT (largestDifference, 20.0);
}
