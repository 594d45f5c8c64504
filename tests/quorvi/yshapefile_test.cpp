// Arcs, wedges, polygons, curves, paths and pictures through a whole dashboard file: the factory
// makes them from their type ids, every field comes back, and a second save gives the same bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/pfile.h"
#include "quorvi/yarc.h"
#include "quorvi/yboard.h"
#include "quorvi/ycurve.h"
#include "quorvi/ypath.h"
#include "quorvi/ypicture.h"
#include "quorvi/ypolygon.h"
#include "quorvi/ywedge.h"
#include "quorvi/yxmlfile.h"
#include "ypaint_test_util.h"

using paint_test::WriteProperties;

namespace {

// The saved bytes of the dashboard, or an empty text when saving fails.
std::string Save(Ymbraboard& board) {
    PFileMemoryBuffer file;
    if (file.Open(PString(), 3, 2) != PFILE_OK) return std::string();
    YmbraXmlFile writer;
    if (writer.Save(&file, &board) != YMBRA_FILE_OK) return std::string();
    int64_t size = 0;
    file.GetDataSize(&size);
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(size));
}

int Load(const std::string& bytes, Ymbraboard& board) {
    PFileMemoryBuffer file;
    if (file.Open(PString(), 3, 2) != PFILE_OK) return -1;
    uint32_t written = 0;
    if (file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written) != PFILE_OK) return -1;
    file.Seek(0, 0);
    YmbraXmlFile reader;
    return reader.Load(&file, &board, false, false);
}

}  // namespace

TEST(ShapeFiles, EveryShapeComesBackAndResavesIdentically) {
    Ymbraboard board;
    YmbraObject* layer = board.GetFirstChild();
    ASSERT_TRUE(layer);

    auto* arc = new YmbraArc;
    arc->SetSweep(-123.25);
    arc->SetWidth(0);
    auto* wedge = new YmbraWedge;
    wedge->SetRadii(3, 7.5);
    wedge->GetBrush().SetColor(PGColor(1, 2, 3, 4));
    auto* polygon = new YmbraPolygon;
    wxArrayPGPoint points;
    points.Add(PGPoint(-1, 2.5));
    polygon->SetPoints(points);
    auto* curve = new YmbraCurve;
    curve->SetPoints(PGPoint(1, 2), PGPoint(3, 4), PGPoint(5, 6), PGPoint(7, 8));
    auto* path = new YmbraPath;
    YmbraPathStructArray items = path->GetItems();
    YmbraPathStruct arcItem(YMBRA_PATH_ARC);
    for (const PGPoint& p : {PGPoint(5, 6), PGPoint(30, 0), PGPoint(1, 0), PGPoint(0, 0), PGPoint(9, 9)})
        arcItem.points.Add(p);
    items.Add(arcItem);
    items.Add(YmbraPathStruct(YMBRA_PATH_LINE));  // short: kept as it is
    path->SetItems(items);
    auto* picture = new YmbraPicture;
    PGImage image;
    image.Create(3, 2, PGIMAGE_LAYOUT_ARGB);
    for (int i = 0; i < 24; i++) image.GetData()[i] = uint8_t(i % 4 == 0 ? (i < 12 ? 255 : 0) : i * 10);
    picture->SetImage(image);
    picture->SetOpacity(200);
    picture->SetFilter(YMBRA_PICTURE_FILTER_BILINEAR);
    YmbraObject* shapes[] = {arc, wedge, polygon, curve, path, picture};
    for (YmbraObject* shape : shapes) layer->AppendChild(shape);

    const std::string first = Save(board);
    ASSERT_FALSE(first.empty());
    Ymbraboard loaded;
    ASSERT_EQ(YMBRA_FILE_OK, Load(first, loaded));
    YmbraObject* back = loaded.GetFirstChild()->GetFirstChild();
    for (YmbraObject* shape : shapes) {
        ASSERT_TRUE(back);
        EXPECT_EQ(shape->GetType(), back->GetType());
        EXPECT_EQ(WriteProperties(*shape), WriteProperties(*back)) << shape->GetType();
        back = back->GetNextSibling();
    }
    EXPECT_FALSE(back);
    EXPECT_EQ(first, Save(loaded));
}
