// A flat grid of 500 x 500 quads (0.5 M triangles) facing the kernel's eye, as a buffered
// shader object and as a plain VBO drawn with the same program: the scene of the drawing
// benchmarks.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <memory>
#include <vector>

#include "OpenBufferedObject.h"
#include "SysTypes.h"

// Builds one flat mesh twice in main memory, once inside the buffered object and once as plain
// vertex and index arrays, so that two ways of drawing the same triangles can be timed against
// each other. The constructor fills both copies in the same loops, which keeps their vertex
// numbering alike. Upload must follow with a current context before DrawPlain, which draws from
// the vertex array made there. DrawBuffered leaves the drawing to the object and the shared
// settings.
struct TBenchGridScene {
    static constexpr int GridSize = 500;
    std::unique_ptr<TOpenBufferedObject> Object;
    std::unique_ptr<TSysVisuSettings> Settings;
    std::vector<TGLXVertex> Vertices;
    std::vector<std::uint32_t> Indices;
    GLuint Vao = 0, Vbo = 0, Ibo = 0;

    TBenchGridScene() {
        Settings = std::make_unique<TSysVisuSettings>("Bench", clRed);
        Settings->SetFaceOpacity(1);
        Object = std::make_unique<TOpenBufferedObject>();
        const TVector3D n{1, 0, 0};
        for (int i = 0; i <= GridSize; ++i) {
            for (int j = 0; j <= GridSize; ++j) {
                // The grid lies in the plane x = 0, with y from -38 to 38 and z from -19 to 19; j
                // = 250 gives y = 0. The floating-point factors keep the division from truncating.
                const TVector3D p{0, -38 + 76.0 * j / GridSize, -19 + 38.0 * i / GridSize};
                Object->AddVertex({p, n}, nullptr);
                TGLXVertex v;
                v.v = TGLXVector3D::Create(p);
                v.n = TGLXVector3D::Create(n);
                Vertices.push_back(v);
            }
        }
        // Each row holds GridSize + 1 points, so quad (0, 0) has the corners 0, 1, 502 and 501.
        // Both triangles run counter-clockwise seen from +x, in agreement with the normal.
        auto at = [](int i, int j) { return i * (GridSize + 1) + j; };
        for (int i = 0; i < GridSize; ++i) {
            for (int j = 0; j < GridSize; ++j) {
                const int a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
                Object->AddTriangle(a, b, c);
                Object->AddTriangle(a, c, d);
                for (int k : {a, b, c, a, c, d}) {
                    Indices.push_back(static_cast<std::uint32_t>(k));
                }
            }
        }
    }

    std::size_t Triangles() const { return Indices.size() / 3; }

    // With the kernel's context open.
    void Upload() {
        Object->Prepare("");
        glGenVertexArrays(1, &Vao);
        glBindVertexArray(Vao);
        glGenBuffers(1, &Vbo);
        glBindBuffer(GL_ARRAY_BUFFER, Vbo);
        // The literal 32 is the size of a TGLXVertex and the stride below; a change to its layout
        // must be carried into the offsets 12, 24 and 28.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Vertices.size() * 32),
                     Vertices.data(), GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 32, reinterpret_cast<void*>(24));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, 32, reinterpret_cast<void*>(28));
        glEnableVertexAttribArray(3);
        glGenBuffers(1, &Ibo);
        // The vertex array records this binding, so it must be bound here and released before the
        // index buffer is.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Indices.size() * 4),
                     Indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
    }

    void DrawBuffered() { Object->Draw(TSysCompilableGraphicObject::cgoFaces, Settings.get(), 0); }

    // The same program and uniforms the buffered object sets, then one draw.
    void DrawPlain() {
        const auto& prog = ShaderContext().ProgFaces();
        // Uniform calls act on the program in use, so glUseProgram comes first.
        glUseProgram(static_cast<GLuint>(prog.ProgramId()));
        glUniform1i(prog.ColorModeLocation(), 0);
        const GLfloat color[4] = {1, 0, 0, 1};
        glUniform4fv(prog.ColorValueLocation(), 1, color);
        GLfloat m[16];
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        glUniformMatrix4fv(prog.ProjectionMatrixUniformLocation(), 1, GL_FALSE, m);
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        glUniformMatrix4fv(prog.ModelViewMatrixUniformLocation(), 1, GL_FALSE, m);
        glBindVertexArray(Vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(Indices.size()), GL_UNSIGNED_INT,
                       nullptr);
        glBindVertexArray(0);
        glUseProgram(0);
    }
};
