// Bakes the face and line sets of a VRML text into indexed display records in the root frame of
// the file: face sets split by colour, and the file's dominant colour cleared so that those
// faces take the colour of the object that shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "OpenBinary.h"
#include "RtlClasses.h"
#include "SysVRMLReader.h"

class TProgress;

class TOpenVRMLReader : public TObject {
public:
    QV_EXCEPTIONS(TOpenVRMLReader);

    TOpenVRMLReader();
    ~TOpenVRMLReader() override;
    TOpenVRMLReader(const TOpenVRMLReader&) = delete;
    TOpenVRMLReader& operator=(const TOpenVRMLReader&) = delete;

    // Appends the face sets to ResF and the line sets to ResL. False, with the error logged,
    // for content the conversion cannot take (a colour or normal mode it does not support, an
    // index outside its list); the sets made before it stay in the lists. The parser's own
    // errors (repeated DEF, unknown USE, nesting too deep) pass on as ESyntaxError.
    bool Execute(std::string_view Text, TOpenBinaryList& ResF, TOpenBinaryList& ResL);
    // The whole stream from its start, as Windows-1252 text (a BOM decides otherwise).
    bool Execute(TStream& Source, TOpenBinaryList& ResF, TOpenBinaryList& ResL);
    // False when the file does not exist.
    bool ExecuteFile(const std::string& FileName, TOpenBinaryList& ResF, TOpenBinaryList& ResL);

    // The face sets made by the running Execute in this colour are drawn in the owner's colour.
    void ClearDefColors(TColor Color);

    TOpenBinaryList* Faces() const { return FFaces; }
    TOpenBinaryList* Lines() const { return FLines; }
    TVRMLSyntaxScanner& Reader() { return *FReader; }

    // The name of the trace file in the temporary folder.
    static constexpr const char* kTraceName = "TOpenVRMLReader.Execute";

private:
    void HandleFaceSet(TVRMLIndexedFaceSet& Sender);
    void HandleLineSet(TVRMLIndexedLineSet& Sender);
    void AddFaceSetPlain(const TVRMLIndexedFaceSet& Sender);
    void AddFaceSetPerFace(const TVRMLIndexedFaceSet& Sender);

    std::unique_ptr<TVRMLSyntaxScanner> FReader;
    TOpenBinaryList* FFaces = nullptr;
    TOpenBinaryList* FLines = nullptr;
    // The first face set of the running Execute: earlier ones are the caller's.
    int FFirstFace = 0;
    std::unique_ptr<TProgress> FProgress;
};
