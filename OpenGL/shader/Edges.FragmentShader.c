// Edges: ColorMode 1 the pick colour exactly, 3 the global edge colour, else the vertex
// colour.
#version 330 compatibility

in vec4 VertexColor;
flat in vec4 VertexPickColor;

uniform int ColorMode;
uniform vec4 ColorValue;

out vec4 FragColor;

void main() {
    if (ColorMode == 1) {
        FragColor = vec4(VertexPickColor.rgb, 1.0);
    } else if (ColorMode == 3) {
        FragColor = ColorValue;
    } else {
        FragColor = VertexColor;
    }
}
