// The "Pen" and "Brush" categories of the property grid: entries, their texts, and reading them back.
#include <gtest/gtest.h>

#include "quorvi/grid_test_util.h"
#include "quorvi/ybrush.h"
#include "quorvi/ymbraproperties.h"
#include "quorvi/ypen.h"

namespace {

using Lines = std::vector<std::string>;

// Joins the labels of a named entry's choices in their stored order, separated by commas with no
// spaces, so three labels give "Round,Square,Butt". The entry must exist, because the pointer from
// GetPropertyByName is used without a check.
std::string Choices(wxPropertyGrid* grid, const char* name) {
    std::string out;
    const wxPGChoices& choices = grid->GetPropertyByName(name)->GetChoices();
    // The comma is put in front of every label except the first, so one choice gives just its
    // label and no choices give an empty string.
    for (unsigned int i = 0; i < choices.GetCount(); ++i) out += (i ? "," : "") + choices.GetLabel(i).utf8_string();
    return out;
}

}  // namespace

// A default pen adds one category line and then nine entries, each written as name|label|shown
// text in the grid's order; these shown texts are the defaults the later tests compare against.
TEST(GridPen, EntriesOfADefaultPen) {
    grid_test::Grid grid;
    YmbraPen pen;
    pen.AddProperties(grid.get());
    EXPECT_EQ(grid_test::Lines(grid.get()), (Lines{
                                                "[Pen]",
                                                "Pen_Width|Width|0.5",
                                                "Pen_UniformWidth|Uniform Width|True",
                                                "Pen_DashSize|Dash Sizes|0",
                                                "Pen_GapSizes|Gap Sizes|0",
                                                "Pen_Color|Color|(0,0,0)",
                                                "Pen_Opacity|Opacity|255",
                                                "Pen_Cap|Cap|Butt",
                                                "Pen_Join|Join|Miter",
                                                "Pen_Style|Style|Solid",
                                            }));
    // The order of the choices is checked as well as their labels, because the round trips below
    // depend on each label matching one stored number.
    EXPECT_EQ(Choices(grid.get(), "Pen_Cap"), "Round,Square,Butt");
    EXPECT_EQ(Choices(grid.get(), "Pen_Join"), "Miter,Round,Bevel");
    EXPECT_EQ(Choices(grid.get(), "Pen_Style"), "Solid,Transparent");
}

// Every pen field is set away from its default, written into a grid, and then read into a second,
// default pen, so a match below can only come from AddProperties and OnPropertiesChanged agreeing
// on entry names and conversions.
TEST(GridPen, ReadsEveryEntryBack) {
    YmbraPen source;
    source.SetWidth(2.25);
    source.SetUniformWidth(false);
    PArrayFloat64 dashes, gaps;
    dashes.Add(3), dashes.Add(1.5);
    gaps.Add(1);
    source.SetDashes(dashes, gaps);
    // The checks read red 10 and alpha 40 back. The Color entry shows only three parts, and the
    // typed opacity below ends up in alpha, so alpha travels through the Opacity entry.
    source.SetColor(PGColor(10, 20, 30, 40));
    source.SetCap(YMBRA_PEN_CAP_SQUARE);
    source.SetJoin(YMBRA_PEN_JOIN_BEVEL);
    source.SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);

    grid_test::Grid grid;
    source.AddProperties(grid.get());
    YmbraPen target;
    // target still has its defaults, and each value set on source differs from them, so a read
    // that skipped an entry would fail its check.
    target.OnPropertiesChanged(grid.get());
    EXPECT_EQ(target.GetWidth(), 2.25);
    EXPECT_FALSE(target.GetUniformWidth());
    EXPECT_TRUE(target.GetDashSizes() == dashes);
    EXPECT_TRUE(target.GetGapSizes() == gaps);
    const PGColor c = target.GetColor();
    EXPECT_EQ(c.alpha, 40);
    EXPECT_EQ(c.red, 10);
    EXPECT_EQ(c.blue, 30);
    EXPECT_EQ(target.GetCap(), YMBRA_PEN_CAP_SQUARE);
    EXPECT_EQ(target.GetJoin(), YMBRA_PEN_JOIN_BEVEL);
    EXPECT_EQ(target.GetStyle(), YMBRA_PEN_STYLE_TRANSPARENT);

    // Typed values: the opacity keeps its low 8 bits, a round cap is 1, lists parse.
    EXPECT_TRUE(grid_test::Type(grid.get(), "Pen_Opacity", "300"));
    // The label "Round" is typed, and the read stores its number, YMBRA_PEN_CAP_ROUND.
    EXPECT_TRUE(grid_test::Type(grid.get(), "Pen_Cap", "Round"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "Pen_DashSize", "4 5"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "Pen_Color", "(200,100,50)"));
    // The same grid is read again, so entries not typed above keep the values source wrote into
    // it.
    target.OnPropertiesChanged(grid.get());
    // 300 is 0x12C; keeping its low 8 bits leaves 0x2C, which is 300 - 256 = 44.
    EXPECT_EQ(target.GetColor().alpha, 44);
    // The typed colour text sets red, green and blue, while alpha still comes from the Opacity
    // entry typed above.
    EXPECT_EQ(target.GetColor().red, 200);
    EXPECT_EQ(target.GetCap(), YMBRA_PEN_CAP_ROUND);
    // The text "4 5" is read as two numbers, so the dash list now holds two sizes in place of the
    // earlier 3 and 1.5.
    EXPECT_EQ(target.GetDashSizes().GetCount(), 2u);
}

// Numbers outside the choices show the fall-back choice and read back as its value.
TEST(GridPen, UnknownSettingsShowTheFallBack) {
    YmbraPen pen;
    // The test treats 7, -1 and 0 as matching no choice. The grid then shows Butt, Miter and
    // Solid, the same labels a default pen shows.
    pen.SetCap(7);
    pen.SetJoin(-1);
    pen.SetStyle(0);
    grid_test::Grid grid;
    pen.AddProperties(grid.get());
    EXPECT_EQ(grid->GetPropertyByName("Pen_Cap")->GetValueAsString(), "Butt");
    EXPECT_EQ(grid->GetPropertyByName("Pen_Join")->GetValueAsString(), "Miter");
    EXPECT_EQ(grid->GetPropertyByName("Pen_Style")->GetValueAsString(), "Solid");
    // Reading back stores the number of the label that was shown, so the out-of-range settings are
    // replaced rather than kept.
    pen.OnPropertiesChanged(grid.get());
    EXPECT_EQ(pen.GetCap(), YMBRA_PEN_CAP_BUTT);
    EXPECT_EQ(pen.GetJoin(), YMBRA_PEN_JOIN_MITER);
    EXPECT_EQ(pen.GetStyle(), YMBRA_PEN_STYLE_SOLID);
}

// Each gradient point shows as a parent line "40; 40" followed by its X and Y children, so one
// point takes three lines. An empty image shows empty text. Colour stops show as bracketed groups,
// each a leading number, a colour triple and a trailing number, separated by two spaces.
TEST(GridBrush, EntriesOfADefaultBrush) {
    grid_test::Grid grid;
    YmbraBrush brush;
    brush.AddProperties(grid.get());
    EXPECT_EQ(grid_test::Lines(grid.get()),
              (Lines{
                  "[Brush]",
                  "Brush_Color|Color|(255,255,255)",
                  "Brush_Opacity|Opacity|255",
                  "Brush_Style|Style|Solid",
                  "Brush_GradientStyle|Gradient Style|Radial",
                  "Brush_GradientPoint1|Gradient Point 1|40; 40",
                  "Brush_GradientPoint1.X|X|40",
                  "Brush_GradientPoint1.Y|Y|40",
                  "Brush_GradientPoint2|Gradient Point 2|40; 40",
                  "Brush_GradientPoint2.X|X|40",
                  "Brush_GradientPoint2.Y|Y|40",
                  "Brush_GradientRadius1|Gradient Radius 1|1",
                  "Brush_GradientRadius2|Gradient Radius 2|40",
                  "Brush_GradientColorStops|Gradient Color Stops|[50, (255, 0, 0), 128]  [100, (0, 0, 0), 255]",
                  "Brush_HatchStyle|Hatch Style|Diagonal Cross",
                  "Brush_HatchColor|Hatch Color|(255,0,0)",
                  "Brush_HatchOpacity|Hatch Opacity|255",
                  "Brush_HatchScale|Hatch Scale|1",
                  "Brush_ImagePattern|Image Pattern|",
                  "Brush_ImageOpacity|Image Opacity|255",
                  "Brush_ImageScale|Image Scale|1",
                  "Brush_ImageRotation|Image Rotation|0",
              }));
    EXPECT_EQ(Choices(grid.get(), "Brush_Style"), "Solid,Transparent,Gradient,Hatch,Image Pattern");
    EXPECT_EQ(Choices(grid.get(), "Brush_GradientStyle"), "Radial,Linear");
    // Only the number of hatch choices is checked. The 61 choices match the hatch numbers 0 to 60
    // that EveryStyleRoundTrips loops over.
    EXPECT_EQ(grid->GetPropertyByName("Brush_HatchStyle")->GetChoices().GetCount(), 61u);
}

TEST(GridBrush, ReadsEveryEntryBack) {
    YmbraBrush source;
    source.SetColor(PGColor(1, 2, 3, 4));
    source.SetStyle(YMBRA_BRUSH_HATCH);
    source.SetGradientStyle(YMBRA_GRADIENT_LINEAR);
    // The second point's y of 40.5 checks that a fractional coordinate survives the point's text
    // form.
    source.SetGradientPoints(PGPoint(10, 20), PGPoint(30, 40.5));
    source.SetGradientRadii(2, 3);
    YmbraColorStopArray stops;
    stops.Add(25, PGColor(9, 8, 7, 6));
    source.SetColorStops(stops);
    source.SetHatchColor(PGColor(50, 60, 70, 80));
    source.SetHatchScale(0.5);
    // 60 is the highest hatch number, the last of the 61 choices.
    source.SetHatchStyle(60);
    PGImage image;
    // This is a 2x1 image: rgb has three bytes per pixel, so the first pixel is (255,0,0) and the
    // second is (0,0,255); alpha has one byte per pixel.
    const uint8_t rgb[] = {255, 0, 0, 0, 0, 255};
    const uint8_t alpha[] = {255, 128};
    image.SetFromRgbAlpha(rgb, alpha, 2, 1);
    source.SetImage(image);
    // 300 is above 255 on purpose; unlike the pen's opacity and the hatch opacity, the image
    // opacity reads back as the whole integer.
    source.SetImageOpacity(300);
    source.SetImageScale(2);
    source.SetImageRotation(45);

    grid_test::Grid grid;
    source.AddProperties(grid.get());
    YmbraBrush target;
    target.OnPropertiesChanged(grid.get());
    EXPECT_EQ(target.GetColor().red, 1);
    EXPECT_EQ(target.GetColor().alpha, 4);
    EXPECT_EQ(target.GetStyle(), YMBRA_BRUSH_HATCH);
    EXPECT_EQ(target.GetGradientStyle(), YMBRA_GRADIENT_LINEAR);
    EXPECT_EQ(target.GetGradientPoint2().y, 40.5);
    EXPECT_EQ(target.GetGradientRadius2(), 3);
    EXPECT_TRUE(target.GetColorStops() == stops);
    EXPECT_EQ(target.GetHatchColor().green, 60);
    EXPECT_EQ(target.GetHatchColor().alpha, 80);
    EXPECT_EQ(target.GetHatchScale(), 0.5);
    EXPECT_EQ(target.GetHatchStyle(), 60);
    // ASSERT stops the test if the image was lost, before the pixel data below is indexed.
    ASSERT_EQ(target.GetImage().GetWidth(), 2);
    PGImage read = target.GetImage();
    // In ARGB layout each pixel takes four bytes in the order A,R,G,B. The second pixel starts at
    // 1*4 = 4, so index 4 is its alpha and index 4+3 = 7 is its blue.
    read.ConvertLayout(PGIMAGE_LAYOUT_ARGB);
    EXPECT_EQ(read.GetData()[4], 128);  // second pixel's alpha
    EXPECT_EQ(read.GetData()[7], 255);  // second pixel's blue
    EXPECT_EQ(target.GetImageOpacity(), 300);  // the whole integer
    EXPECT_EQ(target.GetImageScale(), 2);
    EXPECT_EQ(target.GetImageRotation(), 45);
}

TEST(GridBrush, FallBacksAndTypedValues) {
    YmbraBrush brush;
    // 7 and 99 match no brush style and no hatch choice. The read-back below stores
    // YMBRA_BRUSH_SOLID and hatch 5, which shows that the Diagonal Cross fallback carries the
    // number 5.
    brush.SetStyle(7);
    brush.SetHatchStyle(99);
    grid_test::Grid grid;
    brush.AddProperties(grid.get());
    EXPECT_EQ(grid->GetPropertyByName("Brush_Style")->GetValueAsString(), "Solid");
    EXPECT_EQ(grid->GetPropertyByName("Brush_HatchStyle")->GetValueAsString(), "Diagonal Cross");
    brush.OnPropertiesChanged(grid.get());
    EXPECT_EQ(brush.GetStyle(), YMBRA_BRUSH_SOLID);
    EXPECT_EQ(brush.GetHatchStyle(), 5);
    // An empty image stays empty; a typed colour-stop text replaces the stops; opacity 256 is 0.
    EXPECT_EQ(brush.GetImage().GetWidth(), 0);
    // A well-formed stop text is accepted and replaces the default two stops with one.
    EXPECT_TRUE(grid_test::Type(grid.get(), "Brush_GradientColorStops", "[0, (1, 2, 3), 4]"));
    // A letter inside the colour makes Type return false, and the stop typed just before stays in
    // the grid, as the blue of 3 read below confirms.
    EXPECT_FALSE(grid_test::Type(grid.get(), "Brush_GradientColorStops", "[0, (1, x, 3), 4]"));
    // 256 is 0x100, whose low 8 bits are 0, so the hatch colour's alpha reads as 0.
    EXPECT_TRUE(grid_test::Type(grid.get(), "Brush_HatchOpacity", "256"));
    // 4294967297 is past the 32-bit range, so only part of it is kept even though 300 came through
    // whole above.
    EXPECT_TRUE(grid_test::Type(grid.get(), "Brush_ImageOpacity", "4294967297"));
    // Only the Y child of the point is typed; the X child keeps its default 40, as the last check
    // confirms.
    EXPECT_TRUE(grid_test::Type(grid.get(), "Brush_GradientPoint1.Y", "-5"));
    brush.OnPropertiesChanged(grid.get());
    ASSERT_EQ(brush.GetColorStops().GetCount(), 1u);
    EXPECT_EQ(brush.GetColorStops().Item(0)->color.blue, 3);
    EXPECT_EQ(brush.GetHatchColor().alpha, 0);
    EXPECT_EQ(brush.GetImageOpacity(), 1);  // the low 32 bits of 2^32 + 1
    EXPECT_EQ(brush.GetGradientPoint1().y, -5);
    EXPECT_EQ(brush.GetGradientPoint1().x, 40);
}

// Every hatch style and brush style is shown by its own name and read back as its own number.
TEST(GridBrush, EveryStyleRoundTrips) {
    // Hatch 0 runs with each of the five brush styles, and hatches 1 to 60 run only with
    // YMBRA_BRUSH_HATCH because of the skip below, giving 60 + 5 = 65 round trips instead of 305.
    for (int32_t hatch = 0; hatch < 61; ++hatch) {
        for (int32_t style : {YMBRA_BRUSH_TRANSPARENT, YMBRA_BRUSH_SOLID, YMBRA_BRUSH_GRADIENT, YMBRA_BRUSH_HATCH,
                              YMBRA_BRUSH_IMAGE_PATTERN}) {
            if (hatch > 0 && style != YMBRA_BRUSH_HATCH) continue;
            YmbraBrush source;
            source.SetHatchStyle(hatch);
            source.SetStyle(style);
            // Only gradient brushes get the linear style. The other brushes pass 0 and are
            // expected back as YMBRA_GRADIENT_RADIAL.
            source.SetGradientStyle(style == YMBRA_BRUSH_GRADIENT ? YMBRA_GRADIENT_LINEAR : 0);
            grid_test::Grid grid;
            source.AddProperties(grid.get());
            YmbraBrush target;
            // Starting target at -1, a number no pass uses, means a read that left the hatch
            // untouched shows up as -1 instead of passing by chance.
            target.SetHatchStyle(-1);
            target.OnPropertiesChanged(grid.get());
            EXPECT_EQ(target.GetHatchStyle(), hatch);
            EXPECT_EQ(target.GetStyle(), style);
            EXPECT_EQ(target.GetGradientStyle(),
                      style == YMBRA_BRUSH_GRADIENT ? YMBRA_GRADIENT_LINEAR : YMBRA_GRADIENT_RADIAL);
        }
    }
}
