// The IGES file model: sections that fill 80-column lines, entities that write their directory
// entries and parameters, and the model that writes the five sections S, G, D, P and T.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RtlClasses.h"
#include "RtlDateTime.h"
#include "SysBase.h"
#include "SysMath.h"

QV_ENUM(IGESAddParamMode, apmFlexLen, apmFixedLen)

// The parameter and the record delimiter.
inline constexpr char kIGESParamDelimiter = ',';
inline constexpr char kIGESRecordDelimiter = ';';

// The fixed-point text of V with Decimals decimals, trailing zeros dropped down to one:
// 1 gives "1.0", 0.001 "0.001", -0.25 "-0.25".
std::string FormatReal(double V, int Decimals);

// Lines of one section. Texts are kept in Windows-1252 (the file's code page), so that a
// character is one column.
class TIGESSection : public TObject {
    QV_CLASS(TIGESSection, TObject)
public:
    TIGESSection(char _IdChar, IGESAddParamMode _Mode, int _MaxDataLen);

    virtual void WriteContents() {}
    void Clear();

    // Flex sections: a Hollerith constant; fixed sections: the text itself.
    void AddValue(const std::string& S);
    void AddValue(int I);
    void AddValue(float V);
    // Nil adds 0; otherwise an entity of the model (its directory line number).
    void AddValue(const TObject* O);
    // Ends the record (the record delimiter in flex sections).
    void NewLine();
    // WriteContents, NewLine, the lines with CR LF; returns the total such as "S0000002".
    std::string SaveToStream(TStream& Stream);

    int Count() const { return static_cast<int>(FLines.size()); }
    const std::vector<std::string>& Lines() const { return FLines; }
    char IdChar() const { return FIdChar; }
    IGESAddParamMode Mode() const { return FMode; }
    int MaxDataLen() const { return FMaxDataLen; }
    int RefIndex() const { return FRefPtr; }
    void SetRefIndex(int Value) { FRefPtr = Value; }

    // The longest Hollerith constant that a flex line of this section takes.
    int MaxHollerithLen() const { return FMaxDataLen - 1; }
    // "%dH%s" of S (Windows-1252).
    static std::string Hollerith(const std::string& S);

private:
    void AppendValue(std::string S);
    void FlushLine(const std::string& Terminator);

    char FIdChar;
    std::vector<std::string> FLines;
    int FMaxDataLen;
    std::string FCurrLine;
    IGESAddParamMode FMode;
    int FRefPtr = 0;
};

class TIGESStartSection : public TIGESSection {
    QV_CLASS(TIGESStartSection, TIGESSection)
public:
    TIGESStartSection() : TIGESSection('S', apmFixedLen, 72) {}
};

class TIGESGlobalSection : public TIGESSection {
    QV_CLASS(TIGESGlobalSection, TIGESSection)
public:
    TIGESGlobalSection();
    void WriteContents() override;

    const std::string& SourceFileName() const { return FSourceFileName; }
    // Keeps the file name without folder; the date is the file's, 0 when it does not exist.
    void SetSourceFileName(const std::string& Path);
    TDateTime SourceFileDate() const { return FSourceFileDate; }
    void SetSourceFileDate(TDateTime Value) { FSourceFileDate = Value; }
    // The author (the login name unless set) and the clock of the generation date.
    const std::string& Author() const { return FAuthor; }
    void SetAuthor(const std::string& Value) { FAuthor = Value; }
    void SetClock(std::function<TDateTime()> Value) { FClock = std::move(Value); }
    static constexpr const char* kProductName = "QvTessaro";

private:
    // A text that would not fit a line is shortened to fit, and the log says so.
    void AddText(const std::string& What, const std::string& S);

    std::string FSourceFileName;
    TDateTime FSourceFileDate = 0;
    std::string FAuthor;
    std::function<TDateTime()> FClock;
};

class TIGESDirectoryEntrySection : public TIGESSection {
    QV_CLASS(TIGESDirectoryEntrySection, TIGESSection)
public:
    TIGESDirectoryEntrySection() : TIGESSection('D', apmFixedLen, 72) {}
};

class TIGESParameterDataSection : public TIGESSection {
    QV_CLASS(TIGESParameterDataSection, TIGESSection)
public:
    TIGESParameterDataSection() : TIGESSection('P', apmFlexLen, 64) {}
};

class TIGESTerminateSection : public TIGESSection {
    QV_CLASS(TIGESTerminateSection, TIGESSection)
public:
    TIGESTerminateSection() : TIGESSection('T', apmFixedLen, 72) {}
    void WriteContents() override;

    std::string StartSectionLen;
    std::string GlobalSectionLen;
    std::string DirectoryEntrySectionLen;
    std::string ParameterDataSectionLen;
};

class TIGESEntity : public TObject {
    QV_CLASS(TIGESEntity, TObject)
public:
    int ETyp() const { return FETyp; }
    int Form() const { return FForm; }
    int DirIndex() const { return FDirIndex; }
    void SetDirIndex(int Value) { FDirIndex = Value; }
    // Two directory lines and the parameter record; entities are written in list order.
    void WriteToSections(TIGESSection& D, TIGESSection& P);

protected:
    TIGESEntity(int _ETyp, int _Form) : FETyp(_ETyp), FForm(_Form) {}
    // The parameters after the type number.
    virtual void WriteParameters(TIGESSection& P) {}
    int FETyp;
    int FForm;

private:
    int FDirIndex = 0;
};

class TIGESEntity_106_SimpleClosedCurve : public TIGESEntity {
    QV_CLASS(TIGESEntity_106_SimpleClosedCurve, TIGESEntity)
public:
    TIGESEntity_106_SimpleClosedCurve() : TIGESEntity(106, 63) {}
    void Add(const TVector3D& P3) { FPoints.push_back(P3); }
    const std::vector<TVector3D>& Points() const { return FPoints; }

protected:
    void WriteParameters(TIGESSection& P) override;

private:
    std::vector<TVector3D> FPoints;
};

class TIGESEntity_108_Plane : public TIGESEntity {
    QV_CLASS(TIGESEntity_108_Plane, TIGESEntity)
public:
    TIGESEntity_108_Plane() : TIGESEntity(108, 0) {}
    const TVector4D& HNF() const { return FHNF; }
    void SetHNF(const TVector4D& Value) { FHNF = Value; }
    TIGESEntity* Boundary() const { return FBoundary; }
    // Not owned; the form becomes 1 with a boundary, 0 without.
    void SetBoundary(TIGESEntity* Value);

protected:
    void WriteParameters(TIGESSection& P) override;

private:
    TVector4D FHNF{0, 0, 0, 0};
    TIGESEntity* FBoundary = nullptr;
};

// A sphere as a rational B-spline surface (form 4) of a fixed control net.
class TIGESEntity_128_4_Sphere : public TIGESEntity {
    QV_CLASS(TIGESEntity_128_4_Sphere, TIGESEntity)
public:
    TIGESEntity_128_4_Sphere() : TIGESEntity(128, 4) {}
    const TVector3D& Center() const { return FCenter; }
    void SetCenter(const TVector3D& Value) { FCenter = Value; }
    double Radius() const { return FRadius; }
    void SetRadius(double Value) { FRadius = Value; }
    // The 36 control points, six rows of six, placed by centre and radius.
    std::vector<TVector3D> ControlPoints() const;

protected:
    void WriteParameters(TIGESSection& P) override;

private:
    TVector3D FCenter{0, 0, 0};
    double FRadius = 0;
};

// Normal (values 0 to 2) and the corners A, B, C in single precision.
class TIGESTriangle : public TObject {
    QV_CLASS(TIGESTriangle, TObject)
public:
    float FArr[12] = {};
    TVector3D GetVector(int Index) const;
    void SetVector(int Index, const TVector3D& Value);
    TVector3D N3() const { return GetVector(0); }
    TVector3D A3() const { return GetVector(3); }
    TVector3D B3() const { return GetVector(6); }
    TVector3D C3() const { return GetVector(9); }
    void SetN3(const TVector3D& V) { SetVector(0, V); }
    void SetA3(const TVector3D& V) { SetVector(3, V); }
    void SetB3(const TVector3D& V) { SetVector(6, V); }
    void SetC3(const TVector3D& V) { SetVector(9, V); }
};

class TIGESModell : public TObject {
    QV_CLASS(TIGESModell, TObject)
public:
    TIGESModell();

    // Numbers the entity (directory line 2 n + 1) and takes it over.
    TIGESEntity* Add(std::unique_ptr<TIGESEntity> Entity);
    // A closed curve through the corners and, after it, the plane it bounds.
    void AddTria(const TIGESTriangle& T);
    void SaveToStream(TStream& S);

    TIGESStartSection& StartSection() { return FStartSection; }
    TIGESGlobalSection& GlobalSection() { return FGlobalSection; }
    TIGESDirectoryEntrySection& DirectoryEntrySection() { return FDirectoryEntrySection; }
    TIGESParameterDataSection& ParameterDataSection() { return FParameterDataSection; }
    TIGESTerminateSection& TerminateSection() { return FTerminateSection; }
    int EntitiesCount() const { return static_cast<int>(FEntities.size()); }
    TIGESEntity& Entities(int I) const { return *FEntities.at(I); }

private:
    TIGESStartSection FStartSection;
    TIGESGlobalSection FGlobalSection;
    TIGESDirectoryEntrySection FDirectoryEntrySection;
    TIGESParameterDataSection FParameterDataSection;
    TIGESTerminateSection FTerminateSection;
    std::vector<std::unique_ptr<TIGESEntity>> FEntities;
};

void SysIGESInitialize();
void SysIGESFinalize();
