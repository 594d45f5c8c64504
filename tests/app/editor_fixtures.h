/*
 * Builds dashboard documents as XML strings by nesting calls: Object wraps a type number, a
 * properties fragment and a children fragment; Layer and Document wrap Object with fixed
 * properties; ScaledContainer composes them into one two-layer document. Callers pass ready-made
 * XML fragments as properties and children.
 */
#pragma once
// Small dashboard documents for the layout editor tests, written as plain XML (the reader takes plain
// XML as well as the container).
#include <string>

namespace editor_fixtures {

inline std::string Object(int type, const std::string& properties, const std::string& children = "") {
    return "<ymbra_object><ymbra_object_type>" + std::to_string(type) +
           "</ymbra_object_type><ymbra_object_properties>" + properties +
           "</ymbra_object_properties><ymbra_object_children>" + children +
           "</ymbra_object_children></ymbra_object>";
}

// std::to_string prints a double with six decimals, so Point("p", 50, 50) yields
// "<p><x>50.000000</x><y>50.000000</y></p>".
inline std::string Point(const std::string& name, double x, double y) {
    return "<" + name + "><x>" + std::to_string(x) + "</x><y>" + std::to_string(y) + "</y></" + name + ">";
}

// A layer is an object of type 2 with scale 1 by 1 and rotation point (50, 50); the description
// goes into the markup unchanged.
inline std::string Layer(const std::string& description, const std::string& children) {
    return Object(2,
                  "<visible>yes</visible><description>" + description +
                      "</description><scale_x>1</scale_x><scale_y>1</scale_y>" + Point("rotation_point", 50, 50),
                  children);
}

// The layers become children of a type 1 board object; open_password is always written empty, and
// edit_password is empty unless one is given.
inline std::string Document(const std::string& layers, const std::string& boardProperties = "<visible>yes</visible>",
                            const std::string& editPassword = "") {
    return "<kvt_ymbra_tree><kvt_ymbraboard major_version=\"1\" minor_version=\"0\" open_password=\"\" "
           "edit_password=\"" +
           editPassword + "\"><ymbraboard_object>" + Object(1, boardProperties, layers) +
           "</ymbraboard_object></kvt_ymbraboard></kvt_ymbra_tree>";
}

// One layer with a container (scale 2 x 2, offset (10, 0)) holding a line from (10, 10) to (20, 20).
inline std::string ScaledContainer() {
    const std::string line = Object(100, "<visible>yes</visible><object_id>l1</object_id>" +
                                             Point("start_point", 10, 10) + Point("end_point", 20, 20));
    const std::string container =
        Object(3,
               "<visible>yes</visible><object_id>c1</object_id><offset_x>10</offset_x><offset_y>0</offset_y>"
               "<rotation_angle>0</rotation_angle>" +
                   Point("rotation_point", 50, 50) + "<scale_x>2</scale_x><scale_y>2</scale_y>",
               line);
    // The container (type 3) holding the type 100 line sits in the first layer; the second layer
    // has no children.
    return Document(Layer("Background", container) + Layer("Foreground", ""));
}

}  // namespace editor_fixtures
