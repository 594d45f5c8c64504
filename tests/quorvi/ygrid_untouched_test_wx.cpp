// Showing an object in the property grid and reading the untouched entries back changes nothing
// that the dashboard file would store.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>

#include "base/xmlwrite.h"
#include "quorvi/grid_lines_test_util.h"
#include "quorvi/grid_test_util.h"
#include "quorvi/yboard.h"
#include "quorvi/ycontainer.h"
#include "quorvi/yellipse.h"
#include "quorvi/ylayer.h"
#include "quorvi/yrectangle.h"
#include "quorvi/yroundrectangle.h"
#include "quorvi/yxmlfile.h"

using grid_test::DocumentText;
using grid_test::ReadBackUntouched;
using grid_test::TypeInto;

namespace {

// A 2 x 2 image whose pixels are partly transparent.
PGImage Translucent() {
    // Builds a 2 x 2 ARGB image, copying the 16-byte table into its data byte for byte.
    PGImage image;
    image.Create(2, 2, PGIMAGE_LAYOUT_ARGB);
    const uint8_t argb[16] = {128, 200, 100, 50, 1, 255, 255, 255, 0, 0, 0, 0, 255, 10, 20, 30};
    for (int i = 0; i < 16; i++) image.GetData()[i] = argb[i];
    return image;
}

}  // namespace

// Board, layer and container entries are changed through the grid, and brush, pen and shape fields
// are set directly; reading back the untouched entries must leave the written document unchanged.
TEST(GridUntouched, ReadingBackUnchangedEntriesKeepsTheFile) {
    Ymbraboard board;
    TypeInto(board, {{"Dashboard_Version", "1.2"},
                     {"Dashboard_OpenPassword", "o"},
                     {"Dashboard_BackgroundColor", "(1,2,3)"},
                     {"Dashboard_MaintainAspectRatio", "True"},
                     {"Dashboard_AspectRatioX", "16"},
                     {"Dashboard_AspectRatioY", "9"}});
    // The layer is the board's first child.
    YmbraObject* layer = board.GetFirstChild();
    TypeInto(*layer, {{"Container_OffsetX", "1.25"}, {"Container_RotationAngle", "33.3"}});

    // The container's id, Y scale and clipping are typed into its own grid.
    YmbraContainer* container = new YmbraContainer;
    layer->AppendChild(container);
    TypeInto(*container, {{"Object_Id", "box"}, {"Container_ScaleY", "0.5"}, {"Container_EnableClipping", "True"}});

    // An ellipse with an image-pattern brush using the translucent image, and a pen colour with
    // its own alpha and a round cap.
    YmbraEllipse* ellipse = new YmbraEllipse;
    ellipse->SetRadii(12.345678, 3);
    ellipse->GetBrush().SetStyle(YMBRA_BRUSH_IMAGE_PATTERN);
    ellipse->GetBrush().SetImage(Translucent());
    ellipse->GetBrush().SetImageOpacity(300);
    ellipse->GetBrush().SetImageRotation(12.5);
    ellipse->GetPen().SetColor(PGColor(9, 8, 7, 6));
    ellipse->GetPen().SetCap(YMBRA_PEN_CAP_ROUND);
    container->AppendChild(ellipse);

    YmbraRectangle* rectangle = new YmbraRectangle;
    YmbraColorStopArray stops;
    // Two gradient stops; the first is written as "<offset>33.250000<", one of the fragments
    // checked below.
    stops.Add(33.25, PGColor(1, 2, 3, 4));
    stops.Add(150, PGColor(5, 6, 7, 8));
    rectangle->GetBrush().SetStyle(YMBRA_BRUSH_GRADIENT);
    rectangle->GetBrush().SetGradientStyle(YMBRA_GRADIENT_LINEAR);
    rectangle->GetBrush().SetColorStops(stops);
    rectangle->GetBrush().SetColor(PGColor(10, 20, 30, 40));
    PArrayFloat64 dashes, gaps;
    dashes.Add(3);
    dashes.Add(0.5);
    gaps.Add(1);
    rectangle->GetPen().SetDashes(dashes, gaps);
    rectangle->GetPen().SetUniformWidth(false);
    rectangle->SetVisible(false);
    container->AppendChild(rectangle);

    // A hatch brush with a transparent pen, placed in the board's second child.
    YmbraRoundRectangle* rounded = new YmbraRoundRectangle;
    rounded->GetBrush().SetStyle(YMBRA_BRUSH_HATCH);
    rounded->GetBrush().SetHatchStyle(60);
    rounded->GetBrush().SetHatchColor(PGColor(0, 128, 0, 99));
    rounded->GetBrush().SetHatchScale(2.5);
    rounded->GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
    rounded->SetUniformRadius(true);
    rounded->SetDescription(u"r");
    layer->GetNextSibling()->AppendChild(rounded);

    const std::string before = DocumentText(board);
    // The fragments show how numbers are written, e.g. the typed offset 1.25 as "1.250000" and the
    // aspect ratio 16 as "16.000000"; requiring them makes the equality below cover these
    // elements.
    for (const char* part : {"<image_pattern", "<hatch_style>60<", "<offset_x>1.250000<", "<aspect_ratio_x>16.000000<",
                             "<object_id>box<", "<offset>33.250000<"})
        EXPECT_NE(std::string::npos, before.find(part)) << part;
    // Every object is read back untouched, and the document text written afterwards must equal the
    // text written before.
    ReadBackUntouched(&board);
    EXPECT_EQ(before, DocumentText(board));
}
