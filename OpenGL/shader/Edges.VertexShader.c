// Edges: positions to clip space; the local colour where one is set, else the global colour;
// the pick colour unchanged.
#version 330 compatibility

layout(location = 0) in vec3 Position;
layout(location = 1) in vec3 Normal;
layout(location = 2) in vec4 LocalColor;
layout(location = 3) in vec4 PickColor;

uniform mat4 ModelViewMatrix;
uniform mat4 ProjectionMatrix;
uniform vec4 ColorValue;

out vec4 VertexColor;
flat out vec4 VertexPickColor;

void main() {
    gl_Position = ProjectionMatrix * (ModelViewMatrix * vec4(Position, 1.0));
    VertexColor = LocalColor.a > 0.0 ? vec4(LocalColor.rgb, ColorValue.a) : ColorValue;
    VertexPickColor = PickColor;
}
