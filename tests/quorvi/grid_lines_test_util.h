#pragma once
// Helpers of the property-grid tests (the gtest side of grid_test_util.h): an object's entries as
// text lines, the lines of the "Object" category every object starts with and the lines that follow
// it, expected lists built from parts, typed edits read back into an object, and the dashboard as
// the file writes it, to show that reading back untouched entries changes nothing.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/xmlwrite.h"
#include "quorvi/grid_test_util.h"
#include "quorvi/yboard.h"
#include "quorvi/yobject.h"
#include "quorvi/yxmlfile.h"

namespace grid_test {

// The "Object" category as a new object shows it.
inline const std::vector<std::string> kObjectLines = {
    "[Object]",
    "Object_Visible|Visible|True",
    "Object_Id|Object ID|",
    "Object_Description|Description|",
};

// The list with the further lines appended.
inline std::vector<std::string> With(std::vector<std::string> head, std::initializer_list<std::string> tail) {
    head.insert(head.end(), tail);
    return head;
}

// The grid lines after the "Object" category, without the pen's and the brush's entries (their
// categories stay, to show where they stand).
inline std::vector<std::string> OwnLines(YmbraObject& object) {
    Grid grid;
    object.AddProperties(grid.get());
    std::vector<std::string> all = Lines(grid.get());
    std::vector<std::string> out;
    EXPECT_GE(all.size(), 4u);
    for (size_t i = 4; i < all.size(); ++i)
        if (all[i].rfind("Pen_", 0) != 0 && all[i].rfind("Brush_", 0) != 0) out.push_back(all[i]);
    return out;
}

// The three lines of a point entry: the point, then its X and Y.
inline std::vector<std::string> PointLines(const std::string& name, const std::string& label, const std::string& x,
                                           const std::string& y) {
    return {name + "|" + label + "|" + x + "; " + y, name + ".X|X|" + x, name + ".Y|Y|" + y};
}

// The parts one after the other.
inline std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const std::vector<std::string>& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The dashboard's tree element as the file writes it, printed.
inline std::string DocumentText(Ymbraboard& board) {
    TiXmlDocument* document = XmlNewDocument();
    TiXmlElement* root = XmlAddChildElement(document, u"kvt_ymbra_tree");
    YmbraXmlFile().WriteDashboard(root, &board);
    TiXmlPrinter printer;
    document->Accept(&printer);
    std::string text = printer.CStr();
    XmlFreeNode(document);
    return text;
}

// Sets entries as typed texts and reads them back, as the property window does.
inline void TypeInto(YmbraObject& object, std::initializer_list<std::pair<const char*, const char*>> entries) {
    Grid grid;
    object.AddProperties(grid.get());
    for (const auto& entry : entries) ASSERT_TRUE(Type(grid.get(), entry.first, entry.second)) << entry.first;
    object.OnPropertiesChanged(grid.get());
}

// Shows the object and each object below it in a grid and reads the untouched entries back.
inline void ReadBackUntouched(YmbraObject* object) {
    {
        Grid grid;
        object->AddProperties(grid.get());
        object->OnPropertiesChanged(grid.get());
    }
    for (YmbraObject* child = object->GetFirstChild(); child; child = child->GetNextSibling()) ReadBackUntouched(child);
}

}  // namespace grid_test
