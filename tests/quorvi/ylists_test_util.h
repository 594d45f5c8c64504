#pragma once
// Number, point and path-item lists of the drawing objects built from braced lists, and a number
// list's contents as a vector to compare.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "base/parray.h"
#include "quorvi/ylists.h"

namespace list_test {

inline PArrayFloat64 List(std::initializer_list<double> values) {
    PArrayFloat64 list;
    for (double v : values) list.Add(v);
    return list;
}

inline std::vector<double> Values(const PArrayFloat64& list) {
    std::vector<double> v;
    for (uint32_t i = 0; i < list.GetCount(); i++) v.push_back(list[i]);
    return v;
}

inline wxArrayPGPoint Points(std::initializer_list<PGPoint> points) {
    wxArrayPGPoint list;
    for (const PGPoint& p : points) list.Add(p);
    return list;
}

inline YmbraPathStruct Item(int32_t type, std::initializer_list<PGPoint> points) {
    return YmbraPathStruct(type, Points(points));
}

inline YmbraPathStructArray Items(std::initializer_list<YmbraPathStruct> items) {
    YmbraPathStructArray list;
    for (const YmbraPathStruct& item : items) list.Add(item);
    return list;
}

}  // namespace list_test
