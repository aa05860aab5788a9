// Comments of a built fixture: a few lines of text in a framed bitmap, tied by a leader line
// to the point they refer to, kept in the design file one section each.
#pragma once

#include <string>

#include "QvBase.h"
#include "RtlClasses.h"
#include "SysColors.h"

class TSysIniFile;

class TQvComment : public TQvElement {
    QV_CLASS(TQvComment, TQvElement)
public:
    TQvComment() : TQvComment(std::string()) {}
    explicit TQvComment(const std::string& Name);
    static std::unique_ptr<TQvComment> CreateFromQVXFile(TSysIniFile& QVXFile,
                                                         const std::string& SectionName);
    void SaveToQVXFile(TSysIniFile& QVXFile, const std::string& SectionName);

    TStringList& Strings() { return FStrings; }
    const TStringList& Strings() const { return FStrings; }
    const std::string& FontStr() const { return FFontStr; }
    void SetFontStr(const std::string& V) { FFontStr = V; }
    const TVector3D& Offset() const { return FOffset; }
    void SetOffset(const TVector3D& V) { FOffset = V; }
    TColor MemoColor() const { return FMemoColor; }
    void SetMemoColor(TColor V) { FMemoColor = V; }
    TObject* RefObject() const { return FRefObject; }
    void SetRefObject(TObject* V) { FRefObject = V; }

    std::string TreeInfo() override { return TQvElement::TreeInfo(); }
    // Leader line and text bitmap, in the element's frame.
    void MakeCaption() override;

protected:
    void MakeFacesLight(TOpenBinaryConvexFaces&) override {}
    void MakeFacesNormal() override {}
    void MakeFacesDetailed() override {}
    void MakeLinesNormal() override {}
    void MakeEdgesLight(TOpenBinaryEdges&) override {}
    void MakeEdgesNormal() override {}
    void MakeEdgesDetailed() override {}
    void MakePointsStandard(TOpenBinaryPoints&) override {}
    void MakePointsAdditional(TOpenBinaryPoints&) override {}

private:
    TStringList FStrings;
    std::string FFontStr;
    TVector3D FOffset = ZeroVector3D;
    TColor FMemoColor = clGray;
    TObject* FRefObject = nullptr;
};

void QvCommentInitialize();
void QvCommentFinalize();
