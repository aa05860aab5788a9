// A paint box and canvas that record every call as a line of text, for the drawing tests.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SysDraw2D.h"

// Stands in for a real canvas and paint box so that drawing code can be tested without a window.
// Drawing calls become text lines in the order they arrive, while pen, brush and font colour
// settings are merely stored and leave no line. The paint box hands out one canvas for its whole
// life, so lines pile up over several paintings until a test clears them. Its mouse methods play
// the user's part and pass each event to the registered listeners.
class TRecordingCanvas : public TDrawCanvas {
public:
    // One line per call, the name followed by its numbers: LineTo(3, 4) gives "LineTo 3 4".
    std::vector<std::string> Calls;
    TColor FPenColor = clBlack, FBrushColor = clWhite, FFontColor = clBlack;
    int FPenWidth = 1;
    TPenStyle FPenStyle = psSolid;
    TPenMode FPenMode = pmCopy;
    TBrushStyle FBrushStyle = bsSolid;
    // Every character is CharW x CharH pixels.
    int CharW = 8, CharH = 16;

    TColor PenColor() const override { return FPenColor; }
    void SetPenColor(TColor V) override { FPenColor = V; }
    int PenWidth() const override { return FPenWidth; }
    void SetPenWidth(int V) override { FPenWidth = V; }
    TPenStyle PenStyle() const override { return FPenStyle; }
    void SetPenStyle(TPenStyle V) override { FPenStyle = V; }
    TPenMode PenMode() const override { return FPenMode; }
    void SetPenMode(TPenMode V) override { FPenMode = V; }
    TColor BrushColor() const override { return FBrushColor; }
    void SetBrushColor(TColor V) override { FBrushColor = V; }
    TBrushStyle BrushStyle() const override { return FBrushStyle; }
    void SetBrushStyle(TBrushStyle V) override { FBrushStyle = V; }
    void SetFontColor(TColor V) override { FFontColor = V; }

    void MoveTo(int X, int Y) override { Add("MoveTo", {X, Y}); }
    void LineTo(int X, int Y) override { Add("LineTo", {X, Y}); }
    void Polygon(std::span<const TPixelPoint> P) override { Add("Polygon", Flat(P)); }
    void Polyline(std::span<const TPixelPoint> P) override { Add("Polyline", Flat(P)); }
    void Ellipse(int X1, int Y1, int X2, int Y2) override { Add("Ellipse", {X1, Y1, X2, Y2}); }
    void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override {
        Add("Arc", {X1, Y1, X2, Y2, X3, Y3, X4, Y4});
    }
    void FillRect(const TPixelRect& R) override {
        Add("FillRect", {R.Left, R.Top, R.Right, R.Bottom});
    }
    TPixelSize TextExtent(const std::string& S) override {
        // A fixed size per char makes layouts predictable on any machine: "abc" measures 24 by 16
        // with the defaults. Measuring is not recorded.
        return {CharW * static_cast<int>(S.size()), CharH};
    }
    void TextOut(int X, int Y, const std::string& S) override { Add("TextOut", {X, Y}, " " + S); }
    void TextRect(const TPixelRect& R, int X, int Y, const std::string& S) override {
        Add("TextRect", {R.Left, R.Top, R.Right, R.Bottom, X, Y}, " " + S);
    }
    void BeginFont(const TDrawFontSpec& F) override {
        // Only these four numbers of the font reach the line; a change in another field would not
        // show up in a comparison.
        Add("BeginFont", {F.Height, F.Width, F.Escapement, F.Weight});
    }
    void EndFont() override { Add("EndFont", {}); }

    // The calls whose line starts with Name.
    std::vector<std::string> Named(const std::string& Name) const {
        std::vector<std::string> r;
        // Matches by prefix and keeps the order, so "Text" finds both TextOut and TextRect lines,
        // and an empty name finds all.
        std::copy_if(Calls.begin(), Calls.end(), std::back_inserter(r),
                     [&](const std::string& c) { return c.rfind(Name, 0) == 0; });
        return r;
    }

private:
    // Lays the points out as x, y pairs: (1,2) and (3,4) become 1 2 3 4.
    static std::vector<int> Flat(std::span<const TPixelPoint> P) {
        std::vector<int> v;
        for (const TPixelPoint& p : P) {
            v.push_back(p.X);
            v.push_back(p.Y);
        }
        return v;
    }
    void Add(const std::string& Name, const std::vector<int>& Args, const std::string& Tail = {}) {
        std::string s = Name;
        for (int a : Args) {
            s += " " + std::to_string(a);
        }
        // Tail is appended as it is, so callers put the separating space in front themselves:
        // TextOut(2, 5, "ab") gives "TextOut 2 5 ab".
        Calls.push_back(s + Tail);
    }
};

class TRecordingPaintBox : public TDrawPaintBox {
public:
    TRecordingPaintBox(int W, int H) : FW(W), FH(H) {}
    TRecordingCanvas RCanvas;
    int Invalidated = 0;
    std::vector<TDrawMouseListener*> Listeners;
    // The box's own handlers, called after the listeners.
    std::function<void(TMouseButton, TDrawShiftState, int, int)> OnMouseDown, OnMouseUp;
    std::function<void(TDrawShiftState, int, int)> OnMouseMove;

    TDrawCanvas& Canvas() override { return RCanvas; }
    int Width() const override { return FW; }
    int Height() const override { return FH; }
    TColor Color() const override { return clBtnFace; }
    // Just counts the request; nothing is repainted, so a test has to start the painting itself.
    void Invalidate() override { ++Invalidated; }
    void AddMouseListener(TDrawMouseListener* L) override { Listeners.push_back(L); }
    // The list does not own its listeners. Removing drops every entry of that pointer, even if it
    // was added twice.
    void RemoveMouseListener(TDrawMouseListener* L) override { std::erase(Listeners, L); }

    void MouseDown(TMouseButton B, TDrawShiftState S, int X, int Y) {
        // Listeners run in the order they were added. They must not add or remove listeners during
        // the call, because that would invalidate the running loop.
        for (auto* l : Listeners) {
            l->DrawMouseDown(B, S, X, Y);
        }
        if (OnMouseDown) {
            OnMouseDown(B, S, X, Y);
        }
    }
    void MouseUp(TMouseButton B, TDrawShiftState S, int X, int Y) {
        for (auto* l : Listeners) {
            l->DrawMouseUp(B, S, X, Y);
        }
        if (OnMouseUp) {
            OnMouseUp(B, S, X, Y);
        }
    }
    void MouseMove(TDrawShiftState S, int X, int Y) {
        for (auto* l : Listeners) {
            l->DrawMouseMove(S, X, Y);
        }
        // The handler is optional, and calling an empty std::function would throw.
        if (OnMouseMove) {
            OnMouseMove(S, X, Y);
        }
    }

private:
    int FW, FH;
};
