// The rendering context on the EGL backend: brackets, presenting, shared lists and buffers,
// callbacks.
#include <GL/gl.h>
#include <GL/glext.h>

#include <gtest/gtest.h>

#include "GLTestSupport.h"
#include "dglOpenGLContext.h"

namespace {
// Tests a rendering context against the EGL backend, which needs no window. Each test builds its
// contexts on the fixture's 40 by 30 panel, initializes them and does its GL work between Open and
// Close. Whether a bracket presented is read from the backend's frame counter, as a difference
// taken around it. The callback test logs the render mode seen inside each callback, which shows
// the bracket it ran in. Without a surfaceless EGL context SetUp skips the test.
class OpenGLContext : public testing::Test {
protected:
    void SetUp() override {
        if (!EGLContextAvailable()) {
            GTEST_SKIP() << "no surfaceless EGL context on this machine";
        }
    }
    // The unchecked downcast holds only while these contexts run on the EGL backend.
    static int Frames(const TOpenGLContext& C) {
        return static_cast<TOpenGLContextEGL&>(C.Backend()).FrameCount();
    }
    TTestPanel Panel{40, 30};
};
} // namespace

TEST_F(OpenGLContext, BracketsAreCheckedAndOnlyDrawingPresents) {
    TOpenGLContext c(&Panel);
    EXPECT_FALSE(c.Initialized());
    EXPECT_THROW(c.Open(TOpenGLContext::rmDraw), EAssertionFailed);
    c.InitializeRenderingContext(nullptr, nullptr);
    ASSERT_TRUE(c.Initialized());
    EXPECT_NE(c.Quadric(), nullptr);
    EXPECT_THROW(c.InitializeRenderingContext(nullptr, nullptr), EAssertionFailed);
    EXPECT_THROW(c.Close(), EAssertionFailed);

    struct TRow {
        TOpenGLContext::TRenderMode Mode;
        int Presented;
    };
    for (const TRow& row : {TRow{TOpenGLContext::rmPick, 0}, TRow{TOpenGLContext::rmOther, 0},
                            TRow{TOpenGLContext::rmDraw, 1}}) {
        const int before = Frames(c);
        c.Open(row.Mode);
        EXPECT_EQ(c.RenderMode(), row.Mode);
        // The refused inner Open must leave the outer bracket as it was, since the Close below
        // still has to end it and, for rmDraw, present once.
        EXPECT_THROW(c.Open(TOpenGLContext::rmOther), EAssertionFailed) << int(row.Mode);
        c.Close();
        EXPECT_EQ(c.RenderMode(), TOpenGLContext::rmNone);
        EXPECT_EQ(Frames(c) - before, row.Presented) << int(row.Mode);
    }
    // The framebuffer drawn into has the panel's size.
    c.Open(TOpenGLContext::rmOther);
    GLint rb = 0, w = 0, h = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &rb);
    // The size queries read whichever renderbuffer is bound, so the colour attachment found above
    // is bound first.
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(rb));
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    c.Close();
    c.FinalizeRenderingContext();
    EXPECT_FALSE(c.Initialized());
    EXPECT_THROW(c.FinalizeRenderingContext(), EAssertionFailed);
}

TEST_F(OpenGLContext, TwoContextsShareListsAndBuffers) {
    TOpenGLContext a(&Panel), b(&Panel);
    a.InitializeRenderingContext(nullptr, nullptr);
    b.InitializeRenderingContext(nullptr, nullptr);
    a.Open(TOpenGLContext::rmOther);
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glEndList();
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    // glGenBuffers only reserves a name; the first bind creates the object, and without it
    // glIsBuffer would be false in either context.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, 16, nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Completes the commands of this context before the other one uses the objects.
    glFinish();
    a.Close();

    b.Open(TOpenGLContext::rmOther);
    EXPECT_TRUE(glIsList(list));
    EXPECT_TRUE(glIsBuffer(buffer));
    glDeleteLists(list, 1);
    glDeleteBuffers(1, &buffer);
    b.Close();
}

TEST_F(OpenGLContext, CallbacksRunInBracketsAndPaintOutlivesTheContext) {
    TOpenGLContext c(&Panel);
    std::vector<std::string> log;
    auto mode = [&](const char* what) {
        // Captures log by reference and what as a pointer, which is enough because the names
        // passed are string literals.
        return [&log, what](TOpenGLContext* Sender) {
            log.push_back(std::string(what) + "=" + std::to_string(Sender->RenderMode()));
        };
    };
    c.InitializeRenderingContext(mode("init"), mode("render"), nullptr, mode("final"));
    c.PaintBoxPaint(); // no paint callback: the render callback in a drawing bracket
    c.FinalizeRenderingContext();
    c.PaintBoxPaint(); // no context, no render callback: nothing
    int painted = 0;
    c.InitializeRenderingContext(
        nullptr, nullptr,
        [&](TDrawPanel* P) {
            EXPECT_EQ(P, &Panel);
            ++painted;
        },
        nullptr);
    c.FinalizeRenderingContext();
    // The paint callback still runs without a context, whereas the render callback at the same
    // point above added nothing to the log.
    c.PaintBoxPaint();
    EXPECT_EQ(painted, 1);
    // The numbers are the enum values of the render mode during each call, so reordering
    // TRenderMode changes them.
    const std::vector<std::string> want{"init=3", "render=1", "final=3"};
    EXPECT_EQ(log, want);
}
