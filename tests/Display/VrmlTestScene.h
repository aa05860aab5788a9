// A tiny VRML scene for the tests of the VRML converter and the user visuals.
#pragma once

#include <string>

// One triangle whose second corner lies at (Size, 0, 0).
inline std::string VrmlTriangleScene(int Size) {
    const std::string s = std::to_string(Size);
    return "#VRML V2.0 utf8\r\nGroup { children [ Shape { geometry IndexedFaceSet { coord "
           "Coordinate { point [ 0 0 0, " +
           s + " 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] } } ] }\r\n";
}
