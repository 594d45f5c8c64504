#pragma once
// Helpers of the property-grid tests that compare an object's entries as text lines (see
// grid_test_util.h): the lines of the "Object" category every object starts with, the lines that
// follow it, and building expected lists from parts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "quorvi/grid_test_util.h"
#include "quorvi/yobject.h"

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

}  // namespace grid_test
