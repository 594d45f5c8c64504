/*
 * Round-trips the element helpers through text: a local helper writes one element of every value
 * kind under a root, and the printed document is compared with a fixed expected text. The same
 * text is then parsed back, so each reader can be checked against the values that were written.
 * Further tests read missing elements, hand-written children with odd names and malformed numbers,
 * and a name written twice. The writers take a document element, while the readers take a loaded
 * reader plus a node handle, so the two sides meet only through the printed string.
 */
#include "quorvi/yelements.h"

#include <gtest/gtest.h>

#include "ypaint_test_util.h"

using namespace paint_test;

namespace {

// Writes one of every kind into a document and returns its printed text.
std::string WriteEveryKind() {
    TiXmlElement* root;
    // NewDocument hands the root back through the out parameter; the expected text shows it as the
    // element "p".
    Document doc = NewDocument(&root);
    WriteColorElement(root, u"color", PGColor(255, 0, 128, 7));
    WritePointElement(root, u"point", PGPoint(1.5, -2));
    WriteSizeElement(root, u"size", PGSize(640, 0.25));
    PArrayUint32 numbers;
    numbers.Add(0);
    // This is the largest 32-bit value, so the printed text shows whether the list keeps the full
    // unsigned range.
    numbers.Add(4294967295u);
    WriteUint32ListElement(root, u"numbers", numbers);
    PArrayFloat64 doubles;
    doubles.Add(1.5);
    // This value is too small for six decimals, so it is printed as "-0.000000" and reads back as
    // zero.
    doubles.Add(-0.0000004);
    WriteFloat64ListElement(root, u"doubles", doubles);
    wxArrayPGPoint points;
    points.Add(PGPoint(10, 20));
    WritePointListElement(root, u"points", points);
    YmbraPathStructArray path;
    wxArrayPGPoint one;
    one.Add(PGPoint(3, 4));
    // The move item carries one point, while the close item on the next line is built with none
    // and prints as an empty "path_points".
    path.Add(YmbraPathStruct(YMBRA_PATH_MOVE, one));
    path.Add(YmbraPathStruct(YMBRA_PATH_CLOSE));
    WritePathElement(root, u"path", path);
    YmbraColorStopArray stops;
    // The stop has offset 50 and an alpha of 128; the expected text shows that alpha written
    // twice, once inside "color" and again as "opacity".
    stops.Add(50, PGColor(255, 0, 0, 128));
    WriteColorStopsElement(root, u"stops", stops);
    WriteIntElement(root, u"int", -5);
    WriteUIntElement(root, u"uint", 4000000000u);
    WriteDoubleElement(root, u"double", 1.5);
    WriteBoolElement(root, u"yes", true);
    WriteBoolElement(root, u"no", false);
    // The "<" checks that the text is escaped on writing ("&lt;") and restored on reading.
    WriteTextElement(root, u"text", PString(u"a<b"));
    // An empty list still gets its element, printed self-closed as "<empty />".
    WriteFloat64ListElement(root, u"empty", PArrayFloat64());
    return Print(doc.get());
}

}  // namespace

TEST(Elements, EveryKindIsWrittenAsStored) {
    // Floating values print with six decimals (1.5 becomes 1.500000), path kinds print as numbers
    // (move is 1, close is 4), and booleans print as "yes" and "no".
    EXPECT_EQ(R"(<p>
    <color>
        <red>255</red>
        <green>0</green>
        <blue>128</blue>
        <alpha>7</alpha>
    </color>
    <point>
        <x>1.500000</x>
        <y>-2.000000</y>
    </point>
    <size>
        <x>640.000000</x>
        <y>0.250000</y>
    </size>
    <numbers>
        <item>0</item>
        <item>4294967295</item>
    </numbers>
    <doubles>
        <item>1.500000</item>
        <item>-0.000000</item>
    </doubles>
    <points>
        <item>
            <x>10.000000</x>
            <y>20.000000</y>
        </item>
    </points>
    <path>
        <path_item>
            <path_type>1</path_type>
            <path_points>
                <item>
                    <x>3.000000</x>
                    <y>4.000000</y>
                </item>
            </path_points>
        </path_item>
        <path_item>
            <path_type>4</path_type>
            <path_points />
        </path_item>
    </path>
    <stops>
        <color_stop>
            <offset>50.000000</offset>
            <color>
                <red>255</red>
                <green>0</green>
                <blue>0</blue>
                <alpha>128</alpha>
            </color>
            <opacity>128</opacity>
        </color_stop>
    </stops>
    <int>-5</int>
    <uint>4000000000</uint>
    <double>1.500000</double>
    <yes>yes</yes>
    <no>no</no>
    <text>a&lt;b</text>
    <empty />
</p>
)",
              WriteEveryKind());
}

TEST(Elements, EveryKindReadsBack) {
    std::unique_ptr<PXml> reader = Load(WriteEveryKind());
    PXml* r = reader.get();
    PXmlNode root = r->GetRootElement();
    // Every read below takes this root as its parent, so a failed parse stops here instead of
    // reporting every field as zero.
    ASSERT_TRUE(root);

    const PGColor color = ReadColorElement(r, root, u"color");
    EXPECT_EQ(255, color.red);
    EXPECT_EQ(0, color.green);
    EXPECT_EQ(128, color.blue);
    EXPECT_EQ(7, color.alpha);
    const PGPoint point = ReadPointElement(r, root, u"point");
    EXPECT_EQ(1.5, point.x);
    EXPECT_EQ(-2, point.y);
    const PGSize size = ReadSizeElement(r, root, u"size");
    EXPECT_EQ(640, size.x);
    EXPECT_EQ(0.25, size.y);
    const PArrayUint32 numbers = ReadUint32ListElement(r, root, u"numbers");
    ASSERT_EQ(2u, numbers.GetCount());
    EXPECT_EQ(4294967295u, numbers[1]);
    const PArrayFloat64 doubles = ReadFloat64ListElement(r, root, u"doubles");
    ASSERT_EQ(2u, doubles.GetCount());
    EXPECT_EQ(1.5, doubles[0]);
    // The value -0.0000004 was printed as "-0.000000", which parses to negative zero, and negative
    // zero compares equal to 0.0.
    EXPECT_EQ(0.0, doubles[1]);  // six decimals
    const wxArrayPGPoint points = ReadPointListElement(r, root, u"points");
    ASSERT_EQ(1u, points.GetCount());
    EXPECT_EQ(20, points[0]->y);
    const YmbraPathStructArray path = ReadPathElement(r, root, u"path");
    ASSERT_EQ(2u, path.GetCount());
    EXPECT_EQ(YMBRA_PATH_MOVE, path[0]->type);
    ASSERT_EQ(1u, path[0]->points.GetCount());
    EXPECT_EQ(4, path[0]->points[0]->y);
    EXPECT_EQ(YMBRA_PATH_CLOSE, path[1]->type);
    EXPECT_EQ(0u, path[1]->points.GetCount());
    const YmbraColorStopArray stops = ReadColorStopsElement(r, root, u"stops");
    ASSERT_EQ(1u, stops.GetCount());
    EXPECT_EQ(50, stops[0]->offset);
    EXPECT_EQ(128, stops[0]->color.alpha);
    EXPECT_EQ(-5, ReadIntElement(r, root, u"int"));
    EXPECT_EQ(4000000000u, ReadUIntElement(r, root, u"uint"));
    EXPECT_EQ(1.5, ReadDoubleElement(r, root, u"double"));
    EXPECT_TRUE(ReadBoolElement(r, root, u"yes"));
    EXPECT_FALSE(ReadBoolElement(r, root, u"no"));
    EXPECT_TRUE(ReadTextElement(r, root, u"text") == u"a<b");
    EXPECT_EQ(0u, ReadFloat64ListElement(r, root, u"empty").GetCount());
}

TEST(Elements, MissingElementsReadAsZeroAndEmpty) {
    std::unique_ptr<PXml> reader = Load("<p><other>5</other></p>");
    PXml* r = reader.get();
    PXmlNode root = r->GetRootElement();
    // Also with no parent and no reader at all.
    const PXmlNode parents[] = {root, nullptr};
    // This covers four cases: a real reader with the root, a real reader with a null parent, and
    // both again with a null reader. Each case yields zeros, empty lists, false and empty text.
    for (PXml* rd : {r, static_cast<PXml*>(nullptr)}) {
        for (PXmlNode parent : parents) {
            const PGColor color = ReadColorElement(rd, parent, u"color");
            EXPECT_EQ(0, color.red + color.green + color.blue + color.alpha);  // transparent black
            EXPECT_EQ(0, ReadPointElement(rd, parent, u"point").x);
            EXPECT_EQ(0, ReadSizeElement(rd, parent, u"size").y);
            EXPECT_EQ(0u, ReadUint32ListElement(rd, parent, u"numbers").GetCount());
            EXPECT_EQ(0u, ReadFloat64ListElement(rd, parent, u"doubles").GetCount());
            EXPECT_EQ(0u, ReadPointListElement(rd, parent, u"points").GetCount());
            EXPECT_EQ(0u, ReadPathElement(rd, parent, u"path").GetCount());
            EXPECT_EQ(0u, ReadColorStopsElement(rd, parent, u"stops").GetCount());
            EXPECT_EQ(0, ReadIntElement(rd, parent, u"int"));
            EXPECT_EQ(0u, ReadUIntElement(rd, parent, u"uint"));
            EXPECT_EQ(0.0, ReadDoubleElement(rd, parent, u"double"));
            EXPECT_FALSE(ReadBoolElement(rd, parent, u"bool"));
            EXPECT_TRUE(ReadTextElement(rd, parent, u"text").IsEmpty());
        }
    }
}

TEST(Elements, ReadersTakeEveryChildAndTheFileTextsAsStored) {
    std::unique_ptr<PXml> reader = Load(
        "<p>"
        "<doubles><a>1</a><b>2.5</b><item>x</item></doubles>"
        "<numbers><n>7</n><n>-1</n></numbers>"
        "<points><q><x>1</x><y>2</y></q><r><y>3</y></r></points>"
        "<stops><s><offset>10</offset><color><red>1</red><green>2</green><blue>3</blue><alpha>200</alpha></color></s>"
        "<s><offset>20</offset><opacity>300</opacity></s></stops>"
        "<path><i><path_type>2</path_type></i></path>"
        "<color><red>300</red><green>-1</green><blue>12abc</blue></color>"
        "<b1>Yes</b1><b2>yes </b2><b3>yes</b3>"
        "</p>");
    PXml* r = reader.get();
    PXmlNode root = r->GetRootElement();

    // The list reader takes every child whatever its name, so "a" and "b" count alongside "item".
    // The child "x" holds no number, so it reads as 0.
    const PArrayFloat64 doubles = ReadFloat64ListElement(r, root, u"doubles");
    ASSERT_EQ(3u, doubles.GetCount());
    EXPECT_EQ(1, doubles[0]);
    EXPECT_EQ(2.5, doubles[1]);
    EXPECT_EQ(0, doubles[2]);
    const PArrayUint32 numbers = ReadUint32ListElement(r, root, u"numbers");
    ASSERT_EQ(2u, numbers.GetCount());
    // In an unsigned list, "-1" wraps to 4294967295.
    EXPECT_EQ(4294967295u, numbers[1]);
    const wxArrayPGPoint points = ReadPointListElement(r, root, u"points");
    ASSERT_EQ(2u, points.GetCount());
    // The second point, "r", has only a "y", so its x reads as 0.
    EXPECT_EQ(2, points[0]->y);
    EXPECT_EQ(0, points[1]->x);
    EXPECT_EQ(3, points[1]->y);

    // The opacity replaces the colour's alpha; without it the alpha is 0 whatever "color" held.
    const YmbraColorStopArray stops = ReadColorStopsElement(r, root, u"stops");
    ASSERT_EQ(2u, stops.GetCount());
    EXPECT_EQ(3, stops[0]->color.blue);
    EXPECT_EQ(0, stops[0]->color.alpha);
    EXPECT_EQ(20, stops[1]->offset);
    EXPECT_EQ(0, stops[1]->color.red);
    // Opacity 300 keeps its low eight bits: 300 - 256 = 44.
    EXPECT_EQ(44, stops[1]->color.alpha);

    const YmbraPathStructArray path = ReadPathElement(r, root, u"path");
    ASSERT_EQ(1u, path.GetCount());
    // Kind 2 in the file is the line kind, and because there is no "path_points" element the item
    // has no points.
    EXPECT_EQ(YMBRA_PATH_LINE, path[0]->type);
    EXPECT_EQ(0u, path[0]->points.GetCount());

    // Channels keep their low eight bits; a missing channel is 0.
    const PGColor color = ReadColorElement(r, root, u"color");
    // Red 300 becomes 44 and green -1 becomes 255, while blue "12abc" reads its leading digits as
    // 12.
    EXPECT_EQ(44, color.red);
    EXPECT_EQ(255, color.green);
    EXPECT_EQ(12, color.blue);
    EXPECT_EQ(0, color.alpha);

    // Only the exact lowercase text "yes" reads as true; "Yes" and "yes " with a trailing space
    // both read as false.
    EXPECT_FALSE(ReadBoolElement(r, root, u"b1"));
    EXPECT_FALSE(ReadBoolElement(r, root, u"b2"));
    EXPECT_TRUE(ReadBoolElement(r, root, u"b3"));
}

TEST(Elements, WritingANameAgainReplacesTheEarlierElement) {
    TiXmlElement* root;
    Document doc = NewDocument(&root);
    WriteColorElement(root, u"c", PGColor(1, 1, 1, 1));
    WriteTextElement(root, u"t", PString(u"first"));
    // Rewriting "c" replaces it in place: the output keeps "c" before "t", even though the second
    // colour was written after "t".
    WriteColorElement(root, u"c", PGColor(2, 2, 2, 2));
    PArrayFloat64 list;
    list.Add(1);
    // Writing a list under "t" replaces the earlier text element, so a value of a different kind
    // can take over a name.
    WriteFloat64ListElement(root, u"t", list);
    EXPECT_EQ(R"(<p>
    <c>
        <red>2</red>
        <green>2</green>
        <blue>2</blue>
        <alpha>2</alpha>
    </c>
    <t>
        <item>1.000000</item>
    </t>
</p>
)",
              Print(doc.get()));
    // With no parent element, the writer returns a null pointer instead of creating anything.
    EXPECT_EQ(nullptr, WriteColorElement(nullptr, u"c", PGColor()));
}
