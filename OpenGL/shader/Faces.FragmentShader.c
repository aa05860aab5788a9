// Faces: ColorMode 0 the vertex colour, 1 the pick colour exactly, 2 shaded by how far the
// face turns from the viewer, 3 the global colour.
#version 330 compatibility

in vec4 VertexColor;
in vec3 EyeNormal;
flat in vec4 VertexPickColor;

uniform int ColorMode;
uniform vec4 ColorValue;

out vec4 FragColor;

void main() {
    if (ColorMode == 1) {
        FragColor = vec4(VertexPickColor.rgb, 1.0);
        return;
    }
    if (ColorMode == 3) {
        FragColor = ColorValue;
        return;
    }
    vec4 c = VertexColor;
    if (ColorMode == 2 && length(EyeNormal) > 0.0) {
        c.rgb *= 0.35 + 0.65 * abs(normalize(EyeNormal).z);
    }
    FragColor = c;
}
